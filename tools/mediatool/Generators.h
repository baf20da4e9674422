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
// "Sounds/...".
void MakeSounds(const MediaContext& context);
// "Textures/Terminal/..." and the message boxes "Textures/GUI/... MessageBox.png".
void MakePanelTextures(const MediaContext& context);
// The glass panels: lights, lamps, the in-game glass and its control map.
void MakeGlassTextures(const MediaContext& context);
// "Textures/InGame/Particles/...".
void MakeParticleTextures(const MediaContext& context);
// The screens' pictures (menus, loading, splash, credits, the 2D grid).
void MakeScreenTextures(const MediaContext& context);
// The screens' sounds and the credits music.
void MakeScreenSounds(const MediaContext& context);
// "Textures/GUI/Internet Menu/...": the connection screen's and the lobby's
// panels, control maps and small pictures.
void MakeInternetTextures(const MediaContext& context);
// The window icon "icon.bmp", an 8-bit palette bitmap whose palette index 2
// is the transparent colour. It lives beside the executable, in the folder
// that holds the media folder.
void MakeIcon(const MediaContext& context);

}  // namespace Zelvane::MediaTool
