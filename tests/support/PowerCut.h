#pragma once

// What a power cut may leave of a folder. The file layer's calls, as the
// fault hook sees them, are replayed into a model of the folder's files and
// names that keeps, beside what the program sees, what is on the disk: a
// file's data once the file is flushed, a change of name (create, link,
// rename, remove) once its folder is flushed. What is not flushed yet may
// survive in part, as the file system allows:
//
// - Journaled in order (ext4's default, data=ordered): the changes of names
//   are committed to the journal in the order they were made, so a prefix of
//   them survives. A file renamed over another has its data written before
//   that rename commits (ext4's auto_da_alloc); nothing else about data that
//   was not flushed is promised, so it is unknown.
// - No order at all: any subset of the changes of names survives, each one
//   whole; data that was not flushed is unknown.

#include "files/FileFaults.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tamblor::test {

enum class CutOrder { Journaled, Unordered };

// Bytes on the disk; null when they are unknown (written, never flushed).
using DiskBytes = std::shared_ptr<const std::vector<std::byte>>;
// One folder as a power cut may leave it: each name with its file's bytes.
using CutFolder = std::map<std::string, DiskBytes>;

class PowerCutModel {
public:
  // The files directly in folder as they are now, all on the disk.
  explicit PowerCutModel(const std::filesystem::path& folder);

  // Takes in event, before the call is made (as the fault hook is called).
  // Calls about other folders, and calls that will fail (a name that is
  // taken, one that is missing), change nothing.
  void Take(const FileEvent& event);

  // Whether a call taken since the last ForEachSurvivor changed the files,
  // the names or what is on the disk.
  [[nodiscard]] bool Changed() const { return changed_; }

  // Calls visit with every folder that a power cut right now may leave.
  void ForEachSurvivor(CutOrder order, const std::function<void(const CutFolder&)>& visit);

  // The names the program sees now: those of the folder on the disk, if
  // the model follows the calls right.
  [[nodiscard]] std::vector<std::string> VisibleNames() const;

  // The changes of names that are not yet on the disk.
  [[nodiscard]] std::size_t Unflushed() const { return pending_.size(); }

private:
  struct File {
    DiskBytes onDisk;
  };
  // One change of names: each name's new file (nullopt: the name goes), and
  // for a rename over a file, the renamed file's data, written with it.
  struct NameChange {
    std::vector<std::pair<std::string, std::optional<std::size_t>>> entries;
    std::optional<std::pair<std::size_t, DiskBytes>> dataWithIt;
  };
  static constexpr std::size_t kFolderHandle = SIZE_MAX;

  // The name in the folder that path is, or nullopt; "" for the folder.
  [[nodiscard]] std::optional<std::string> NameOf(const std::string& path) const;
  [[nodiscard]] DiskBytes ReadNow(std::size_t file) const;
  void Change(NameChange change);
  // The folder with the unflushed changes in kept; with the data that a
  // rename over a file writes, when dataWithRenames.
  [[nodiscard]] CutFolder Survivor(const std::vector<bool>& kept, bool dataWithRenames) const;

  std::filesystem::path folder_;
  std::vector<File> files_;
  std::map<std::string, std::size_t> visible_;
  std::map<std::string, std::size_t> durable_;
  std::vector<NameChange> pending_;
  std::map<std::string, std::size_t> handles_; // by the path that opened them
  bool changed_ = true;
};

// A user's file checked across a run: its bytes before and after (nullopt:
// no such file).
struct CheckedFile {
  std::string name;
  std::optional<std::vector<std::byte>> before;
  std::optional<std::vector<std::byte>> after;
};

// What is wrong with a folder that a power cut left: a user's file that is
// neither as before nor as after (or holds data never flushed), a name that
// is neither a user's file nor a temporary one, and, when inOrder, a file
// new while one before it in the list (the commit's order) is still old.
// Empty when nothing is.
std::vector<std::string> PowerCutFaults(const CutFolder& survivor,
                                        const std::vector<CheckedFile>& files, bool inOrder);

} // namespace tamblor::test
