// Read-only access to the media files, by resource name.
//
// A resource name is a relative path with "/" as separator, such as
// "Textures/GUI/Font.png". The resource manager reads every file through this
// interface so that it never builds a path itself.
//
// Threads: main thread only; implementations take no locks.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace Tovrel::Game::Res {

// The whole content of a file.
using Bytes = std::vector<std::uint8_t>;

class IFileSystem {
 public:
  // A file that cannot be read; the message names the full path.
  class IOException : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  virtual ~IFileSystem() = default;

  // True when a file or folder of that name exists. Never throws.
  virtual bool IsFileExists(const std::string& name) const = 0;

  // The whole content of the named file. Throws IOException when it cannot be read.
  virtual Bytes LoadResource(const std::string& name) = 0;
};

}  // namespace Tovrel::Game::Res
