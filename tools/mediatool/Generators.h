// Every generated medium of the game. Each generator is built into its own
// small program (see CMakeLists.txt), so that a change to one generator
// reruns only that one. A generator writes its files below `context.media`,
// makes the same bytes on every run, and throws std::runtime_error on failure.
// To add media, write a generator here and register it with
// zelvane_media_generator() in CMakeLists.txt.
#pragma once

#include <filesystem>

namespace Zelvane::MediaTool {

struct MediaContext {
  std::filesystem::path media;  // the media folder being written
  std::filesystem::path font;   // the TrueType font for lettering
};

// "Textures/GUI/Font.png", the glyph atlas of the font.
void MakeFontAtlas(const MediaContext& context);
// "locale.json": the interface's texts in every language.
void MakeLocale(const MediaContext& context);
// The console's ding and the menus' and clock's sounds, "Sounds/...".
void MakeSounds(const MediaContext& context);
// "Textures/Terminal/..." and the message boxes "Textures/GUI/... MessageBox.png".
void MakePanelTextures(const MediaContext& context);
// The glass panels: lights, lamps, the in-game glass and its control map.
void MakeGlassTextures(const MediaContext& context);
// "Textures/InGame/Particles/...".
void MakeParticleTextures(const MediaContext& context);
// "Models/Grid/...": the 3D grids (7 by 6 and "10x10 ") and their counters.
void MakeGridModels(const MediaContext& context);
// "Textures/InGame/Grid/3D/...": the 3D grid's plastic and sphere maps.
void MakeGridTextures(const MediaContext& context);
// The menus' pictures: the main menu, the menu glass panels, the full-screen mark.
void MakeMenuTextures(const MediaContext& context);
// The other screens' pictures (loading, splash, credits, the 2D grid).
void MakeScreenTextures(const MediaContext& context);
// The grid's landing and clearing sounds and the menus' "Pam".
void MakeScreenSounds(const MediaContext& context);
// "Sounds/GUI/Internet Menu/...": the lobby's event sounds, and the 3D
// grid's "Sounds/InGame/Grid/Draw Line.ogg".
void MakeLobbySounds(const MediaContext& context);
// The splash jingle "Sounds/SplashScreen/Splash.ogg" and the looping credits
// tune "Music/Credits/Credits.ogg".
void MakeMusic(const MediaContext& context);
// "Sounds/InGame/EmotiSounds/...": the chat's emoticon sounds, voices from
// the espeak-ng program and effects from the synthesiser.
void MakeEmoticonSounds(const MediaContext& context);
// "Textures/GUI/Internet Menu/...": the connection screen's and the lobby's
// panels, control maps and small pictures.
void MakeInternetTextures(const MediaContext& context);
// The window icon "icon.bmp", an 8-bit palette bitmap whose palette index 2
// is the transparent colour. It lives beside the executable, in the folder
// that holds the media folder.
void MakeIcon(const MediaContext& context);
// The desktop's icons, not media: "hicolor/<n>x<n>/apps/zelvane.png" for the
// theme's usual sizes and "hicolor/scalable/apps/zelvane.svg", below the
// folder given as `context.media` (an icon theme folder).
void MakeDesktopIcons(const MediaContext& context);

}  // namespace Zelvane::MediaTool
