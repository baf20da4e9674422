// How many things (connections, users, rooms) each peer address holds, so
// that one address cannot take what everyone shares.
//
// Threads: one at a time. Addresses are text ("127.0.0.1"); the empty
// address (a caller that does not know it) is counted like any other.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

namespace Tovrel::Server {

class AddressCounts {
 public:
  void Add(const std::string& address) { ++counts_[address]; }
  // Removing what was never added does nothing.
  void Remove(const std::string& address) {
    const auto found = counts_.find(address);
    if (found == counts_.end()) return;
    if (--found->second == 0) counts_.erase(found);
  }
  std::size_t Count(const std::string& address) const {
    const auto found = counts_.find(address);
    return found == counts_.end() ? 0 : found->second;
  }

 private:
  std::unordered_map<std::string, std::size_t> counts_;
};

}  // namespace Tovrel::Server
