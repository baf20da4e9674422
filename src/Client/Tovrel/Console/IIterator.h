#pragma once

namespace Tovrel::Console {

// Walks the entries of one map of a CommandList in its order. T is a shared
// handle. An iterator must not outlive a change of the map it walks.
template <typename T>
class IIterator {
 public:
  virtual ~IIterator() = default;
  virtual bool HasNext() const = 0;
  // The entry at the position, then advances; an empty handle at the end.
  virtual T Next() = 0;
};

}  // namespace Tovrel::Console
