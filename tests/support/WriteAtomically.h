#pragma once

// One file replaced all or nothing, as the commands replace theirs.

#include "files/FileCommit.h"

#include <cstddef>
#include <span>
#include <string>

namespace tamblor::test {

// Replaces the file at path with bytes: a FileCommit of one output,
// WhenTaken::Replace. Returns what its Commit returns.
inline LeftFiles WriteFileAtomically(const std::string& path, std::span<const std::byte> bytes) {
  FileCommit commit;
  return commit.Commit([&] { commit.Add(path, WhenTaken::Replace).Write(bytes); });
}

} // namespace tamblor::test
