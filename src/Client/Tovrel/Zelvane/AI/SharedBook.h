// The opening books of the process: each variant's book file is read once,
// on first use, and shared by every computer player and tool that asks.
//
// Threads: a BookShelf and SharedOpeningBook may be used from any thread; the
// books they return are never changed and may be read from any thread.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "Tovrel/Zelvane/AI/OpeningBook.h"
#include "Tovrel/Zelvane/GameRules.h"

namespace Tovrel::Zelvane::AI {

// The books "OpeningBook-<variant>.dat" of one folder, each read on its first
// Get and kept.
class BookShelf {
 public:
  explicit BookShelf(std::filesystem::path folder) : folder(std::move(folder)) {}

  // The variant's book, its colours turned round when Black starts. A missing
  // or malformed file gives the entries read before the fault (an empty book
  // at worst, logged by OpeningBook::Load; a malformed book is not turned
  // round) and is not read again. Never null.
  std::shared_ptr<const OpeningBook> Get(GameRule rule, bool whitesStart);

 private:
  const std::filesystem::path folder;
  std::mutex mutex;
  std::map<std::pair<GameRule, bool>, std::shared_ptr<const OpeningBook>> books;
};

// The process's shelf over the working directory of its first call.
std::shared_ptr<const OpeningBook> SharedOpeningBook(GameRule rule, bool whitesStart);

}  // namespace Tovrel::Zelvane::AI
