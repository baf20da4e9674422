/*
 * Drives the drop-down console. Shell output and log records become coloured lines in a
 * TerminalLines store. Keyboard events edit a one-line input that Enter runs on the shell. Each
 * Update drains the log inbox, then advances the slide, the scrolling and the cursor blink. Render
 * works in a 600-unit-high screen space, with the panel's bottom edge at 600 minus its height
 * times the progress. It draws nothing until Initialize has made the shader.
 */
#include "Tovrel/Zelvane/Client/GUI/TerminalObject.h"

#include <SDL.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <iostream>

#include "Tovrel/Game/OS/OS.h"
#include "Tovrel/Game/Res/LegacyResourceManager.h"
#include "Tovrel/Game/Res/SpriteShader.h"
#include "Tovrel/Game/ScopedGl.h"
#include "Tovrel/Zelvane/Client/GUI/Sprites.h"
#include "Tovrel/Zelvane/Client/GUI/TextFieldKeys.h"
#include "Tovrel/Zelvane/Client/GUI/TextLines.h"

namespace Tovrel::Zelvane::Client::GUI {

namespace {

using Tovrel::Game::Res::LegacyResourceManager;

constexpr float kPanelHeight = 240.0f;  // screen units of 600, when fully open
constexpr float kTextLeft = 6.0f;
constexpr float kInputBaseline = 6.0f;       // above the panel's bottom edge
constexpr float kFirstLineBaseline = 26.0f;  // the newest line, above the bottom edge
constexpr float kTextTop = 218.0f;           // the highest line's bottom (above the bottom edge)
// Each phase lasts half a second, so the cursor blinks once a second.
constexpr float kCursorPeriod = 0.5f;        // seconds per blink phase

// Both the prompt and each stored line take their colour from their message kind.
glm::vec3 ColourOf(MessageType type) {
  switch (type) {
    case MessageType::UserCommand:
      return {0.8f, 0.8f, 0.0f};
    case MessageType::Message:
      return {0.8f, 0.8f, 0.8f};
    case MessageType::Warning:
      return {0.8f, 0.4f, 0.0f};
    case MessageType::Error:
      return {0.8f, 0.0f, 0.0f};
    case MessageType::Fatal:
      return {1.0f, 0.2f, 0.2f};
  }
  // Reached only by a value outside the listed enumerators, which is drawn white.
  return {1.0f, 1.0f, 1.0f};
}

// Moves the opening progress towards `target` (0 or 1): fast at first, then
// slowing down over the last quarter.
float StepProgress(float progress, bool opening, float delta_time) {
  const float remaining = opening ? 1.0f - progress : progress;
  // The step is 4 × delta_time until the last quarter, then 16 × remaining × delta_time, never
  // below 0.04 × delta_time. Opening from 0 at delta_time 0.016 gives 0.064. At 0.9, remaining is
  // 0.1, so the step is max(0.01, 0.4) × 4 × 0.016 = 0.0256.
  const float step = remaining > 0.25f ? 4.0f * delta_time : std::max(0.01f, 4.0f * remaining) * 4.0f * delta_time;
  return std::clamp(progress + (opening ? step : -step), 0.0f, 1.0f);
}

}  // namespace

TerminalObject::TerminalObject(Tovrel::Console::Shell& shell) : shell_(shell) {}

TerminalObject::~TerminalObject() = default;

void TerminalObject::PrintUserCommand(std::string_view line) {
  // The ']' matches the prompt Render draws, so an echoed command looks as it was typed.
  std::string text(1, ']');
  text.append(line);
  PrintInColour(std::move(text), MessageType::UserCommand);
}

void TerminalObject::PrintError(std::string_view text, Tovrel::Console::ErrorLevel level) {
  switch (level) {
    case Tovrel::Console::ErrorLevel::Warning:
      PrintInColour(std::string(text), MessageType::Warning);
      break;
    case Tovrel::Console::ErrorLevel::Error:
      PrintInColour(std::string(text), MessageType::Error);
      break;
    // Every level other than Warning and Error is shown as Fatal.
    default:
      PrintInColour(std::string(text), MessageType::Fatal);
      break;
  }
}

bool TerminalObject::Initialize() {
  auto& resources = LegacyResourceManager::GetInstance();
  back_ = resources.LoadTexture("Textures/Terminal/Console Back.png", false);
  animation_ = resources.LoadTexture("Textures/Terminal/Console Ani.png", false);
  shader_ = std::make_unique<Tovrel::Game::Res::SpriteShader>();
  white_ = std::make_unique<WhiteTexture>();
  return true;
}

// Render checks shader_ first, so nothing is drawn after Destroy until Initialize runs again.
void TerminalObject::Destroy() {
  shader_.reset();
  white_.reset();
  animation_.reset();
  back_.reset();
}

void TerminalObject::Update(float delta_time) {
  // Records written from other threads become lines here, before the animation step, so they show
  // in this frame.
  for (auto& record : inbox_->Take()) PrintInColour(std::move(record.text), record.type);
  Animate(delta_time);
}

void TerminalObject::Animate(float delta_time) {
  progress_ = StepProgress(progress_, open_, delta_time);
  animation_time_ += delta_time;
  // The offset only moves while the panel shows. Page Up (+1) raises it towards older lines, and
  // ScrollLimit caps it.
  if (progress_ > 0.0f)
    scroll_offset_ = std::clamp(scroll_offset_ + kScrollSpeed * delta_time * static_cast<float>(scroll_direction_),
                                0.0f, ScrollLimit());
  cursor_timer_ += delta_time;
  // A loop rather than one test, so a long frame flips the cursor once per half second it spans. A
  // 1.2 s frame flips twice and carries 0.2 s.
  while (cursor_timer_ >= kCursorPeriod) {
    cursor_timer_ -= kCursorPeriod;
    cursor_on_ = !cursor_on_;
  }
}

float TerminalObject::ScrollLimit() const {
  const auto lines = static_cast<float>(lines_.GetDisplayLines());
  // The limit leaves the oldest display line in view. 10 display lines give (10 − 1) × 16 = 144,
  // and an empty store gives max(0, −16) = 0.
  return std::max(0.0f, (lines - 1.0f) * kLineHeight);
}

void TerminalObject::OnEvent(SDL_Event* event) {
  switch (event->type) {
    case SDL_KEYDOWN:
      OnKeyDown(event->key);
      break;
    case SDL_KEYUP:
      // Releasing either page key stops the scroll, even while the other is still held.
      if (event->key.keysym.sym == SDLK_PAGEUP || event->key.keysym.sym == SDLK_PAGEDOWN) scroll_direction_ = 0;
      break;
    case SDL_TEXTINPUT:
      // Typed text ends a completion cycle, so the next Tab starts again from the new input.
      completion_index_ = -1;
      input_ += event->text.text;
      break;
    default:
      break;
  }
}

void TerminalObject::OnKeyDown(const SDL_KeyboardEvent& key) {
  const SDL_Keycode code = key.keysym.sym;
  // Every key except Tab ends the cycle as well.
  if (code != SDLK_TAB) completion_index_ = -1;
  switch (code) {
    case SDLK_BACKSPACE:
    case SDLK_LEFT:
      // Left arrow erases like Backspace: the input is edited only at its end.
      Erase();
      return;
    case SDLK_TAB:
      Complete((key.keysym.mod & KMOD_SHIFT) ? -1 : 1);
      return;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      Run();
      return;
    case SDLK_PAGEUP:
      scroll_direction_ = 1;
      return;
    case SDLK_PAGEDOWN:
      scroll_direction_ = -1;
      return;
    case SDLK_END:
      scroll_offset_ = 0.0f;
      return;
    case SDLK_UP:
      BrowseHistory(1);
      return;
    case SDLK_DOWN:
      BrowseHistory(-1);
      return;
    default:
      break;
  }
  // Keys not handled above go to the shared shortcuts, where Ctrl+V appends the clipboard.
  OnShortcutKey(key.keysym, [this] { Paste(); });
}

void TerminalObject::Erase() {
  if (input_.empty()) {
    Tovrel::Game::OS::EmitBeep();
    return;
  }
  // The whole last UTF-8 sequence goes at once, so a character entered through SDL_TEXTINPUT is
  // removed by one key press.
  input_ = WithoutLastCodePoint(std::move(input_));
}

void TerminalObject::Complete(int step) {
  if (completion_index_ < 0) {
    completion_base_ = input_;
    // The first Tab records the typed text as the base. Later Tabs cycle the candidates of that
    // base, not of the completion now shown in input_.
    completion_index_ = 0;
  } else {
    // Cycles through the candidates both ways.
    // Counted by asking, since an empty text completes to every root entry.
    int count = 0;
    while (count < 1000 && !shell_.AutoComplete(completion_base_.c_str(), count).empty()) ++count;
    // Adding count keeps the operand non-negative when stepping back. With 3 candidates, index 2 +
    // 1 wraps to (2 + 1 + 3) % 3 = 0, and index 0 − 1 gives (0 − 1 + 3) % 3 = 2.
    completion_index_ = count > 0 ? (completion_index_ + step + count) % count : 0;
  }
  const std::string completed = shell_.AutoComplete(completion_base_.c_str(), completion_index_);
  // With no candidate the cycle ends with a beep, and the input is left as it was.
  if (completed.empty()) {
    completion_index_ = -1;
    Tovrel::Game::OS::EmitBeep();
    return;
  }
  input_ = completed;
}

void TerminalObject::Run() {
  if (input_.empty()) {
    Tovrel::Game::OS::EmitBeep();
    return;
  }
  // Empties the input and takes its text in one step, before the command runs and may print.
  const std::string line = std::exchange(input_, {});
  history_index_ = -1;  // the view stays where it was scrolled to: End returns to the newest line
  // A bad number or any other error is reported here and never ends the game.
  Tovrel::Console::ExecuteReportingErrors(shell_, line.c_str(), std::cin);
}

void TerminalObject::BrowseHistory(int step) {
  const int count = shell_.GetCommandHistoryCount();
  // Index −1 is the empty new line and Up moves towards larger indices. With 3 entries the index
  // stays within −1..2. With none, the clamp's range is −1..−1.
  const int index = std::clamp(history_index_ + step, -1, count - 1);
  history_index_ = index;
  const char* line = index >= 0 ? shell_.GetCommandHistory(index) : nullptr;
  // Stepping back past index 0 leaves an empty input; text typed before browsing is not restored.
  input_ = line ? line : "";
}

void TerminalObject::Paste() {
  input_ += ClipboardText();
}

void TerminalObject::Render() const {
  // Nothing is drawn while fully closed or before Initialize.
  if (progress_ <= 0.0f || !shader_) return;
  const OverlayState overlay;
  // Progress 1 puts the bottom at 360, so the panel spans 360..600; progress 0.5 puts it at 480.
  const float bottom = 600.0f - kPanelHeight * progress_;
  shader_->Use();
  RenderBackground(bottom);
  const glm::mat4 projection = ScreenProjection();
  std::string prompt(1, ']');
  prompt += input_;
  // The underscore shows only while open and in its on phase, so a closing panel shows no cursor.
  if (cursor_on_ && open_) prompt += '_';
  shader_->RenderText(prompt, projection,
                      glm::translate(glm::mat4(1.0f), glm::vec3(kTextLeft, bottom + kInputBaseline, 0.0f)),
                      ColourOf(MessageType::UserCommand));
  RenderLines(bottom);
}

void TerminalObject::RenderBackground(float bottom) const {
  const glm::mat4 projection = ScreenProjection();
  // The layers are a translucent black base, then the back texture, then the additive animation,
  // then a 2-unit orange strip along the bottom edge.
  DrawRectangle(*shader_, projection, white_->GetName(), 0.0f, bottom, 800.0f, kPanelHeight, glm::vec4(0, 0, 0, 0.6f));
  DrawRectangle(*shader_, projection, *back_, 0.0f, bottom, 800.0f, kPanelHeight, glm::vec4(1, 1, 1, 0.85f));
  // The animation drifts slowly across the back, lighting it.
  const glm::mat4 drift =
      glm::translate(glm::mat4(1.0f), glm::vec3(animation_time_ * 0.02f, animation_time_ * 0.05f, 0.0f));
  // This blend lasts to the end of the function, so the bottom strip is added as well.
  Tovrel::Game::ScopedBlendFunc additive(GL_SRC_ALPHA, GL_ONE);
  DrawRectangle(*shader_, projection, *animation_, 0.0f, bottom, 800.0f, kPanelHeight, glm::vec4(1, 1, 1, 0.12f),
                glm::scale(drift, glm::vec3(3.0f, 1.0f, 1.0f)));
  DrawRectangle(*shader_, projection, white_->GetName(), 0.0f, bottom, 800.0f, 2.0f, glm::vec4(0.9f, 0.6f, 0.1f, 1.0f));
}

void TerminalObject::RenderLines(float bottom) const {
  const glm::mat4 projection = ScreenProjection();
  // Once the view is a full line or more from the newest line, a row of carets takes the newest
  // slot and the text starts one line higher.
  const bool scrolled = scroll_offset_ >= kLineHeight;
  float baseline = bottom + kFirstLineBaseline;
  if (scrolled) {
    shader_->RenderText("^    ^    ^    ^    ^    ^    ^    ^    ^    ^    ^    ^    ^    ^", projection,
                        glm::translate(glm::mat4(1.0f), glm::vec3(kTextLeft, baseline, 0.0f)),
                        ColourOf(MessageType::Warning));
    baseline += kLineHeight;
  }
  const float top = bottom + kTextTop;
  // Clip to the text area, in window pixels.
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  // The 600 units are scaled to the viewport's height in pixels. A 1200-pixel viewport gives a
  // scale of 2.
  const float scale = static_cast<float>(viewport[3]) / 600.0f;
  Tovrel::Game::ScopedCapability clip(GL_SCISSOR_TEST, true);
  glScissor(viewport[0], viewport[1] + static_cast<GLint>(baseline * scale), viewport[2],
            std::max(0, static_cast<GLint>((top - baseline + kLineHeight) * scale)));
  // The offset counts only whole lines. An offset of 40 drops the text by 2 × 16 = 32, pushing the
  // two newest display lines below the clip.
  float line_bottom = baseline - std::floor(scroll_offset_ / kLineHeight) * kLineHeight;
  const auto& lines = lines_.Get();
  // The loop walks from newest to oldest and stops once a line's bottom rises above the text area.
  for (auto line = lines.rbegin(); line != lines.rend() && line_bottom <= top; ++line) {
    // This is the highest row of a wrapped line. A line of 3 display lines whose bottom is at 386
    // starts at 386 + 32 = 418.
    const float first_line = line_bottom + kLineHeight * static_cast<float>(line->display_lines - 1);
    // Lines whose highest row lies below the baseline are skipped whole; the scissor trims rows of
    // the others.
    if (first_line >= baseline)
      shader_->RenderTextArea(line->text, TerminalLines::kCharactersPerLine, projection,
                              glm::translate(glm::mat4(1.0f), glm::vec3(kTextLeft, first_line, 0.0f)),
                              ColourOf(line->type));
    line_bottom = first_line + kLineHeight;
  }
}

}  // namespace Tovrel::Zelvane::Client::GUI
