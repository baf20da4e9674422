/*
 * Posts notices to the storage and reads back those after the last id seen, at most 16 per call,
 * moving seen_ past each one returned. Rows beyond those 16 come on the next call.
 */
#include "Tovrel/Server/Notices.h"

namespace Tovrel::Server {

Notices::Notices(IStorage& storage) : storage_(storage), seen_(storage.LastNoticeId()) {}

bool Notices::Post(std::string_view text) {
  if (text.empty() || text.size() > kMaxNoticeBytes) return false;
  try {
    storage_.AddNotice(text);
    return true;
  } catch (const StorageError&) {
    return false;
  }
}

std::vector<std::string> Notices::TakeNew() {
  std::vector<std::string> texts;
  try {
    for (StoredNotice& notice : storage_.NoticesAfter(seen_, 16)) {
      seen_ = notice.id;
      texts.push_back(std::move(notice.text));
    }
  } catch (const StorageError&) {
    // Tried again a second later.
  }
  return texts;
}

}  // namespace Tovrel::Server
