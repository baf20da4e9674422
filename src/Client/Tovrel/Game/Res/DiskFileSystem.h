// Media files below one folder on disk.
#pragma once

#include <string>

#include "Tovrel/Game/Res/IFileSystem.h"

namespace Tovrel::Game::Res {

class DiskFileSystem : public IFileSystem {
 public:
  // `root` is used unchanged as the prefix of every path: pass a folder
  // without a trailing separator. Files are found at root + "/" + name.
  explicit DiskFileSystem(std::string root);

  bool IsFileExists(const std::string& name) const override;

  // Reads the file as stored (no line-end translation); an empty file gives no
  // bytes. Logs a warning and throws IOException
  // ("Can't open resource file: " + full path) when the file cannot be read.
  Bytes LoadResource(const std::string& name) override;

  const std::string& GetRoot() const { return root_; }

 private:
  std::string FullPath(const std::string& name) const { return root_ + "/" + name; }

  const std::string root_;
};

}  // namespace Tovrel::Game::Res
