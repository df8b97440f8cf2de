#include "files/TemporaryFiles.h"

#include "errors/ErrorInfo.h"
#include "files/TerminationSignals.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace tamblor {

#ifdef _WIN32
constexpr std::size_t kLongestListedPath = std::size_t{3} * 32768; // a long path, in UTF-8
#else
constexpr std::size_t kLongestListedPath = 4096; // PATH_MAX
#endif

// One path in the list of temporary files, free until filled.
struct TemporarySlot {
  std::atomic<bool> claimed{false};
  std::atomic<bool> live{false};
  std::array<char, kLongestListedPath> path{};
};

namespace {

// The temporary files that exist right now, for RemoveTemporaryFilesNow:
// groups of slots, one more made whenever all are in use, none ever freed.
// Plain arrays, atomics and pointers that never dangle: a signal handler
// reads them.
class TemporaryFileTable {
public:
  using Slot = TemporarySlot;

  TemporaryFileTable() = default;
  ~TemporaryFileTable() = default; // lives until the process ends
  TemporaryFileTable(const TemporaryFileTable&) = delete;
  TemporaryFileTable& operator=(const TemporaryFileTable&) = delete;

  // A free slot, claimed. Raises std::bad_alloc when a new group of slots
  // cannot be made.
  Slot& Claim() {
    for (Group* group = &first_;;) {
      for (Slot& slot : group->slots) {
        bool expected = false;
        if (slot.claimed.compare_exchange_strong(expected, true)) {
          return slot;
        }
      }
      Group* next = group->next.load();
      if (next == nullptr) {
        // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): kept for the signal handler
        auto* added = new Group;
        if (group->next.compare_exchange_strong(next, added)) {
          next = added;
        } else {
          delete added; // NOLINT(cppcoreguidelines-owning-memory): another thread added one
        }
      }
      group = next;
    }
  }

  // Lists path, shorter than kLongestListedPath, in slot.
  static void Fill(Slot& slot, const std::string& path) noexcept {
    std::memcpy(slot.path.data(), path.c_str(), path.size() + 1);
    slot.live.store(true);
  }

  static void Free(Slot& slot) noexcept {
    slot.live.store(false);
    slot.claimed.store(false);
  }

  void RemoveAllFiles() noexcept {
    for (Group* group = &first_; group != nullptr; group = group->next.load()) {
      for (Slot& slot : group->slots) {
        if (slot.live.load()) {
          native::RemoveWhileStopping(slot.path.data());
        }
      }
    }
  }

private:
  // A run holds a new file, a second name for the backup and one to put
  // back each file it replaces, per output: one group is enough for most.
  static constexpr std::size_t kGroupSlots = 16;
  struct Group {
    std::array<Slot, kGroupSlots> slots;
    std::atomic<Group*> next{nullptr};
  };
  Group first_;
};

TemporaryFileTable& TemporaryFiles() {
  static TemporaryFileTable table;
  return table;
}

constexpr std::string_view kTemporarySuffix = ".tmp-";
constexpr std::size_t kRandomLetters = 6;

// A name beside path that nothing has, like "Static.spr.tmp-k3J9aQ".
std::string RandomNameBeside(const std::string& path) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 random{native::RandomSeed()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string name = ShortenedForSuffix(path, kTemporarySuffix.size() + kRandomLetters);
  name += kTemporarySuffix;
  for (std::size_t i = 0; i < kRandomLetters; ++i) {
    name += kLetters[pick(random)];
  }
  return name;
}

// Calls make(name) with fresh names beside path until it does not fail
// because the name exists: a name that is taken (by a stale file of an
// earlier crash, or another run) is passed over. Returns the name it
// succeeded with, or nothing when it failed otherwise (LastError tells why).
template <typename Make>
std::optional<std::string> UnderFreshName(const std::string& path, Make&& make) {
  constexpr int kAttempts = 32;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string candidate = RandomNameBeside(path);
    if (make(candidate)) {
      return candidate;
    }
    if (!native::IsAlreadyExists(native::LastError())) {
      return std::nullopt;
    }
  }
  return std::nullopt; // the last error still says that the name exists
}

