// The 2D grid object follows the grid: random games of every variant until
// the displayed grid equals the model's, drops animated in order, deletes.
#include <gtest/gtest.h>

#include <random>

#include "Support/GridMoves.h"
#include "Tovrel/Zelvane/Client/GameObject/C2DGridObject.h"
#include "Tovrel/Zelvane/GridFactory.h"

namespace {

using Tovrel::Zelvane::Client::GameObject::C2DGridObject;
using Tovrel::Zelvane::Connect4Grid::CounterType;
using Tovrel::Zelvane::Connect4Grid::IGrid;

// Runs the animation (no media: the object is never initialised) until
// everything has landed.
void Settle(C2DGridObject& object) {
  // The frame cap stops an animation that never ends; the assertion then fails.
  for (int frame = 0; frame < 100000 && object.IsAnimating(); ++frame) object.Update(1.0f / 60.0f);
  ASSERT_FALSE(object.IsAnimating());
}

void ExpectSameGrid(const IGrid& grid, const C2DGridObject& object) {
  for (int r = 0; r < grid.GetRows(); ++r)
    for (int c = 0; c < grid.GetColumns(); ++c)
      ASSERT_EQ(object.GetDisplayedCounter(r, c),
                static_cast<int>(grid.GetCounter(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(c))))
          << "row " << r << " column " << c;
}

TEST(GridObject, RandomGamesOfEveryVariantShowTheModelsGrid) {
  // A fixed seed makes the random games the same on every run.
  std::mt19937 random(1234);
  for (const auto rule : TestSupport::kAllRules)
    for (int game = 0; game < 6; ++game) {
      auto grid = Tovrel::Zelvane::GridFactory::MakeGridForRules(rule);
      auto object = std::make_shared<C2DGridObject>();
      ASSERT_TRUE(object->Create(grid));
      grid->SetRenderGrid(object);
      // Games alternate which side starts the round.
      grid->StartRound(game % 2 == 0);
      for (int move = 0; move < 80 && !grid->IsGameOver(); ++move) {
        std::vector<std::pair<int, CounterType>> moves;
        // Every column and counter type from 0 to 3 that the grid allows is collected, so drops of
        // every type, not only the mover's, are tried.
        for (int c = 0; c < grid->GetColumns(); ++c)
          for (int t = 0; t <= 3; ++t)
            if (grid->CanDropCounter(static_cast<CounterType>(t), static_cast<std::uint8_t>(c)))
              moves.emplace_back(c, static_cast<CounterType>(t));
        ASSERT_FALSE(moves.empty());
        const auto [column, type] = moves[random() % moves.size()];
        ASSERT_TRUE(grid->DropCounter(type, static_cast<std::uint8_t>(column)));
        if (move % 3 == 0) Settle(*object);  // sometimes several drops queue up
      }
      Settle(*object);
      ExpectSameGrid(*grid, *object);
      grid->SetRenderGrid(nullptr);
    }
}

TEST(GridObject, TwoDropsFallOneAfterTheOther) {
  auto grid = Tovrel::Zelvane::GridFactory::MakeGridForRules(Tovrel::Zelvane::GameRule::Classic);
  auto object = std::make_shared<C2DGridObject>();
  object->Create(grid);
  grid->SetRenderGrid(object);
  grid->StartRound(true);
  object->Update(0.01f);  // the clear
  grid->DropCounter(CounterType::White, 0);
  grid->DropCounter(CounterType::Black, 1);
  // After one update only the first drop is shown: White (0) at row 0, column 0.
  object->Update(0.01f);
  EXPECT_EQ(object->GetDisplayedCounter(0, 0), 0);
  EXPECT_EQ(object->GetDisplayedCounter(0, 1), -1);  // still queued
  Settle(*object);
  EXPECT_EQ(object->GetDisplayedCounter(0, 1), 1);
  grid->SetRenderGrid(nullptr);
}

}  // namespace
