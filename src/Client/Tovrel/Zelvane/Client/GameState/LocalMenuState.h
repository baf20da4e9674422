// Before a local game: who plays each colour, a person or the computer at
// one of three strengths, or the perfect player. The choices are kept in /Game/Local/Player1Type
// and Player2Type (saved with the options).
#pragma once

#include <array>
#include <string>

#include "Tovrel/Zelvane/Client/GameState/MenuScreen.h"
#include "Tovrel/Zelvane/PlayerColour.h"

namespace Tovrel::Zelvane::Client::GameState {

class LocalMenuState : public MenuScreen {
 public:
  // 0 a person, 1 to 3 the computer (easy, medium, expert), 4 the perfect
  // computer (AI::PerfectPlayer).
  enum PlayerType : std::uint8_t { Human = 0, Easy = 1, Medium = 2, Expert = 3, Perfect = 4 };
  static constexpr int kPlayerTypes = 5;

  LocalMenuState(Tovrel::Game::Scene::SceneManager& scene, Console::Config& config, ScreenServices services);

  // Reads the two settings (a value outside 0..4 keeps the current choice).
  void OnEntry() override;
  // Writes the two choices into the settings and saves them to the file.
  void OnExit() override;
  bool Initialize() override;
  void Render() const override;
  int GetControlAtScreenPosition(int x, int y) const override;
  // 0, 1: the colour's next type; 2 "back"; 3 "next".
  void ExecuteControl(int control) override;

  PlayerType GetPlayerType(PlayerColour colour) const { return types_[colour == PlayerColour::White ? 0 : 1]; }
  // The translated name ("Human", "Computer (easy)", ...), empty for other values.
  static std::string GetPlayerTypeName(int type);

 private:
  std::array<PlayerType, 2> types_{Human, Human};
};

}  // namespace Tovrel::Zelvane::Client::GameState
