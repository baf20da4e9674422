// The modal message box: a text on a short or a long box (the long one when
// the text needs more than six lines), closed by Enter or by a click on its
// OK button. While shown it takes all input and freezes the scene (the main
// loop sees to that). Threads: main thread only.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "Tovrel/Game/Scene/IObject.h"
#include "Tovrel/Zelvane/Client/GUI/SceneSize.h"
#include "Tovrel/Zelvane/Client/GUI/TextLines.h"

namespace Tovrel::Game::Res {
class SoundSample;
class SpriteShader;
class Texture;
}  // namespace Tovrel::Game::Res

namespace Tovrel::Zelvane::Client::GUI {

class WhiteTexture;

struct MessageBoxLayout {
  const char* texture;
  glm::vec2 text_origin;  // baseline of the first line, 800 × 600 units, y upward
  unsigned characters_per_line;
  unsigned max_lines;
  float ok_left, ok_right, ok_top, ok_bottom;  // 800 × 600 units, y from the top
  float box_y, box_height;                     // where the 800-wide picture is drawn, y upward
};

class MessageBoxObject : public Tovrel::Game::Scene::IObject {
 public:
  static constexpr int kShort = 0;
  static constexpr int kLong = 1;
  static const MessageBoxLayout kLayouts[2];
  // The closing sound plays this long before the box lets the program go on.
  static constexpr int kClosingDelayMs = 450;

  explicit MessageBoxObject(SceneSizeFunction scene_size);
  ~MessageBoxObject() override;

  // Loads both box textures and "Sounds/GUI/Machine.wav" and makes the
  // shader; throws the resource manager's or the shader's error.
  bool Initialize() override;
  void Destroy() override;
  void Update(float) override {}
  // While shown: the screen darkened by half, the box, the text in black,
  // in smaller type when it needs more lines than the long box holds (down
  // to half size; only a text too long even then loses its oldest lines).
  void Render() const override;
  // Enter (or keypad Enter), or a button released over OK, hides the box.
  void OnEvent(SDL_Event* event) override;

  // Shows `text` on the short box, or the long one when it needs more than six lines.
  void Show(const std::string& text);
  // Hides the box with the closing sound and its delay.
  void Hide();

  bool IsActive() const { return visible_; }
  const std::string& GetText() const { return text_; }
  int GetLayout() const { return layout_; }
  // The type size of the text shown: 1, or less for a text longer than the long box.
  float GetTextScale() const { return fitted_.scale; }

 private:
  bool IsOverOk(int x, int y) const;

  SceneSizeFunction scene_size_;
  int layout_ = kShort;
  bool visible_ = false;
  std::string text_;
  FittedText fitted_{1.0f, 0, 0};
  std::shared_ptr<Tovrel::Game::Res::Texture> textures_[2];
  std::shared_ptr<Tovrel::Game::Res::SoundSample> closing_sound_;
  std::unique_ptr<Tovrel::Game::Res::SpriteShader> shader_;
  std::unique_ptr<WhiteTexture> white_;  // for plain rectangles
};

}  // namespace Tovrel::Zelvane::Client::GUI
