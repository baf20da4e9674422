// The chat object in a hidden GL window with the game's media, its server
// scripted on loopback: keys and pasting edit whole characters, Enter sends,
// the console command, the notices drawn, and emoticon sounds that may be
// missing from the media.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "GUI/GuiTestSupport.h"
#include "Res/GlTestContext.h"
#include "ScriptedServer.h"
#include "Tovrel/Console/ITerminal.h"
#include "Tovrel/Game/Res/DiskFileSystem.h"
#include "Tovrel/Game/Res/LegacyResourceManager.h"
#include "Tovrel/Zelvane/Client/GameObject/ChatObject.h"

namespace {

using Tovrel::Game::Res::LegacyResourceManager;
using Tovrel::Net::Action;
using Tovrel::Zelvane::Client::GameObject::ChatChannel;
using Tovrel::Zelvane::Client::GameObject::ChatObject;
using Zelvane::Testing::Button;
using Zelvane::Testing::KeyDown;
using Zelvane::Testing::TextInput;

// A terminal that keeps only the error text, so the test can check what the Chat command reports.
struct ErrorRecorder : Tovrel::Console::ITerminal {
  void ClearScreen() override {}
  void PrintUserCommand(std::string_view) override {}
  void Print(std::string_view) override {}
  void PrintError(std::string_view text, Tovrel::Console::ErrorLevel) override { errors += std::string(text); }
  std::string errors;
};

class ChatObjectTest : public ::testing::Test {
 protected:
  // The members, chat included, are built before this body runs. So the resource manager over the
  // media folder, with an empty language, is installed after the chat exists but before SetUp
  // calls Initialize.
  ChatObjectTest() : context(800, 600) {
    LegacyResourceManager::singleton_ = std::make_unique<Tovrel::Game::Res::ResourceManager>(
        std::make_shared<Tovrel::Game::Res::DiskFileSystem>("media"), "");
  }
  // The chat is destroyed and freed before the resource manager singleton is reset.
  ~ChatObjectTest() override {
    chat->Destroy();
    chat.reset();
    LegacyResourceManager::singleton_.reset();
  }
  void SetUp() override {
    ASSERT_TRUE(server.Connect());
    ASSERT_TRUE(chat->Initialize());
  }
  void Event(SDL_Event event) { chat->OnEvent(&event); }
  const std::string& Input() const { return chat->Channel().Input().Text(); }
  // Near-white pixels in the band of the centred notices.
  int NoticePixels() {
    context.Clear();
    chat->Render();
    int bright = 0;
    for (int y = 280; y < 340; ++y)
      for (int x = 100; x < 700; x += 2) bright += context.Pixel(x, y)[0] > 200;
    return bright;
  }

