// zelvane_media_<name> <media folder> <font file>
// Runs one media generator, chosen when the program is built
// (ZELVANE_MEDIA_GENERATOR names the function of Generators.h).
#include <exception>
#include <iostream>

#include "Generators.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: " << argv[0] << " <media folder> <font file>\n";
    return 2;
  }
  try {
    Zelvane::MediaTool::ZELVANE_MEDIA_GENERATOR({argv[1], argv[2]});
  } catch (const std::exception& error) {
    std::cerr << argv[0] << ": " << error.what() << "\n";
    return 1;
  }
  return 0;
}
