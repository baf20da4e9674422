// Every setting of the game as a console variable, in one tree of command
// lists that the shell walks, saves to "config.cfg" and reads back.
//
// The tree (path, kind, default):
//   /Language                       string  ""     language of texts and media ("" is English)
//   /Video/ScreenWidth              float   800    window width, pixels
//   /Video/ScreenHeight             float   600    window height, pixels
//   /Video/ScreenBits               float   32     colour depth of the chosen video mode
//   /Video/FullScreen               boolean false
//   /Video/Gamma                    float   0.6    brightness of the glass panels
//   /Audio/SfxVolume                float   0.2    0 to 1
//   /Audio/MusicVolume              float   0.2    0 to 1
//   /Grid/Render3D                  boolean true
//   /Grid/Steady                    boolean false
//   /Grid/Reflect                   boolean true
//   /Grid/Particles                 boolean true
//   /Grid/FullQuality               boolean false  effects always at full resolution and density
//                                                  (no lowering to hold the frame rate)
//   /Game/RunCount                  float   0      number of program starts
//   /Game/Rules/GameRule            float   0      rule variant of local games
//   /Game/Rules/WhitesStart         boolean true
//   /Game/Rules/RoundTimeLimit      float   0      0 is none
//   /Game/Rules/TurnTimeLimit       float   0      0 is none
//   /Game/Local/Player1Type         float   0      0 to 4 (4: perfect)
//   /Game/Local/Player2Type         float   2      0 to 4
//   /Game/Internet/UserName         string  ""
//   /Game/Internet/Password         string  ""     in the login screen's scrambled form; secret
//                                                  (shown as "***" by the console and the log);
//                                                  only an old version's value, moved to the
//                                                  desktop keyring and blanked at the next start
//   /Game/Internet/ServerHost       string  "localhost"  the game server's host name (TLS name check)
//   /Game/Internet/ServerAddress    string  "127.0.0.1"  tried when the host name fails
//   /Game/Internet/ServerPort       float   443          1 to 65535
//   /Game/Internet/WebSite          string  "https://localhost"  the product's web site
//   /Game/Internet/GuestPassword    string  "tawny"      the server's password for guests
//   /Access/Shapes                  boolean false  a ring on white counters, a cross on black ones
//   /Access/SafeColours             boolean false  counters in a pair of colours told apart by every eye
//   /Access/ReducedMotion           boolean false  no tilt, no particles, no flashing light
//   /Access/Speech                  boolean false  moves, turns, time warnings and results spoken
// Floats that count choices are rounded to the nearest integer by their readers.
// The root also holds the Version command; start-up adds the built-in commands.
//
// Ownership: the process has one Config (the frame's g_config); others hold
// it by reference. The handles below never change after construction, so a
// reference to a variable stays valid as long as the Config.
// Threads: main thread only.
#pragma once

#include <memory>

#include "Tovrel/Console/CommandList.h"
#include "Tovrel/Console/Commands/Version.h"
#include "Tovrel/Console/Variables/Boolean.h"
#include "Tovrel/Console/Variables/Float.h"
#include "Tovrel/Console/Variables/String.h"

namespace Tovrel::Zelvane::Client::Console {

// The game's Version command: "Zelvane", version name "7.0 (c49bb934) Linux "
// (version, build identifier, platform and an empty configuration label),
// version number 7, build text "n/a".
std::shared_ptr<Tovrel::Console::Commands::Version> MakeVersionCommand();

class Config {
 public:
  using Boolean = Tovrel::Console::Variables::Boolean;
  using Float = Tovrel::Console::Variables::Float;
  using String = Tovrel::Console::Variables::String;

  // Builds the whole tree with its defaults. Throws only std::bad_alloc.
  Config();
  Config(const Config&) = delete;
  Config& operator=(const Config&) = delete;

  const std::shared_ptr<Tovrel::Console::CommandList>& GetRoot() const { return root_; }
  const std::shared_ptr<Tovrel::Console::Commands::Version>& GetVersion() const { return version_; }

 private:
  std::shared_ptr<Tovrel::Console::CommandList> root_;
  std::shared_ptr<Tovrel::Console::Commands::Version> version_;

 public:
  // The settings, read and written through these handles (never null).
  const std::shared_ptr<String> Language;
  const std::shared_ptr<Float> RunCount;
  const std::shared_ptr<Float> ScreenWidth;
  const std::shared_ptr<Float> ScreenHeight;
  const std::shared_ptr<Float> ScreenBits;
  const std::shared_ptr<Boolean> FullScreen;
  const std::shared_ptr<Float> Gamma;
  const std::shared_ptr<Float> SfxVolume;
  const std::shared_ptr<Float> MusicVolume;
  const std::shared_ptr<Boolean> Render3D;
  const std::shared_ptr<Boolean> Steady;
  const std::shared_ptr<Boolean> Reflect;
  const std::shared_ptr<Boolean> Particles;
  const std::shared_ptr<Boolean> FullQuality;
  const std::shared_ptr<Float> GameRule;
  const std::shared_ptr<Boolean> WhitesStart;
  const std::shared_ptr<Float> RoundTimeLimit;
  const std::shared_ptr<Float> TurnTimeLimit;
  const std::shared_ptr<Float> Player1Type;
  const std::shared_ptr<Float> Player2Type;
  const std::shared_ptr<String> UserName;
  const std::shared_ptr<String> Password;
  const std::shared_ptr<String> ServerHost;
  const std::shared_ptr<String> ServerAddress;
  const std::shared_ptr<Float> ServerPort;
  const std::shared_ptr<String> WebSite;
  const std::shared_ptr<String> GuestPassword;
  const std::shared_ptr<Boolean> Shapes;
  const std::shared_ptr<Boolean> SafeColours;
  const std::shared_ptr<Boolean> ReducedMotion;
  const std::shared_ptr<Boolean> Speech;
};

}  // namespace Tovrel::Zelvane::Client::Console
