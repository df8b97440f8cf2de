#include "files/FileCommit.h"

#include "errors/ErrorInfo.h"
#include "files/NativeFile.h"
#include "files/TemporaryFiles.h"
#include "files/TerminationSignals.h"

#include <algorithm>
#include <utility>

namespace tamblor {

struct FileCommit::Output {
  Output(const std::string& outputPath, WhenTaken rule, std::string backup, LeftFiles& unremoved)
      : path(outputPath), whenTaken(rule), backupPath(std::move(backup)),
        file(outputPath, &unremoved) {}

  std::string path;
  WhenTaken whenTaken;
  std::string backupPath;
  StagedFile file;
  // What the first look found free: such a name is taken only while it is
  // still free, never from a file that appeared since.
  bool pathWasFree = false;
  bool backupWasFree = false;
};

// What a failing commit does to put the folder back: the steps taken so
// far, undone in reverse order, and the second names of the files replaced.
// A second name goes with the object while it is an extra name of a file
// still reachable; one that its file could not be renamed back from stays.
class FileCommit::Undo {
public:
  // Room for every step of outputs outputs, so that noting a step taken
  // never fails.
  explicit Undo(std::size_t outputs) { steps_.reserve(2 * outputs); }
  ~Undo() = default;
  Undo(const Undo&) = delete;
  Undo& operator=(const Undo&) = delete;

  // A new name that was free: undone by removing it.
  void Named(const std::string& path) { steps_.push_back({path, nullptr}); }
  // A name that held the file now at kept: undone by renaming kept back.
  void Replaced(const std::string& path, std::unique_ptr<TemporaryName> kept) {
    steps_.push_back({path, std::move(kept)});
  }

  [[nodiscard]] bool Empty() const { return steps_.empty(); }

  // Puts every name back, best effort: a call that fails here is the second
  // failure of the run. A file that cannot be renamed back keeps its second
  // name, its last one: the returned text says where it is (empty when all
  // are back). A new name that cannot be removed goes to unremoved.
  std::string Run(LeftFiles& unremoved) noexcept {
    std::string notMovedBack;
    for (std::size_t i = steps_.size(); i-- > 0;) { // the last step first
      Step& step = steps_[i];
      try {
        if (step.kept == nullptr) {
          if (!RemoveName(step.path)) {
            unremoved.push_back(step.path);
          }
        } else if (native::Rename(step.kept->Path(), step.path)) {
          step.kept->Keep();
        } else {
          notMovedBack += "\n" + PreviousFileMovedText(step.path, step.kept->Path());
          step.kept->Keep(); // never removed, not even by a termination signal
        }
      } catch (...) { // NOLINT(bugprone-empty-catch): out of memory; the files stay all the same
        if (step.kept != nullptr) {
          step.kept->Keep();
        }
      }
    }
    steps_.clear();
    return notMovedBack;
  }

  // A name that could not be removed, though nothing needs it.
  void Left(std::string path) { left_.push_back(std::move(path)); }

