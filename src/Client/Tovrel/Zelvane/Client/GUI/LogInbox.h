// Log records on their way to the in-game console. The log sink may write
// from any thread (the computer player logs from its worker) while the main
// thread draws the console, so records wait here under a lock until the
// console takes them on the main thread.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Tovrel/Zelvane/Client/GUI/TerminalLines.h"

namespace Tovrel::Zelvane::Client::GUI {

class LogInbox {
 public:
  struct Record {
    std::string text;
    MessageType type;
  };

  // The log sink's side, any thread. Levels 0, 1, 2 are warning, error, fatal.
  void Print(std::string_view text) { Post(text, MessageType::Message); }
  void PrintError(std::string_view text, int level) {
    Post(text, level <= 0 ? MessageType::Warning : level == 1 ? MessageType::Error : MessageType::Fatal);
  }

  // Every waiting record, oldest first; the inbox is empty afterwards.
  std::vector<Record> Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(records_, {});
  }

 private:
  // Records beyond this wait are dropped: a flood from a worker must not eat memory.
  static constexpr std::size_t kMaxWaiting = 1000;

  void Post(std::string_view text, MessageType type) {
    std::lock_guard lock(mutex_);
    if (records_.size() < kMaxWaiting) records_.push_back(Record{std::string(text), type});
  }

  std::mutex mutex_;
  std::vector<Record> records_;
};

}  // namespace Tovrel::Zelvane::Client::GUI
