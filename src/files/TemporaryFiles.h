#pragma once

// Files that exist under a temporary name beside their target for a short
// while: new files being written, and second names of files kept for a
// backup or for putting a file back. Every one is listed, from the instant
// it exists, for RemoveTemporaryFilesNow. Internal to this folder.

#include "files/NativeFile.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tamblor {

struct TemporarySlot;

// A file under a temporary name, removed when the object goes unless Keep
// was called (it was renamed away).
class TemporaryName {
public:
  TemporaryName() = default;
  ~TemporaryName() { Discard(); }
  TemporaryName(const TemporaryName&) = delete;
  TemporaryName& operator=(const TemporaryName&) = delete;

  [[nodiscard]] const std::string& Path() const { return path_; }
  [[nodiscard]] bool Holds() const { return !path_.empty(); }

  // The file no longer has its temporary name: it was renamed.
  void Keep() noexcept;
  // Removes the file now (RemoveName), and forgets it either way. Returns
  // false when it is still there (at the Path() it had): the caller reports
  // it.
  [[nodiscard]] bool Remove() noexcept;
  // As Remove, on a way out that already failed: a file still there is
  // added to the list given to ReportTo, if any.
  void Discard() noexcept;
  // Where Discard lists a file it could not remove; it must outlive this
  // object.
  void ReportTo(std::vector<std::string>* unremoved) noexcept { unremoved_ = unremoved; }

private:
  friend native::Handle CreateBeside(const std::string& path, TemporaryName& name);
  friend void SecondNameBeside(const std::string& from, TemporaryName& name);
  // Claims a place in the list of temporary files, before the file exists:
  // may raise std::bad_alloc.
  void Reserve();
  // Takes the name of a file just made, in the place Reserve claimed; false
  // when it is too long to be listed.
  bool Hold(std::string path);

  std::string path_;
  TemporarySlot* slot_ = nullptr;
  std::vector<std::string>* unremoved_ = nullptr;
};

// Removes the file at path, trying a second time when the first fails (a
// virus scanner or an indexer may have held it a moment). Returns whether
// nothing has that name now.
[[nodiscard]] bool RemoveName(const std::string& path) noexcept;

// Creates a new, empty ordinary file under a fresh temporary name beside
// path ("Static.spr.tmp-k3J9aQ"; a long name is shortened first, so that the
// suffix never pushes a name the user may have over the file system's
// limit), open for writing, and names it in name. The caller closes the
// handle. Raises the platform's error.
native::Handle CreateBeside(const std::string& path, TemporaryName& name);

// A second name beside the file at from, named in name: a hard link, or a
// flushed copy (with from's permission bits) where the file system has no
// hard links or where a link could not be removed while another program
// holds the file (kSecondNamesAreCopies). from is an ordinary file (the
// callers refuse links). Raises the platform's error.
void SecondNameBeside(const std::string& from, TemporaryName& name);

} // namespace tamblor
