// A fresh temporary folder for tests that work with real files.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace TestSupport {

// A new, empty folder below the system's temporary folder, named
// "<prefix>-<random>-<counter>" so that parallel test processes never share
// one. Creation throws std::filesystem::filesystem_error when it fails; the
// folder and everything in it is removed on destruction (errors ignored).
// Not copyable; use from one thread at a time.
class TempFolder {
 public:
  explicit TempFolder(std::string_view prefix = "zelvane-test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string Root() const { return path_.string(); }
  // The path of `name` (relative, may hold folders) inside the folder.
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  // Writes `content` as bytes to `name`, creating its folders; returns its
  // path. Throws std::runtime_error when the file cannot be written.
  std::string Write(const std::string& name, const std::string& content) const;
  // The bytes of `name`, or "" when it cannot be read.
  std::string Read(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

}  // namespace TestSupport
