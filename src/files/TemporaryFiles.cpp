#include "files/TemporaryFiles.h"

#include "files/ErrorInfo.h"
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

namespace {

// The temporary files that exist right now, for RemoveTemporaryFilesNow.
// Plain arrays and atomics only: a signal handler reads them.
class TemporaryFileTable {
public:
  // A run holds at most a new file, a second name for the backup and one
  // to put back each file it replaces, per output.
  static constexpr std::size_t kSlots = 16;
#ifdef _WIN32
  static constexpr std::size_t kLongestPath = std::size_t{3} * 32768; // a long path, in UTF-8
#else
  static constexpr std::size_t kLongestPath = 4096; // PATH_MAX
#endif

  // Returns the slot that holds path, or kSlots when it cannot be listed.
  std::size_t Add(const std::string& path) {
    if (path.size() >= kLongestPath) {
      return kSlots;
    }
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
      bool expected = false;
      if (claimed_[slot].compare_exchange_strong(expected, true)) {
        std::memcpy(paths_[slot].data(), path.c_str(), path.size() + 1);
        live_[slot].store(true);
        return slot;
      }
    }
    return kSlots;
  }

  void Remove(std::size_t slot) {
    if (slot < kSlots) {
      live_[slot].store(false);
      claimed_[slot].store(false);
    }
  }

  void RemoveAllFiles() noexcept {
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
      if (live_[slot].load()) {
        native::RemoveWhileStopping(paths_[slot].data());
      }
    }
  }

private:
  std::array<std::atomic<bool>, kSlots> claimed_{};
  std::array<std::atomic<bool>, kSlots> live_{};
  std::array<std::array<char, kLongestPath>, kSlots> paths_{};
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

bool TemporaryName::Hold(std::string path) {
  slot_ = TemporaryFiles().Add(path);
  if (slot_ == TemporaryFileTable::kSlots) {
    slot_ = SIZE_MAX;
    return false;
  }
  path_ = std::move(path);
  return true;
}

void TemporaryName::Keep() noexcept {
  if (slot_ != SIZE_MAX) {
    TemporaryFiles().Remove(std::exchange(slot_, SIZE_MAX));
  }
  path_.clear();
}

void TemporaryName::Discard() noexcept {
  if (!path_.empty()) {
    native::Remove(path_); // best effort on a way out that already failed
    Keep();
  }
}

native::Handle CreateBeside(const std::string& path, TemporaryName& name) {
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