  // The commit holds: the second names go. Returns those that could not,
  // and every name given to Left.
  LeftFiles Forget() {
    LeftFiles left = std::move(left_);
    for (Step& step : steps_) {
      if (step.kept != nullptr) {
        std::string path = step.kept->Path();
        if (!step.kept->Remove()) {
          left.push_back(std::move(path));
        }
      }
    }
    steps_.clear();
    return left;
  }

private:
  struct Step {
    std::string path;
    std::unique_ptr<TemporaryName> kept; // null: the name was free
  };
  std::vector<Step> steps_;
  LeftFiles left_;
};

namespace {

void Rename(const std::string& from, const std::string& to) {
  if (!native::Rename(from, to)) {
    native::RaiseFor(native::LastError(), to);
  }
}

// The refusal of a name that something has taken since the first look
// found it free: 58, naming the file, which stays as it is.
[[noreturn]] void RaiseTaken(const std::string& path,
                             native::ErrorCode code = native::kAlreadyExists) {
  throw native::ErrorFor(code).WithSource(path);
}

// Renames from to to while nothing has that name; raises RaiseTaken when
// something does. Returns whether from keeps its name too (where the system
// could only give the second name): the caller removes it.
bool RenameIfFree(const std::string& from, const std::string& to) {
  bool fromStays = false;
  if (!native::RenameIfFree(from, to, fromStays)) {
    const native::ErrorCode error = native::LastError();
    if (native::IsAlreadyExists(error)) {
      RaiseTaken(to, error);
    }
    native::RaiseFor(error, to);
  }
  return fromStays;
}

void RefuseUnlessOrdinary(const FileState& state, const std::string& path) {
  if (state.kind != FileKind::Missing && state.kind != FileKind::Ordinary) {
    RaiseNotOrdinaryFile(state.kind, path);
  }
}

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool SameName(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

void RefuseBackupAsItself(const std::string& path, const std::string& backupPath) {
  if (SameName(path, backupPath)) {
    throw ErrorInfo(platform_errors::kPathFileAccessError, path,
                    "Cut to the file system's limit of " + std::to_string(kLongestName) +
                        " bytes, the name of this file's backup would be its own name, and "
                        "nothing would be kept. Give the file a shorter name.");
  }
}

FileCommit::FileCommit(FailureSource source) : source_(source) {}

std::unique_ptr<TemporaryName> FileCommit::Kept(const std::string& path) {
  auto kept = std::make_unique<TemporaryName>();
  kept->ReportTo(&unremoved_);
  SecondNameBeside(path, *kept);
  return kept;
}

void FileCommit::RaiseAbandoned(const std::string& notMovedBack) {
  for (const auto& output : outputs_) {
    output->file.Abandon();
  }
  // Only the file layer's own failures are ErrorInfo; anything else (out of
  // memory) goes on as it is.
  try {
    throw;
  } catch (const ErrorInfo& error) {
    std::string description = error.Description() + notMovedBack;
    for (const std::string& path : unremoved_) {
      description += "\n" + NotRemovedText(path);
    }
    throw error.WithDescription(description);
  }
}

FileCommit::~FileCommit() = default;

template <typename Body>
void FileCommit::Naming(const std::string& path, Body&& body) const {
  if (source_ == FailureSource::OutputPath) {
    NamingFailures(path, body);
  } else {
    body();
  }
}

StagedFile& FileCommit::Add(const std::string& path, WhenTaken whenTaken,
                            const std::string& backupPath) {
  Naming(path, [&] {
    if (whenTaken == WhenTaken::KeepBackup) {
      RefuseBackupAsItself(path, backupPath);
    }
    // No two files of one run under one name, as a name cut to the limit
    // could make them.
    const auto taken = [&](const std::string& name) {
      return std::any_of(outputs_.begin(), outputs_.end(), [&](const auto& earlier) {
        return SameName(name, earlier->path) ||
               (!earlier->backupPath.empty() && SameName(name, earlier->backupPath));
      });
    };
    for (const std::string* name : {&path, &backupPath}) {
      if (!name->empty() && taken(*name)) {
        throw ErrorInfo(platform_errors::kPathFileAccessError, *name,
                        "Is the name of two files of this run; give the files other names.");
      }
    }
    const FileState there = QueryName(path);
    if (whenTaken == WhenTaken::Refuse && there.kind != FileKind::Missing) {
      if (there.kind == FileKind::Folder || there.kind == FileKind::Other) {
        RaiseNotOrdinaryFile(there.kind, path); // a device, say: nothing to name a file after
      }
      native::Raise(native::kAlreadyExists);
    }
    bool backupWasFree = false;
    if (whenTaken == WhenTaken::KeepBackup && there.kind != FileKind::Missing) {
      const FileState backup = QueryName(backupPath);
      RefuseUnlessOrdinary(backup, backupPath);
      backupWasFree = backup.kind == FileKind::Missing;
    }
    outputs_.push_back(std::make_unique<Output>(path, whenTaken, backupPath, unremoved_));
    outputs_.back()->pathWasFree = there.kind == FileKind::Missing;
    outputs_.back()->backupWasFree = backupWasFree;
  });
  return outputs_.back()->file;
}

void FileCommit::MakeBackup(const Output& output, const FileState& current, Undo& undo) {
  const FileState backup = QueryName(output.backupPath);
  if (output.backupWasFree && backup.kind != FileKind::Missing) {
    RaiseTaken(output.backupPath);
  }
  RefuseUnlessOrdinary(backup, output.backupPath);
  if (backup.kind == FileKind::Ordinary && backup.identity == current.identity) {
    return; // a second name of the file already: it holds what it should
  }
  std::unique_ptr<TemporaryName> oldBackup;
  if (backup.kind == FileKind::Ordinary) {
    oldBackup = Kept(output.backupPath);
  }
  TemporaryName link;
  link.ReportTo(&unremoved_);
  SecondNameBeside(output.path, link);
  if (oldBackup) {
    Rename(link.Path(), output.backupPath);
  } else if (RenameIfFree(link.Path(), output.backupPath)) {
    std::string firstName = link.Path();
    if (!link.Remove()) {
      undo.Left(std::move(firstName)); // a second name of the file at path: nothing is lost
    }
  }
  link.Keep();
  if (oldBackup) {
    undo.Replaced(output.backupPath, std::move(oldBackup));
  } else {
    undo.Named(output.backupPath); // a second name of the file at path: nothing is lost
  }
}

void FileCommit::Install(Output& output, bool laterOutputs, Undo& undo,
                         const std::function<void()>& settle) {
  const std::string& temporary = output.file.temporary_->Path();
  const FileState current = QueryName(output.path);
  if (current.kind != FileKind::Missing &&
      (output.whenTaken == WhenTaken::Refuse || output.pathWasFree)) {
    RaiseTaken(output.path); // it appeared while the run worked
  }
  if (current.kind == FileKind::Missing) {
    // Also refused if something takes the name between the look and here.
    if (RenameIfFree(temporary, output.path)) {
      std::string firstName = temporary;
      if (!output.file.temporary_->Remove()) {
        undo.Left(std::move(firstName)); // a second name of the new file: nothing is lost
      }
    }
    output.file.temporary_->Keep();
    undo.Named(output.path);
    return;
  }
  RefuseUnlessOrdinary(current, output.path);
  if (output.whenTaken == WhenTaken::KeepBackup) {
    MakeBackup(output, current, undo);
    settle();
  }
  // The file replaced is needed again only if a later output fails.
  std::unique_ptr<TemporaryName> kept = laterOutputs ? Kept(output.path) : nullptr;
  Rename(temporary, output.path);
  output.file.temporary_->Keep();
  if (kept) {
    undo.Replaced(output.path, std::move(kept));
  }
}

LeftFiles FileCommit::Commit(const std::function<void()>& write) {
  try {
    if (write) {
      write();
    }
    // Every new file is on the disk before any takes its name.
    for (const auto& output : outputs_) {
      Naming(output->path, [&] { output->file.FinishWriting(); });
    }
  } catch (...) {
    RaiseAbandoned();
  }
  const TerminationSignalsDeferred deferred;
  // Each folder once, opened before the renames to be flushed after them;
  // a failure there names the first output in it.
  std::vector<std::pair<const std::string*, std::unique_ptr<native::FolderSync>>> syncs;
  try {
    std::vector<std::string> folders;
    for (const auto& output : outputs_) {
      std::string folder = native::FolderOf(output->path);
      if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
        Naming(output->path, [&] {
          syncs.emplace_back(&output->path, std::make_unique<native::FolderSync>(folder));
        });
        folders.push_back(std::move(folder));
      }
    }
  } catch (...) {
    RaiseAbandoned();
  }
  // The renames last across a power cut once their folders are flushed;
  // without a flush between two of them, a file system that keeps no order
  // could keep the later one only.
  const auto settle = [&] {
    for (const auto& folder : syncs) {
      Naming(*folder.first, [&] { folder.second->Flush(); });
    }
  };
  Undo undo(outputs_.size());
  try {
    for (std::size_t i = 0; i < outputs_.size(); ++i) {
      const bool laterOutputs = i + 1 < outputs_.size();
      Naming(outputs_[i]->path, [&] { Install(*outputs_[i], laterOutputs, undo, settle); });
      if (laterOutputs) {
        settle();
      }
    }
  } catch (...) {
    const bool renamed = !undo.Empty();
    const std::string notMovedBack = undo.Run(unremoved_);
    if (renamed) { // the names put back last across a power cut too
      for (const auto& folder : syncs) {
        try {
          folder.second->Flush();
        } catch (...) { // NOLINT(bugprone-empty-catch): the first failure is the one told
        }
      }
    }
    RaiseAbandoned(notMovedBack);
  }
  LeftFiles left = undo.Forget();
  settle();
  return left;
}

std::string PreviousFileMovedText(const std::string& path, const std::string& now) {
  return "The previous " + path + " could not be put back: it is now at " + now + ".";
}

std::string NotRemovedText(const std::string& path) {
  return "This run's file " + path + " could not be removed; delete it.";
}

} // namespace tamblor
