// Where the menus' controls lie on the screen. Each function takes the
// pointer position in viewport pixels (from the top left) and the viewport
// size, and gives the control under it.
#pragma once

namespace Tovrel::Zelvane::Client::ScreenModel {

// Main menu: 0 local game, 1 Internet game, 2 options, 3 credits, 4 quit; -1 none.
int MainMenuControlAt(int x, int y, int scene_width, int scene_height);
// Local menu: 0 white's row, 1 black's row, 2 Back, 3 Next; -1 none.
int LocalMenuControlAt(int x, int y, int scene_width, int scene_height);
// Options: 0 to 15 (see OptionsMenuState); -1 none.
int OptionsControlAt(int x, int y, int scene_width, int scene_height);
// Rules menu: 0 variant, 1 help, 2 turn limit, 3 round limit, 4 Back,
// 5 Validate; 6 none.
int RulesControlAt(int x, int y, int scene_width, int scene_height);

// The glass's units: 682.67 wide and 512 high.
inline constexpr float kGlassWidth = 682.6667f;
inline constexpr float kGlassHeight = 512.0f;

// Room for the labels of the local and rules menus' two buttons, from the
// label's start (after the lamp) to the button's edge, in glass units.
inline constexpr float kBackLabelWidth = 70.0f;
inline constexpr float kNextLabelWidth = 74.0f;

struct ControlBox {
  float centre_x, centre_y, half_width, half_height;  // glass units, y from the top
};
inline constexpr ControlBox kOptionsBoxes[16] = {
    {256, 66, 13, 15},  {400, 66, 128, 15}, {356, 103, 85, 15},  {256, 142, 13, 15},
    {325, 142, 53, 15}, {256, 244, 13, 15}, {325, 244, 53, 15},  {256, 283, 13, 15},
    {325, 283, 53, 15}, {256, 380, 13, 15}, {400, 380, 127, 15}, {235, 478, 60, 18},
    {437, 478, 49, 18}, {256, 427, 13, 12}, {400, 427, 127, 12}, {470, 142, 60, 15}};
inline constexpr ControlBox kRulesBoxes[6] = {{313.33f, 180, 233, 23},     {580, 180, 29, 23},
                                              {313.33f, 237.33f, 233, 23}, {313.33f, 293.33f, 233, 23},
                                              {224, 477.33f, 53, 21},      {457.33f, 477.33f, 71, 21}};

}  // namespace Tovrel::Zelvane::Client::ScreenModel
