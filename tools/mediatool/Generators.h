// Every generated medium of the game. Each function writes its files below
// the media folder `media` and throws std::runtime_error on failure.
// Add new textures, sounds, models and translations here.
#pragma once

#include <filesystem>

namespace Zelvane::MediaTool {

// "Textures/GUI/Font.png" from the TrueType font at `font_file`.
void MakeFontAtlas(const std::filesystem::path& media, const std::filesystem::path& font_file);
// "locale.json": the interface's texts in every language.
void MakeLocale(const std::filesystem::path& media);
// "Sounds/...".
void MakeSounds(const std::filesystem::path& media);
// "Textures/Terminal/..." and the message boxes "Textures/GUI/... MessageBox.png".
void MakePanelTextures(const std::filesystem::path& media);
// The glass panels: lights, lamps, the in-game glass and its control map.
void MakeGlassTextures(const std::filesystem::path& media);
// "Textures/InGame/Particles/...".
void MakeParticleTextures(const std::filesystem::path& media);
// The screens' pictures (menus, loading, splash, credits, the 2D grid);
// lettering from the TrueType font at `font_file`.
void MakeScreenTextures(const std::filesystem::path& media, const std::filesystem::path& font_file);
// The screens' sounds and the credits music.
void MakeScreenSounds(const std::filesystem::path& media);
// The window icon, an 8-bit palette bitmap whose palette index 2 is the
// transparent colour. It lives beside the executable, not in the media.
void MakeIcon(const std::filesystem::path& file);

}  // namespace Zelvane::MediaTool
