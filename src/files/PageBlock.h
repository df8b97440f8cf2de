#pragma once

// Memory for a large read: a whole picture read straight from its file.

#include <cstddef>

namespace tamblor {

// size bytes, uninitialised, owned until the block goes. Where the system
// allows it (Linux: MAP_POPULATE), its pages are made present in one step
// when it is made, so that a read into it does not stop at every page it
// touches; elsewhere it is plain heap memory. Raises std::bad_alloc when
// the memory cannot be had. Moves, never copies.
class PageBlock {
public:
  PageBlock() = default;
  explicit PageBlock(std::size_t size);
  ~PageBlock();
  PageBlock(PageBlock&& other) noexcept;
  PageBlock& operator=(PageBlock&& other) noexcept;
  PageBlock(const PageBlock&) = delete;
  PageBlock& operator=(const PageBlock&) = delete;

  [[nodiscard]] std::byte* Data() const { return data_; }
  [[nodiscard]] std::size_t Size() const { return size_; }

private:
  void Release() noexcept;

  std::byte* data_ = nullptr;
  std::size_t size_ = 0;
};

} // namespace tamblor