// A flushed copy of the ordinary file at from, for SecondNameBeside.
void CopyBeside(const std::string& from, TemporaryName& copy) {
  InputFile source(from);
  native::OpenFile target(CreateBeside(from, copy));
  constexpr std::size_t kChunk = std::size_t{1} << 20U;
  std::vector<std::byte> chunk(
      static_cast<std::size_t>(std::min<std::uint64_t>(source.Length(), kChunk)));
  for (std::uint64_t done = 0; done < source.Length();) {
    const std::span<std::byte> part(chunk.data(), static_cast<std::size_t>(std::min<std::uint64_t>(
                                                      source.Length() - done, chunk.size())));
    source.Read(part);
    native::WriteAllAt(target.Get(), done, part, from);
    done += part.size();
  }
  source.ExpectEnd();
  if (!native::SetPermissions(target.Get(), source.Permissions()) || !native::Flush(target.Get())) {
    native::RaiseLastError();
  }
  target.Close();
}

} // namespace

void TemporaryName::Reserve() {
  if (slot_ == nullptr) {
    slot_ = &TemporaryFiles().Claim();
  }
}

bool TemporaryName::Hold(std::string path) {
  if (path.size() >= kLongestListedPath) {
    Keep();
    return false;
  }
  TemporaryFileTable::Fill(*slot_, path);
  path_ = std::move(path);
  return true;
}

void TemporaryName::Keep() noexcept {
  if (slot_ != nullptr) {
    TemporaryFileTable::Free(*std::exchange(slot_, nullptr));
  }
  path_.clear();
}

bool RemoveName(const std::string& path) noexcept {
  constexpr int kTries = 2;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    if (native::Remove(path) || native::LastError() == native::kFileNotFound) {
      return true;
    }
  }
  return false;
}

bool TemporaryName::Remove() noexcept {
  const bool removed = path_.empty() || RemoveName(path_);
  Keep();
  return removed;
}

void TemporaryName::Discard() noexcept {
  if (!path_.empty() && !RemoveName(path_) && unremoved_ != nullptr) {
    try {
      unremoved_->push_back(path_);
    } catch (...) { // NOLINT(bugprone-empty-catch): out of memory; the run fails all the same
    }
  }
  Keep();
}

native::Handle CreateBeside(const std::string& path, TemporaryName& name) {
  name.Reserve();
  // From before the file exists until it is listed, a stop waits.
  const TerminationSignalsDeferred deferred;
  native::Handle handle = native::kNoHandle;
  std::optional<std::string> created = UnderFreshName(path, [&](const std::string& candidate) {
    handle = native::CreateExclusive(candidate);
    return handle != native::kNoHandle;
  });
  if (!created) {
    native::RaiseLastError();
  }
  if (!name.Hold(*created)) {
    native::Release(handle);
    native::Remove(*created);
    throw ErrorInfo(platform_errors::kPathFileAccessError, path,
                    "The path is too long for a temporary file beside it");
  }
  return handle;
}

void SecondNameBeside(const std::string& from, TemporaryName& name) {
  if constexpr (!native::kSecondNamesAreCopies) {
    name.Reserve();
    const TerminationSignalsDeferred deferred;
    std::optional<std::string> linked = UnderFreshName(
        from, [&](const std::string& candidate) { return native::Link(from, candidate); });
    if (linked) {
      if (!name.Hold(*linked)) {
        native::Remove(*linked);
        throw ErrorInfo(platform_errors::kPathFileAccessError, from,
                        "The path is too long for a temporary file beside it");
      }
      return;
    }
    if (!native::MeansNoHardLinks(native::LastError())) {
      native::RaiseLastError();
    }
  }
  CopyBeside(from, name);
}

void RemoveTemporaryFilesNow() noexcept {
  TemporaryFiles().RemoveAllFiles();
}

} // namespace tamblor
