// The game's settings tree: its paths, defaults, the file the shell writes
// from it and reads back, and the version it announces.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "Support/DefaultSettingsFile.h"
#include "Support/LogCapture.h"
#include "Support/TempFolder.h"
#include "Tovrel/Console/Console.h"
#include "Tovrel/Zelvane/Client/Console/Config.h"

namespace {

using Tovrel::Console::Shell;
using Tovrel::Zelvane::Client::Console::Config;
using Tovrel::Zelvane::Client::Console::MakeVersionCommand;

// "config.cfg" in a fresh temporary folder, removed with the folder.
class TempFile {
 public:
  // Path, Read and Write all name the same "config.cfg" inside this object's own folder, so each
  // test's TempFile sees only what that test wrote.
  std::string Path() const { return folder_.File("config.cfg"); }
  std::string Read() const { return folder_.Read("config.cfg"); }
  void Write(const std::string& text) const { folder_.Write("config.cfg", text); }

 private:
  // The folder lives as a member, so the file it holds lasts exactly as long as the TempFile.
  TestSupport::TempFolder folder_{"zelvane-config"};
};

// The saved text is compared byte for byte with kDefaultSettingsFile, so adding a setting, moving
// a path or changing a default changes the expected file too.
TEST(ConfigTest, FirstRunFileHoldsEverySettingAtItsDefault) {
  Config config;
  // The screens count the start before the options are first confirmed.
  *config.RunCount = *config.RunCount + 1.0f;
  // SaveConfig writes from the shell's command list, so the config root must be set before saving.
  Shell shell;
  shell.SetCommandList(config.GetRoot());
  TempFile file;
  shell.SaveConfig(file.Path());
  EXPECT_EQ(file.Read(), TestSupport::kDefaultSettingsFile);
}

// Each setting's path in the tree must resolve to the very handle the Config exposes. The shared
// pointers are compared, so a path that reaches another variable fails.
TEST(ConfigTest, EveryPathReachesItsHandle) {
  Config config;
  const auto& root = *config.GetRoot();
  const std::pair<const char*, std::shared_ptr<Tovrel::Console::IVariable>> table[] = {
      {"/Language", config.Language},
      {"/Video/ScreenWidth", config.ScreenWidth},
      {"/Video/ScreenHeight", config.ScreenHeight},
      {"/Video/ScreenBits", config.ScreenBits},
      {"/Video/FullScreen", config.FullScreen},
      {"/Video/Gamma", config.Gamma},
      {"/Audio/SfxVolume", config.SfxVolume},
      {"/Audio/MusicVolume", config.MusicVolume},
      {"/Grid/Render3D", config.Render3D},
      {"/Grid/Steady", config.Steady},
      {"/Grid/Reflect", config.Reflect},
      {"/Grid/Particles", config.Particles},
      {"/Grid/FullQuality", config.FullQuality},
      {"/Game/RunCount", config.RunCount},
      {"/Game/Rules/GameRule", config.GameRule},
      {"/Game/Rules/WhitesStart", config.WhitesStart},
      {"/Game/Rules/RoundTimeLimit", config.RoundTimeLimit},
      {"/Game/Rules/TurnTimeLimit", config.TurnTimeLimit},
      {"/Game/Local/Player1Type", config.Player1Type},
      {"/Game/Local/Player2Type", config.Player2Type},
      {"/Game/Internet/UserName", config.UserName},
      {"/Game/Internet/Password", config.Password},
      {"/Game/Internet/ServerHost", config.ServerHost},
      {"/Game/Internet/ServerAddress", config.ServerAddress},
      {"/Game/Internet/ServerPort", config.ServerPort},
      {"/Game/Internet/WebSite", config.WebSite},
      {"/Game/Internet/GuestPassword", config.GuestPassword},
  };
  for (const auto& [path, variable] : table) {
    // Checking for null first keeps a missing handle from passing merely by equalling an empty
    // lookup result.
    ASSERT_NE(variable, nullptr) << path;
    EXPECT_EQ(root.FindVariable(path), variable) << path;
  }
  // The version is a command, not a variable, and is found by its bare name.
  EXPECT_EQ(root.FindCommand("Version"), config.GetVersion());
}

// An unknown path, "/Video/Dither", sits between known ones. The lines after it still take effect,
// so loading skips that line rather than stopping there.
TEST(ConfigTest, FileReadBackSetsTheHandlesAndSkipsUnknownLines) {
  Config config;
  Shell shell;
  shell.SetCommandList(config.GetRoot());
  TempFile file;
  // Each line is a quoted path and a quoted value. The user name carries backslash-escaped quotes
  // that must come back as plain quote characters.
  file.Write(
      "\"/Video/ScreenWidth\" \"1024\"\n"
      "\"/Video/Dither\" \"true\"\n"
      "\"/Video/FullScreen\" \"true\"\n"
      "\"/Game/Internet/UserName\" \"Ann \\\"the\\\" player\"\n"
      "\"/Language\" \"fr\"\n");
  shell.LoadConfig(file.Path());
  // Numeric settings, the screen size included, read back as floats.
  EXPECT_EQ(static_cast<float>(*config.ScreenWidth), 1024.0f);
  EXPECT_TRUE(*config.FullScreen);
  EXPECT_EQ(static_cast<std::string>(*config.UserName), "Ann \"the\" player");
  EXPECT_EQ(static_cast<std::string>(*config.Language), "fr");
  EXPECT_EQ(static_cast<float>(*config.ScreenHeight), 600.0f) << "untouched settings keep their defaults";
}

// The password must be masked wherever the shell echoes it: while the file loads, when the
// variable is printed, when its folder is listed, and when it is assigned from a command line.
TEST(ConfigTest, PasswordNeverReachesTheLog) {
  Config config;
  Shell shell;  // its terminal is the log, as at start-up
  shell.SetCommandList(config.GetRoot());
  TempFile file;
  file.Write(
      "\"/Game/Internet/Password\" \"Zm9vYmFy\"\n"
      "\"/Game/Internet/UserName\" \"ann\"\n");
  // Capture starts just before loading, so the echo of each loaded line is counted.
  TestSupport::LogCapture log;
  shell.LoadConfig(file.Path());
  // These three commands print the variable, list its folder and set it. Together with the load,
  // their expected counts below pin how often each masked form appears, so adding or dropping an
  // echo changes a count.
  shell.Execute("Game/Internet/Password", std::cin);
  shell.Execute("Game/Internet/", std::cin);
  shell.Execute("/Game/Internet/Password Zm9vYmFy", std::cin);
  // The assignment still takes effect: masking touches only what is printed.
  EXPECT_EQ(static_cast<std::string>(*config.Password), "Zm9vYmFy");
  EXPECT_EQ(log.Count("Zm9vYmFy"), 0);
  EXPECT_EQ(log.Count("\"/Game/Internet/UserName\" \"ann\""), 1) << "other lines are echoed as they are";
  EXPECT_EQ(log.Count("/Game/Internet/Password ***"), 2);
  EXPECT_EQ(log.Count("Password = ***"), 3);
  EXPECT_EQ(log.Count("Password       = \"***\""), 1);

  // Masking covers the log only: the saved file holds the password as it was set.
  shell.SaveConfig(file.Path());
  EXPECT_NE(file.Read().find("\"/Game/Internet/Password\" \"Zm9vYmFy\"\n"), std::string::npos);
}

// The expected name, number and build are the values the test build announces. The trailing space
// in the version name is part of the expected text.
TEST(ConfigTest, VersionCommandNamesTheGame) {
  auto version = MakeVersionCommand();
  EXPECT_EQ(version->GetApplication(), "Zelvane");
  EXPECT_EQ(version->GetVersionName(), "7.0 (c49bb934) Linux ");
  EXPECT_EQ(version->GetVersionNumber(), 7.0f);
  EXPECT_EQ(version->GetBuild(), "n/a");
  // The version text pads each label to a fixed width, so the checked line includes that padding
  // and its line end.
  EXPECT_NE(version->GetText().find("Version name:     7.0 (c49bb934) Linux \n"), std::string::npos);
}

}  // namespace
