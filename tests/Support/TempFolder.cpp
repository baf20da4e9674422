/*
 * Makes a uniquely named folder under the system temporary directory, writes and reads whole files
 * in it as raw bytes, and deletes the whole tree on destruction.
 */
#include "Support/TempFolder.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace TestSupport {

TempFolder::TempFolder(std::string_view prefix) {
  static std::atomic<int> counter{0};
  std::random_device seed;
  // The random number separates processes and the static counter separates folders made in one
  // process, e.g. prefix-<n>-0, then prefix-<n>-1.
  path_ = std::filesystem::temp_directory_path() /
          (std::string(prefix) + "-" + std::to_string(seed()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing.
  std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::Write(const std::string& name, const std::string& content) const {
  const std::filesystem::path file = path_ / name;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream stream(file, std::ios::binary | std::ios::trunc);
  stream.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!stream) throw std::runtime_error("cannot write " + file.string());
  return file.string();
}

std::string TempFolder::Read(const std::string& name) const {
  std::ifstream stream(path_ / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(stream), {});
}

}  // namespace TestSupport
