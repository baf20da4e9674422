// Text from the keyboard, the clipboard or the peer through the chat's text
// rules: the line editor keeps clean UTF-8 within its limit whatever is
// pasted and however it is edited, wrapping never passes the width, and the
// line and emoticon parsers accept anything.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Tovrel/Zelvane/Client/GUI/LineEditor.h"
#include "Tovrel/Zelvane/Client/GameObject/ChatText.h"

namespace {

using Tovrel::Zelvane::Client::GUI::LineEditor;

void Check(bool condition) {
  if (!condition) std::abort();
}

// Valid UTF-8 without control characters: what an editor keeps unchanged.
bool IsClean(std::string_view text) {
  LineEditor editor(text.size());
  editor.SetText(text);
  return editor.Text() == text;
}

void Edit(LineEditor& editor, std::string_view script) {
  for (const char step : script.substr(0, 64)) {
    switch (static_cast<unsigned char>(step) % 6) {
      case 0:
        editor.MoveLeft();
        break;
      case 1:
        editor.MoveRight();
        break;
      case 2:
        editor.MoveHome();
        break;
      case 3:
        editor.MoveEnd();
        break;
      case 4:
        editor.Backspace();
        break;
      default:
        editor.Delete();
        break;
    }
    const std::string& text = editor.Text();
    const std::size_t cursor = editor.CursorByte();
    Check(cursor <= text.size());
    Check(cursor == text.size() || (static_cast<unsigned char>(text[cursor]) & 0xC0) != 0x80);
    Check(IsClean(text));
  }
}

void CheckWrap(std::string_view text, std::size_t width, bool clean) {
  for (const std::string& line : Tovrel::Zelvane::Client::GUI::WrapUtf8(text, width)) {
    Check(Tovrel::Zelvane::Client::GUI::CodePointCount(line) <= (width == 0 ? 1 : width));
    if (clean) Check(IsClean(line));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t limit = data[0] * 4u;
  const std::size_t width = data[1] % 80u;
  const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);

  LineEditor editor(limit);
  editor.Insert(text);
  Check(editor.Text().size() <= limit);
  Check(IsClean(editor.Text()));
  editor.MoveHome();
  editor.Insert(text);
  Check(editor.Text().size() <= limit);
  Edit(editor, text);

  CheckWrap(editor.Text(), width, true);
  CheckWrap(text, width, false);
  const std::string_view tail = Tovrel::Zelvane::Client::GUI::LastCodePoints(text, width);
  Check(text.substr(text.size() - tail.size()) == tail);

  using namespace Tovrel::Zelvane::Client::GameObject;
  const ChatLine line = ParseChatLine(text);
  if (line.recipient) Check(line.message.find('\n') == std::string::npos && !line.recipient->empty());
  if (const auto sound = FindSmilieSound(text, data[1])) Check(*sound < kEmoticonSoundCount);
  return 0;
}
