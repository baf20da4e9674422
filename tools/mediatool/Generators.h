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
// "Textures/InGame/Particles/...".
void MakeParticleTextures(const std::filesystem::path& media);

}  // namespace Zelvane::MediaTool
