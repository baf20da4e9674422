// zelvane_mediatool <media folder> <font file>
// Makes the game's generated media, and the window icon "icon.bmp" in the
// folder that holds the media folder (the executable's). The build runs it;
// its output is the same on every run.
#include <exception>
#include <iostream>

#include "Generators.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: zelvane_mediatool <media folder> <font file>\n";
    return 2;
  }
  try {
    const std::filesystem::path media = argv[1];
    Zelvane::MediaTool::MakeFontAtlas(media, argv[2]);
    Zelvane::MediaTool::MakeLocale(media);
    Zelvane::MediaTool::MakeSounds(media);
    Zelvane::MediaTool::MakeParticleTextures(media);
    Zelvane::MediaTool::MakePanelTextures(media);
    Zelvane::MediaTool::MakeGlassTextures(media);
    Zelvane::MediaTool::MakeScreenTextures(media, argv[2]);
    Zelvane::MediaTool::MakeScreenSounds(media);
    Zelvane::MediaTool::MakeIcon(std::filesystem::absolute(media).parent_path() / "icon.bmp");
  } catch (const std::exception& error) {
    std::cerr << "zelvane_mediatool: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
