/*
 * Replays the file layer's calls into a model of one folder. visible_ maps each name to a file
 * index as the program sees it, durable_ maps names as they stand on the disk, and pending_ holds,
 * in the order made, the changes of names between the two. A file's onDisk holds its flushed
 * bytes: a write sets it to null, a flush of the file reads it again, and a flush of the folder
 * moves every pending change into durable_. ForEachSurvivor builds folders from durable_ plus a
 * prefix or a subset of pending_, and PowerCutFaults checks each one against the files' bytes
 * before and after a run.
 */
#include "support/PowerCut.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace tamblor::test {

namespace fs = std::filesystem;

namespace {

// More unflushed changes than this would make 2^n folders to check: a run
// that leaves so many has lost its order anyway.
constexpr std::size_t kMostUnorderedChanges = 20;

// Lets folder_ and the event paths compare equal however they are spelled: "a/./b/" and "a/b" both
// become "a/b".
fs::path Normal(const fs::path& path) {
  fs::path normal = path.lexically_normal();
  return normal.has_filename() ? normal : normal.parent_path(); // "dir/" is dir
}

// A null here means the name is absent, since PowerCutFaults reports unknown bytes before it calls
// this. So null matches only an expected nullopt, and any bytes must equal the expected ones
// exactly.
bool Same(const DiskBytes& bytes, const std::optional<std::vector<std::byte>>& expected) {
  return bytes == nullptr ? !expected.has_value() : expected.has_value() && *bytes == *expected;
}

} // namespace

// visible_ must hold the name before ReadNow runs, because ReadNow finds the file through it.
// Copying it into durable_ afterwards starts the model with nothing pending.
PowerCutModel::PowerCutModel(const fs::path& folder) : folder_(Normal(folder)) {
  for (const auto& entry : fs::directory_iterator(folder_)) {
    const std::size_t file = files_.size();
    files_.push_back({nullptr});
    visible_[entry.path().filename().string()] = file;
    files_[file].onDisk = ReadNow(file);
  }
  durable_ = visible_;
}

// With folder "/t": "/t" gives "", "/t/a.spr" gives "a.spr", and "/t/sub/a" gives nullopt, so Take
// ignores calls outside the folder's direct entries.
std::optional<std::string> PowerCutModel::NameOf(const std::string& path) const {
  const fs::path normal = Normal(path);
  if (normal == folder_) {
    return std::string();
  }
  if (normal.parent_path() == folder_) {
    return normal.filename().string();
  }
  return std::nullopt;
}

