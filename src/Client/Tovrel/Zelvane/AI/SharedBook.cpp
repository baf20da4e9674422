/*
 * Caches one OpeningBook per variant and starting colour. Each file is read under the shelf's
 * mutex on its first request, and the same read-only shared pointer is handed out after that.
 * SharedOpeningBook keeps one process-wide shelf over the working directory.
 */
#include "Tovrel/Zelvane/AI/SharedBook.h"

#include <string>
#include <system_error>

namespace Tovrel::Zelvane::AI {

std::shared_ptr<const OpeningBook> BookShelf::Get(GameRule rule, bool whitesStart) {
  const std::lock_guard lock(mutex);
  auto& book = books[{rule, whitesStart}];
  if (!book) {
    auto loaded = std::make_shared<OpeningBook>();
    const std::string name = std::string("OpeningBook-") + GameRules::GetGameRuleSystemName(rule) + ".dat";
    // Only a book that loaded entries is turned round; -1 or 0 leaves it as read.
    if (loaded->Load((folder / name).string()) > 0 && !whitesStart) loaded->SwapBlackAndWhite();
    book = std::move(loaded);
  }
  return book;
}

std::shared_ptr<const OpeningBook> SharedOpeningBook(GameRule rule, bool whitesStart) {
  static BookShelf shelf([] {
    std::error_code error;
    const auto here = std::filesystem::current_path(error);
    // If the working directory cannot be read, "." is used instead.
    return error ? std::filesystem::path(".") : here;
  }());
  return shelf.Get(rule, whitesStart);
}

}  // namespace Tovrel::Zelvane::AI
