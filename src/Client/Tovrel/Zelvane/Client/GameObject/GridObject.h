// The scene object that shows the game's grid. The grid tells it of every
// drop, clearing and line removal (IRenderGrid); these are queued and played
// one after the other, each starting only when every counter has landed, so
// counters fall in the order they were dropped however fast the model moves.
//
// Coordinates: the object's own units, -1 to 1 on both axes (the concrete
// object gives the layout). Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "Tovrel/Game/Scene/IObject.h"
#include "Tovrel/Zelvane/Client/Console/Commands/IShownGrid.h"
#include "Tovrel/Zelvane/Connect4Grid/IGrid.h"
#include "Tovrel/Zelvane/Connect4Grid/IRenderGrid.h"
#include "Tovrel/Zelvane/Connect4Grid/LinesOfFour.h"

namespace Tovrel::Zelvane::Client::GameObject {

class GridObject : public Connect4Grid::IRenderGrid,
                   public Tovrel::Game::Scene::IObject,
                   public Console::Commands::IShownGrid {
 public:
  struct Counter {
    int row = 0, column = 0;
    float x = 0, y = 0, speed = 0, targetY = 0;
    bool soundPending = false, highlighted = false;
    float glow = 0;
    bool removed = false;
  };
  struct Action {
    enum Kind : std::uint8_t { Clear = 0, Drop = 1, DropLine = 2 };
    Kind kind;
    int type = 0;
    int row = 0, column = 0;
  };

  GridObject();

  void OnDropCounter(Connect4Grid::CounterType type, int column) override;
  void OnClearGrid() override;
  void OnDropFirstLine() override;

  // Keeps the grid (read only here). Returns true.
  virtual bool Create(std::shared_ptr<Connect4Grid::IGrid> grid);
  // Lets go of the grid: the grid holds this object as its renderer, so the
  // owner calls this (and clears the grid's renderer) to free both.
  void Release() { grid_.reset(); }
  const std::shared_ptr<Connect4Grid::IGrid>& GetGrid() const override { return grid_; }

  // The type (0 to 3) of the counter shown at (row, column), -1 for none.
  int GetDisplayedCounter(int row, int column) const override;
  void SetCountersColor(Connect4Grid::CounterType type, const glm::vec3& colour);
  const glm::vec3& GetCountersColor(int type) const { return colours_[static_cast<std::size_t>(type)]; }
  // Unlights every counter (their glow fades).
  void ClearHightlight();
  // Forgets every queued action, mark and falling counter and shows the
  // grid's position at once, every counter at rest in its cell (after an
  // undo, a redo or a replayed game).
  void ShowPosition();
  // Whether an action waits or a counter is still falling.
  bool IsAnimating() const;
  // Marks the counters at these cells (a round's lines of four) until the
  // grid is next cleared or shifted; the concrete object draws the marks.
  void MarkCells(std::vector<Connect4Grid::GridCell> cells) { marked_ = std::move(cells); }
  const std::vector<Connect4Grid::GridCell>& GetMarkedCells() const { return marked_; }
  // Whether `counter` stays as it is until the next action: landed on its
  // target and its glow full (highlighted) or out.
  static bool IsAtRest(const Counter& counter);
  // Whether `counter` has landed on a marked cell.
  bool IsMarked(const Counter& counter) const;
  // Draws a ring on white counters and a cross on black ones, so that the
  // colours need not be told apart.
  void SetShapes(bool shapes) { shapes_ = shapes; }
  bool HasShapes() const { return shapes_; }

  // The animation: glow, falls, landing sounds, then the next queued action.
  void Update(float delta_time) override;

  virtual float RowToYCoord(int row) const = 0;
  virtual float ColumnToXCoord(int column) const = 0;

 protected:
  virtual void PlayClearSound() {}
  virtual void PlayLandingSound() {}
  void EmptyCounters();
  const std::array<std::vector<Counter>, 4>& GetCounters() const { return counters_; }
  std::array<std::vector<Counter>, 4>& GetCounters() { return counters_; }

  // The starts of the three animations and the landing of one counter; the
  // concrete object gives its own heights, speeds and effects.
  virtual void DropCounter(int type, int row, int column);
  virtual void ClearGrid();
  virtual void DropFirstLine();
  virtual void OnCounterDropped(int type, Counter& counter);
  // Falling speed gained per second, in the object's units.
  virtual float FallAcceleration() const { return 10.0f; }
  // Where a dropped counter starts its fall.
  virtual float DropStartY() const { return 1.0f; }
  // Where a counter leaving the picture falls to.
  virtual float OutOfPictureY() const { return -1.5f; }

  // Glow, fall and landing sound of every counter, then erases those marked
  // removed. Returns whether a counter is still above its target.
  bool UpdateCounters(float delta_time);
  // Starts the oldest queued action once every counter has landed.
  void StartNextAction();
  // Marks removed the counter that a Delete counter landing at its cell deletes.
  void RemoveDeletedCounter(const Counter& deleter);
  // Moves every counter down one row; those of the bottom row fall out.
  void ShiftCountersDown();
  // Makes every counter fall out; false when none was shown.
  bool DropAllCounters();

 private:
  std::shared_ptr<Connect4Grid::IGrid> grid_;
  std::array<glm::vec3, 4> colours_;
  std::array<std::vector<Counter>, 4> counters_;
  std::deque<Action> actions_;
  std::vector<Connect4Grid::GridCell> marked_;
  bool shapes_ = false;
};

}  // namespace Tovrel::Zelvane::Client::GameObject