  Zelvane::Testing::GlTestContext context;
  ChatTest::ScriptedServer server;
  // Built after server, from its session manager.
  std::unique_ptr<ChatObject> chat = std::make_unique<ChatObject>(server.net, "ann", "bob");
};

// "\xC3\xA9" is one two-byte UTF-8 character, so one Backspace removes both bytes, and the
// three-byte character goes in whole. Delete empties the whole line here. Enter on an empty line
// then sends nothing and brings the prefix back.
TEST_F(ChatObjectTest, KeysEditWholeCharacters) {
  const std::string start = "/msg \"bob\" ";
  ASSERT_EQ(Input(), start);
  Event(TextInput("caf\xC3\xA9"));
  Event(KeyDown(SDLK_BACKSPACE));
  EXPECT_EQ(Input(), start + "caf");
  Event(TextInput("\xE2\x82\xAC"));
  EXPECT_EQ(Input(), start + "caf\xE2\x82\xAC");
  Event(KeyDown(SDLK_DELETE));
  EXPECT_EQ(Input(), "");
  Event(KeyDown(SDLK_RETURN));  // nothing to send: the private prefix comes back
  EXPECT_EQ(Input(), start);
  EXPECT_EQ(chat->Channel().Messages().Get().size(), 1u);  // the greeting only
}

// Keypad Enter sends like Return: the line is echoed, the prefix is restored, and the server's
// first received action is "chat".
TEST_F(ChatObjectTest, EnterSendsThePrivateLineAndResetsTheInput) {
  Event(TextInput("hi"));
  Event(KeyDown(SDLK_KP_ENTER));
  EXPECT_EQ(Input(), "/msg \"bob\" ");
  EXPECT_EQ(chat->Channel().Messages().Get().front().text, "ann: hi");
  ASSERT_TRUE(NetTest::PumpUntil([&] { return !server.Received().empty(); }, [&] { server.Pump(); }));
  EXPECT_EQ(server.Received().front(), "chat");
}

// Pasting turns CR and LF each into a blank, so CRLF gives two. A tab becomes one blank, and the
// bell byte is dropped. After Delete, the middle button pastes the same text again, this time
// without the prefix.
TEST_F(ChatObjectTest, PastingCleansLineBreaksAndControls) {
  ASSERT_EQ(SDL_SetClipboardText("one\r\ntwo\tthree\x07"), 0) << SDL_GetError();
  Event(KeyDown(SDLK_v, KMOD_CTRL));
  EXPECT_EQ(Input(), "/msg \"bob\" one  two three");
  Event(KeyDown(SDLK_DELETE));
  Event(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 10, 10));
  EXPECT_EQ(Input(), "one  two three");
}

// A missing argument and an empty one both return kTooLong and report the error; a real line is
// sent.
TEST_F(ChatObjectTest, TheConsoleCommandNeedsALine) {
  ErrorRecorder terminal;
  char word[] = "Chat", empty[] = "", line[] = "/msg bob gg";
  char* without[] = {word};
  EXPECT_EQ(chat->Execute(1, without, terminal), ChatChannel::kTooLong);
  char* blank[] = {word, empty};
  EXPECT_EQ(chat->Execute(2, blank, terminal), ChatChannel::kTooLong);
  EXPECT_NE(terminal.errors.find("Provide a message to send after the command name."), std::string::npos);
  char* full[] = {word, line};
  EXPECT_EQ(chat->Execute(2, full, terminal), ChatChannel::kSent);
  EXPECT_STREQ(chat->GetName(), "Chat");
}

// No notice is drawn at first, and the opponent leaving draws one. After ClearInput, a closed
// session, noticed on the next Update, leaves the chat disconnected with a notice still drawn.
TEST_F(ChatObjectTest, NoticesAppearWhenTheOpponentLeavesOrTheConnectionIsLost) {
  EXPECT_EQ(NoticePixels(), 0);
  ASSERT_TRUE(server.Deliver(Action::LeaveGame, {}));
  EXPECT_FALSE(chat->Channel().IsOpponentPresent());
  EXPECT_GT(NoticePixels(), 0);
  chat->Channel().ClearInput();
  EXPECT_EQ(Input(), "");
  server.net->Close();  // the handlers get "logout"
  chat->Update(0.0f);
  EXPECT_FALSE(chat->Channel().IsConnected());
  EXPECT_GT(NoticePixels(), 0);
}

// LoadedSounds equals the number of the kEmoticonSoundCount files found under media. A line that
// would play a missing sound is still sent and shown.
TEST_F(ChatObjectTest, EmoticonSoundsThatAreMissingStaySilent) {
  std::size_t present = 0;
  for (std::size_t index = 0; index < Tovrel::Zelvane::Client::GameObject::kEmoticonSoundCount; ++index)
    present += std::filesystem::exists("media/" + Tovrel::Zelvane::Client::GameObject::EmoticonSoundPath(index));
  EXPECT_EQ(chat->LoadedSounds(), present);
  Event(TextInput("lol"));
  Event(KeyDown(SDLK_RETURN));  // plays one if it is there, and never fails
  EXPECT_EQ(chat->Channel().Messages().Get().front().text, "ann: lol");
}

}  // namespace
