// The game's settings tree: its paths, defaults, the file the shell writes
// from it and reads back, and the version it announces.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Tovrel/Console/Console.h"
#include "Tovrel/Zelvane/Client/Console/Config.h"

namespace {

using Tovrel::Console::Shell;
using Tovrel::Zelvane::Client::Console::Config;
using Tovrel::Zelvane::Client::Console::MakeVersionCommand;

// A file name in a fresh temporary folder, removed with the folder.
class TempFile {
 public:
  TempFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zelvane-config-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
  }
  ~TempFile() { std::filesystem::remove_all(folder_); }
  std::string Path() const { return (folder_ / "config.cfg").string(); }
  std::string Read() const {
    std::ifstream stream(Path(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), {});
  }
  void Write(const std::string& text) const { std::ofstream(Path(), std::ios::binary) << text; }

 private:
  std::filesystem::path folder_;
};

TEST(ConfigTest, FirstRunFileHoldsEverySettingAtItsDefault) {
  Config config;
  // The screens count the start before the options are first confirmed.
  *config.RunCount = *config.RunCount + 1.0f;
  Shell shell;
  shell.SetCommandList(config.GetRoot());
  TempFile file;
  shell.SaveConfig(file.Path());
  EXPECT_EQ(file.Read(),
            "\"/Audio/MusicVolume\" \"0.2\"\n"
            "\"/Audio/SfxVolume\" \"0.2\"\n"
            "\"/Game/Internet/Password\" \"\"\n"
            "\"/Game/Internet/UserName\" \"\"\n"
            "\"/Game/Local/Player1Type\" \"0\"\n"
            "\"/Game/Local/Player2Type\" \"2\"\n"
            "\"/Game/Rules/GameRule\" \"0\"\n"
            "\"/Game/Rules/RoundTimeLimit\" \"0\"\n"
            "\"/Game/Rules/TurnTimeLimit\" \"0\"\n"
            "\"/Game/Rules/WhitesStart\" \"true\"\n"
            "\"/Game/RunCount\" \"1\"\n"
            "\"/Grid/Particles\" \"true\"\n"
            "\"/Grid/Reflect\" \"true\"\n"
            "\"/Grid/Render3D\" \"true\"\n"
            "\"/Grid/Steady\" \"false\"\n"
            "\"/Video/FullScreen\" \"false\"\n"
            "\"/Video/Gamma\" \"0.6\"\n"
            "\"/Video/ScreenBits\" \"32\"\n"
            "\"/Video/ScreenHeight\" \"600\"\n"
            "\"/Video/ScreenWidth\" \"800\"\n"
            "\"/Language\" \"\"\n");
}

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
      {"/Game/RunCount", config.RunCount},
      {"/Game/Rules/GameRule", config.GameRule},
      {"/Game/Rules/WhitesStart", config.WhitesStart},
      {"/Game/Rules/RoundTimeLimit", config.RoundTimeLimit},
      {"/Game/Rules/TurnTimeLimit", config.TurnTimeLimit},
      {"/Game/Local/Player1Type", config.Player1Type},
      {"/Game/Local/Player2Type", config.Player2Type},
      {"/Game/Internet/UserName", config.UserName},
      {"/Game/Internet/Password", config.Password},
  };
  for (const auto& [path, variable] : table) {
    ASSERT_NE(variable, nullptr) << path;
    EXPECT_EQ(root.FindVariable(path), variable) << path;
  }
  EXPECT_EQ(root.FindCommand("Version"), config.GetVersion());
}

TEST(ConfigTest, FileReadBackSetsTheHandlesAndSkipsUnknownLines) {
  Config config;
  Shell shell;
  shell.SetCommandList(config.GetRoot());
  TempFile file;
  file.Write(
      "\"/Video/ScreenWidth\" \"1024\"\n"
      "\"/Video/Dither\" \"true\"\n"
      "\"/Video/FullScreen\" \"true\"\n"
      "\"/Game/Internet/UserName\" \"Ann \\\"the\\\" player\"\n"
      "\"/Language\" \"fr\"\n");
  shell.LoadConfig(file.Path());
  EXPECT_EQ(static_cast<float>(*config.ScreenWidth), 1024.0f);
  EXPECT_TRUE(*config.FullScreen);
  EXPECT_EQ(static_cast<std::string>(*config.UserName), "Ann \"the\" player");
  EXPECT_EQ(static_cast<std::string>(*config.Language), "fr");
  EXPECT_EQ(static_cast<float>(*config.ScreenHeight), 600.0f) << "untouched settings keep their defaults";
}

TEST(ConfigTest, VersionCommandNamesTheGame) {
  auto version = MakeVersionCommand();
  EXPECT_EQ(version->GetApplication(), "Zelvane");
  EXPECT_EQ(version->GetVersionName(), "7.0 (c49bb934) Win ");
  EXPECT_EQ(version->GetVersionNumber(), 7.0f);
  EXPECT_EQ(version->GetBuild(), "n/a");
  EXPECT_NE(version->GetText().find("Version name:     7.0 (c49bb934) Win \n"), std::string::npos);
}

}  // namespace
