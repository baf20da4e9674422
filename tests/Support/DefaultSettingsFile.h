// The settings file a first run writes: every setting at its default, the
// run counted once, in the order the file is saved in.
#pragma once

namespace TestSupport {

// Each line is a quoted key and a quoted value, separated by one space and ended by a newline, and
// an empty value is written as two quotes. Keys follow the alphabetical order of their paths,
// except "/Language", which comes last. Any change to a default, a key or the saving order
// therefore means editing this text to match exactly.
inline constexpr const char* kDefaultSettingsFile =
    "\"/Access/ReducedMotion\" \"false\"\n"
    "\"/Access/SafeColours\" \"false\"\n"
    "\"/Access/Shapes\" \"false\"\n"
    "\"/Access/Speech\" \"false\"\n"
    "\"/Audio/MusicVolume\" \"0.2\"\n"
    "\"/Audio/SfxVolume\" \"0.2\"\n"
    "\"/Game/Internet/GuestPassword\" \"tawny\"\n"
    "\"/Game/Internet/Password\" \"\"\n"
    "\"/Game/Internet/ServerAddress\" \"127.0.0.1\"\n"
    "\"/Game/Internet/ServerHost\" \"localhost\"\n"
    "\"/Game/Internet/ServerPort\" \"443\"\n"
    "\"/Game/Internet/UserName\" \"\"\n"
    "\"/Game/Internet/WebSite\" \"https://localhost\"\n"
    "\"/Game/Local/Player1Type\" \"0\"\n"
    "\"/Game/Local/Player2Type\" \"2\"\n"
    "\"/Game/Rules/GameRule\" \"0\"\n"
    "\"/Game/Rules/RoundTimeLimit\" \"0\"\n"
    "\"/Game/Rules/TurnTimeLimit\" \"0\"\n"
    "\"/Game/Rules/WhitesStart\" \"true\"\n"
    "\"/Game/RunCount\" \"1\"\n"
    "\"/Grid/FullQuality\" \"false\"\n"
    "\"/Grid/Particles\" \"true\"\n"
    "\"/Grid/Reflect\" \"true\"\n"
    "\"/Grid/Render3D\" \"true\"\n"
    "\"/Grid/Steady\" \"false\"\n"
    "\"/Video/FullScreen\" \"false\"\n"
    "\"/Video/Gamma\" \"0.6\"\n"
    "\"/Video/ScreenBits\" \"32\"\n"
    "\"/Video/ScreenHeight\" \"600\"\n"
    "\"/Video/ScreenWidth\" \"800\"\n"
    "\"/Language\" \"\"\n";

}  // namespace TestSupport
