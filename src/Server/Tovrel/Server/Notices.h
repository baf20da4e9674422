// Notices from the operator to everyone logged in (a restart announced, say),
// handed from the admin command to the running servers through the storage:
// the command adds a row, each server reads the rows it has not seen about
// once a second and sends each as "message".
//
// Threads: one at a time per object. Every call may block on the storage
// (keep it off an I/O thread); a storage that cannot answer makes TakeNew
// return nothing (the notice comes once it answers again).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Tovrel/Server/Storage.h"

namespace Tovrel::Server {

// The longest notice, in bytes; a longer text is refused.
inline constexpr std::size_t kMaxNoticeBytes = 512;

class Notices {
 public:
  // Notices already in `storage` count as seen. Throws StorageError when it
  // cannot answer. `storage` must outlive this object.
  explicit Notices(IStorage& storage);

  // Adds a notice for the running servers; false for an empty text, one over
  // kMaxNoticeBytes, or a storage that refused it.
  bool Post(std::string_view text);
  // The notices added since the last call (or since opening), oldest first.
  std::vector<std::string> TakeNew();

 private:
  IStorage& storage_;
  long long seen_ = 0;
};

}  // namespace Tovrel::Server
