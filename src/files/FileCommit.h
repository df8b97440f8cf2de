#pragma once

// The one way Tamblor gives new files their names. A run describes every
// file it writes up front (its path, its content, its rule for a name that
// is taken), writes each into a StagedFile, and commits them together: all
// are flushed to the disk before the first takes its name, and if one then
// fails, those already named are put back as they were. The folder holds
// all the new files or all the old ones, and never a file the program does
// not know of: from the first rename to the last, a termination signal waits.

#include "files/FileSystem.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tamblor {

// What an output does when something already has its name. Whatever the
// rule, a name that was free when the output was added is taken only while
// it is still free: a file that appears there meanwhile stays, and the
// commit fails with the file-exists error (58, the platform's text, with
// that name as source); the same for a backup's name.
enum class WhenTaken {
  // Never over it: the file-exists error (58, the platform's text, with the
  // path as source).
  Refuse,
  // Over an ordinary file, keeping its permission bits; a folder, device,
  // pipe or symbolic link there is refused (RaiseNotOrdinaryFile).
  Replace,
  // As Replace, the file there first becoming the backup: a second name of
  // it (or a flushed copy) takes the backup's name, replacing an ordinary
  // file there. A backup name that is a folder, device, pipe or link is
  // refused. When nothing has the path, the backup is left alone.
  KeepBackup,
};

// Where the platform's failures of a commit point: the program title, or
// the path of the output concerned. The tool's own refusals (not an
// ordinary file, a link, a file held by another program) always name their
// path.
enum class FailureSource { ProgramTitle, OutputPath };

// The paths of the files that a commit that held could not remove, even at
// a second try: temporary names and second names that nothing needs any
// more, in no particular order. The run's own files are in place; the
// caller tells the user where these were left.
using LeftFiles = std::vector<std::string>;

// Whether a and b are one name to some file system: equal once ASCII letter
// case is ignored, as Windows and FAT file systems everywhere take them.
bool SameName(const std::string& a, const std::string& b);

// Raises 75 with path as source when backupPath is path's own name
// (SameName): a backup's name cut to the name limit can come out so, and
// the file would be replaced with no backup kept. FileCommit::Add checks
// it; a caller that asks about the backup first checks before asking.
void RefuseBackupAsItself(const std::string& path, const std::string& backupPath);

class FileCommit {
public:
  explicit FileCommit(FailureSource source = FailureSource::ProgramTitle);
  ~FileCommit();
  FileCommit(const FileCommit&) = delete;
  FileCommit& operator=(const FileCommit&) = delete;

  // Checks path (and backupPath, for KeepBackup) by the rule and stages the
  // new file there. Returns it, empty, for the caller to write; it lives as
  // long as this object. Raises as StagedFile does and as the rule says,
  // RefuseBackupAsItself, and 75 with path as source when path or
  // backupPath is a name (SameName) that an earlier output of this commit
  // already has, as path or backup.
  StagedFile& Add(const std::string& path, WhenTaken whenTaken, const std::string& backupPath = {});

  // Runs write, which Adds the outputs and writes them (when given), then
  // flushes every staged file and gives each its name in the order they
  // were added, flushing their folders after each rename, so that after a
  // power cut the files named are a prefix of that order on any file system
  // (each file whole, old or new). On a failure before the last rename,
  // every name is put back as it was and the folders are flushed again; the
  // staged files and second names are gone. A replaced file that cannot be
  // renamed back (a second failure) keeps its second name, never removed,
  // and the error raised (the first failure's number, source and text) goes
  // on with PreviousFileMovedText for it; a file of the run that cannot be
  // removed, even at a second try, likewise with NotRemovedText. A failure
  // of the final folder flush is raised with every new file in place.
  // Returns the files it could not remove once every name was given. Call
  // once.
  [[nodiscard]] LeftFiles Commit(const std::function<void()>& write = {});

private:
  struct Output;
  class Undo;
  // settle flushes the folders: called between a backup's rename and the
  // output's, so that the output never outlives a power cut without it.
  void Install(Output& output, bool laterOutputs, Undo& undo, const std::function<void()>& settle);
  void MakeBackup(const Output& output, const FileState& current, Undo& undo);
  // A second name of the file at path, for putting it back.
  std::unique_ptr<TemporaryName> Kept(const std::string& path);
  // Removes every staged file not yet named, then raises the failure being
  // handled again, its text followed by notMovedBack and a NotRemovedText
  // line for every file in unremoved_.
  [[noreturn]] void RaiseAbandoned(const std::string& notMovedBack = {});
  template <typename Body>
  void Naming(const std::string& path, Body&& body) const;

  // Files of a failed run that could not be removed, for its error; before
  // outputs_, whose staged files list theirs here as they go.
  LeftFiles unremoved_;
  std::vector<std::unique_ptr<Output>> outputs_;
  FailureSource source_;
};

// The line that a failed commit's error ends with for a file that was not
// put back: the previous file at path, renamed back in vain, is at now.
std::string PreviousFileMovedText(const std::string& path, const std::string& now);

// The line that a failed commit's error ends with for a file of the run, at
// path, that could not be removed.
std::string NotRemovedText(const std::string& path);

} // namespace tamblor
