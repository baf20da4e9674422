// The table of variants: one row per GameRule value, in order, each making
// grids of its own size and rhythm, and the rules' names read from it.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "ModelTestSupport.h"
#include "Tovrel/Zelvane/Variants.h"

namespace ModelTest {
namespace {

using Tovrel::Zelvane::AllVariants;
using Tovrel::Zelvane::FindVariant;
using Tovrel::Zelvane::GameRules;
using Tovrel::Zelvane::GetVariant;
using Tovrel::Zelvane::TurnRhythm;
using Tovrel::Zelvane::Variant;

TEST(Variants, EveryRowMakesGridsOfItsSizeAndRhythm) {
  std::set<std::string> names, systemNames;
  int index = 0;
  for (const Variant& variant : AllVariants()) {
    SCOPED_TRACE(variant.systemName);
    EXPECT_EQ(static_cast<int>(variant.rule), index++);
    EXPECT_EQ(&GetVariant(variant.rule), &variant);
    EXPECT_EQ(FindVariant(variant.systemName), &variant);
    EXPECT_TRUE(names.insert(variant.name).second);
    EXPECT_TRUE(systemNames.insert(variant.systemName).second);
    EXPECT_STREQ(GameRules::GetGameRuleName(variant.rule), variant.name);
    EXPECT_STREQ(GameRules::GetGameRuleHelp(variant.rule), variant.help);

    auto grid = GridFactory::MakeGridForRules(variant.rule);
    EXPECT_EQ(grid->GetRows(), variant.rows);
    EXPECT_EQ(grid->GetColumns(), variant.columns);
    grid->StartRound(true);
    ASSERT_TRUE(grid->DropCounter(CounterType::White, 0));
    ASSERT_TRUE(grid->DropCounter(CounterType::Black, 0));
    // After the opening single counter, a turn of two keeps Black to move.
    EXPECT_EQ(grid->IsWhitesTurn(), variant.rhythm == TurnRhythm::OneCounter);
    grid->StartRound(true);
    grid->DropCounter(CounterType::White, 0);
    grid->DropCounter(CounterType::Black, 1);
    EXPECT_EQ(grid->CanDropCounter(CounterType::Delete, 0), variant.rhythm == TurnRhythm::TwoWithSpecial);
  }
  EXPECT_EQ(index, Tovrel::Zelvane::VariantCount());
  EXPECT_EQ(FindVariant("Chess"), nullptr);
  EXPECT_THROW(GetVariant(static_cast<GameRule>(Tovrel::Zelvane::VariantCount())), std::runtime_error);
}

}  // namespace
}  // namespace ModelTest
