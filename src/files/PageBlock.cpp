/*
 * Allocates a block of bytes: on Linux, as private anonymous pages made present at once;
 * elsewhere, from operator new. A size of 0 allocates nothing and leaves the pointer null. A move
 * hands over the pointer and size and leaves the source empty, so only one block ever frees the
 * memory.
 */
#include "files/PageBlock.h"

#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace tamblor {

namespace {

#if defined(__linux__)

// A page fault costs microseconds, more in a virtual machine; a 586 × 586
// sheet and its mask touch 500 pages. MAP_POPULATE makes them all at once.
std::byte* Allocate(std::size_t size) {
  void* pages = ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  // mmap reports failure as MAP_FAILED, not null.
  if (pages == MAP_FAILED) {
    throw std::bad_alloc();
  }
  return static_cast<std::byte*>(pages);
}

// munmap needs the length, which is why size_ is kept.
void Free(std::byte* data, std::size_t size) noexcept {
  ::munmap(data, size);
}

#else

std::byte* Allocate(std::size_t size) {
  return static_cast<std::byte*>(::operator new(size));
}

void Free(std::byte* data, std::size_t /*size*/) noexcept {
  ::operator delete(data);
}

#endif

} // namespace

// mmap refuses a length of 0, so an empty block holds null instead.
PageBlock::PageBlock(std::size_t size) : data_(size == 0 ? nullptr : Allocate(size)), size_(size) {}

PageBlock::~PageBlock() {
  Release();
}

PageBlock::PageBlock(PageBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

PageBlock& PageBlock::operator=(PageBlock&& other) noexcept {
  // Without this check, a self-move would free the memory and then keep the freed pointer.
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

// Resetting both fields makes a later call, such as the destructor's, free nothing twice.
void PageBlock::Release() noexcept {
  if (data_ != nullptr) {
    Free(data_, size_);
    data_ = nullptr;
    size_ = 0;
  }
}

} // namespace tamblor
