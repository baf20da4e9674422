// zelvane_media_check <media folder> <manifest>
// Fails (exit code 1) with one line per fault when a file the manifest names
// is missing or breaks its format rule, so that a broken medium stops the build.
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "MediaRules.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: " << argv[0] << " <media folder> <manifest>\n";
    return 2;
  }
  try {
    std::ifstream manifest(argv[2]);
    if (!manifest) throw std::runtime_error(std::string("cannot read the manifest ") + argv[2]);
    int faults = 0;
    for (const auto& entry : Zelvane::MediaTool::ReadManifest(manifest))
      for (const auto& fault : Zelvane::MediaTool::CheckEntry(argv[1], entry)) {
        std::cerr << "media check: " << fault << "\n";
        ++faults;
      }
    if (faults > 0) {
      std::cerr << "media check: " << faults << " fault(s) in " << argv[1] << "\n";
      return 1;
    }
  } catch (const std::exception& error) {
    std::cerr << "media check: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