// Reads the bytes now under the first visible name of the file. A stream that fails to open yields
// empty bytes.
DiskBytes PowerCutModel::ReadNow(std::size_t file) const {
  for (const auto& [name, named] : visible_) {
    if (named == file) {
      std::ifstream in(folder_ / name, std::ios::binary);
      std::vector<char> chars((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
      auto bytes = std::make_shared<std::vector<std::byte>>(chars.size());
      std::memcpy(bytes->data(), chars.data(), chars.size());
      return bytes;
    }
  }
  return std::make_shared<const std::vector<std::byte>>(); // no name: never seen again
}

// Applies the entries to visible_ at once and in order, so a rename drops its old name before it
// adds the new one. durable_ waits until the folder is flushed.
void PowerCutModel::Change(NameChange change) {
  for (const auto& [name, file] : change.entries) {
    if (file) {
      visible_[name] = *file;
    } else {
      visible_.erase(name);
    }
  }
  pending_.push_back(std::move(change));
  changed_ = true;
}

// Handles are keyed by path, so a second open of the same path replaces the first. onFile is false
// for the folder's own handle and for paths never opened.
void PowerCutModel::Take(const FileEvent& event) {
  const std::optional<std::string> name = NameOf(event.path);
  if (!name) {
    return;
  }
  const auto handle = handles_.find(event.path);
  const bool onFile = handle != handles_.end() && handle->second != kFolderHandle;
  switch (event.call) {
  case FileCall::Open:
    // Opening a missing name records no handle, because that call will fail.
    if (name->empty()) {
      handles_[event.path] = kFolderHandle;
    } else if (const auto named = visible_.find(*name); named != visible_.end()) {
      handles_[event.path] = named->second;
    }
    break;
  case FileCall::Create:
    if (!name->empty() && !visible_.contains(*name)) {
      // The new file starts with null bytes: nothing of it has been flushed.
      handles_[event.path] = files_.size();
      files_.push_back({nullptr});
      Change({{{*name, files_.size() - 1}}, std::nullopt});
    }
    break;
  case FileCall::Write:
    if (onFile) {
      files_[handle->second].onDisk = nullptr;
      changed_ = true;
    }
    break;
  case FileCall::Flush:
    if (handle != handles_.end() && handle->second == kFolderHandle) {
      for (const NameChange& change : pending_) {
        for (const auto& [changed, file] : change.entries) {
          if (file) {
            durable_[changed] = *file;
          } else {
            durable_.erase(changed);
          }
        }
        // Only fills data that is still unknown, so bytes from a later flush of the file itself
        // are not replaced by the older bytes taken at the rename.
        if (change.dataWithIt && files_[change.dataWithIt->first].onDisk == nullptr) {
          files_[change.dataWithIt->first].onDisk = change.dataWithIt->second;
        }
      }
      pending_.clear();
      changed_ = true;
    } else if (onFile) {
      // The event comes before the flush, but the writes before it are already in the file, so
      // reading now gives what the flush makes durable.
      files_[handle->second].onDisk = ReadNow(handle->second);
      changed_ = true;
    }
    break;
  case FileCall::Link:
  case FileCall::Rename: {
    const std::optional<std::string> target = NameOf(event.target);
    const auto from = visible_.find(*name);
    if (!target || from == visible_.end()) {
      break;
    }
    const std::size_t file = from->second;
    const auto there = visible_.find(*target);
    if (there != visible_.end() && (event.call == FileCall::Link || there->second == file)) {
      break; // a link to a taken name fails; a rename onto the same file does nothing
    }
    NameChange change;
    if (event.call == FileCall::Rename) {
      change.entries.emplace_back(*name, std::nullopt);
      // A rename over another file with unflushed data takes that data with it, read now, for the
      // journaled order's Survivor.
      if (there != visible_.end() && files_[file].onDisk == nullptr) {
        change.dataWithIt = std::pair(file, ReadNow(file));
      }
    }
    change.entries.emplace_back(*target, file);
    Change(std::move(change));
    break;
  }
  case FileCall::Remove:
    if (visible_.contains(*name)) {
      Change({{{*name, std::nullopt}}, std::nullopt});
    }
    break;
  default:
    break;
  }
}

// Starts from durable_ and applies the kept changes in order. written.insert keeps the first kept
// rename's data for a file. A name whose file has neither flushed bytes nor rename data stays
// null, and PowerCutFaults reports it.
CutFolder PowerCutModel::Survivor(const std::vector<bool>& kept, bool dataWithRenames) const {
  std::map<std::string, std::size_t> names = durable_;
  std::map<std::size_t, DiskBytes> written;
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    if (!kept[i]) {
      continue;
    }
    for (const auto& [name, file] : pending_[i].entries) {
      if (file) {
        names[name] = *file;
      } else {
        names.erase(name);
      }
    }
    if (dataWithRenames && pending_[i].dataWithIt) {
      written.insert(*pending_[i].dataWithIt);
    }
  }
  CutFolder folder;
  for (const auto& [name, file] : names) {
    DiskBytes bytes = files_[file].onDisk;
    if (bytes == nullptr && written.contains(file)) {
      bytes = written.at(file);
    }
    folder[name] = bytes;
  }
  return folder;
}

// Journaled gives count + 1 folders: with 3 pending changes, none, the first, the first two, then
// all three. Unordered gives 2^count folders, with bit i keeping change i: with count 2, subsets 0
// to 3 give none, {0}, {1} and {0, 1}.
void PowerCutModel::ForEachSurvivor(CutOrder order,
                                    const std::function<void(const CutFolder&)>& visit) {
  changed_ = false;
  const std::size_t count = pending_.size();
  if (order == CutOrder::Journaled) {
    for (std::size_t prefix = 0; prefix <= count; ++prefix) {
      std::vector<bool> kept(count, false);
      std::fill(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(prefix), true);
      visit(Survivor(kept, true));
    }
    return;
  }
  // At the limit of 20 that is already 1,048,576 folders.
  if (count > kMostUnorderedChanges) {
    throw std::length_error(std::to_string(count) + " changes of names are not flushed");
  }
  for (std::size_t subset = 0; subset < (std::size_t{1} << count); ++subset) {
    std::vector<bool> kept(count);
    for (std::size_t i = 0; i < count; ++i) {
      kept[i] = ((subset >> i) & 1U) != 0;
    }
    visit(Survivor(kept, false));
  }
}

// Sorted, since visible_ is a map.
std::vector<std::string> PowerCutModel::VisibleNames() const {
  std::vector<std::string> names;
  for (const auto& entry : visible_) {
    names.push_back(entry.first);
  }
  return names;
}

// firstOld is the first listed file that is old and not new. A later file that is new and not old
// is then out of the commit's order. A file with the same bytes before and after counts as both,
// so it sets nothing and breaks nothing.
std::vector<std::string> PowerCutFaults(const CutFolder& survivor,
                                        const std::vector<CheckedFile>& files, bool inOrder) {
  std::vector<std::string> faults;
  const std::string* firstOld = nullptr;
  for (const CheckedFile& file : files) {
    const auto found = survivor.find(file.name);
    const bool present = found != survivor.end();
    if (present && found->second == nullptr) {
      faults.push_back(file.name + " holds data that was never flushed");
      continue;
    }
    const DiskBytes bytes = present ? found->second : nullptr;
    const bool old = Same(bytes, file.before);
    const bool fresh = Same(bytes, file.after);
    if (!old && !fresh) {
      faults.push_back(file.name +
                       (present ? " is neither as before nor as after the run" : " is gone"));
    } else if (inOrder && old && !fresh && firstOld == nullptr) {
      firstOld = &file.name;
    } else if (inOrder && fresh && !old && firstOld != nullptr) {
      faults.push_back(file.name + " is new while " + *firstOld + ", named before it, is old");
    }
  }
  for (const auto& entry : survivor) {
    const std::string& name = entry.first;
    const bool checked = std::any_of(files.begin(), files.end(),
                                     [&](const CheckedFile& file) { return file.name == name; });
    // Names holding ".tmp-" are left out of the check, so a temporary file that survives is not a
    // fault.
    if (!checked && name.find(".tmp-") == std::string::npos) {
      faults.push_back(name + " is a file that no run leaves");
    }
  }
  return faults;
}

} // namespace tamblor::test
