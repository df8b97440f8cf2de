#pragma once

// The convert command: from a units path and the options to a new
// "Static.spr" beside the sheet, with the backup of an older one, and the
// command's messages. The window and the command line share it; each shows
// the messages its own way through CommandDialogs.

#include "files/ErrorInfo.h"
#include "files/FileSystem.h"
#include "sheet/GenerateSpriteFile.h"

#include <functional>
#include <string>
#include <string_view>

namespace tamblor {

class StagedFile;

enum class BackupAnswer { Yes, No, Cancel };
enum class MessageIcon { Information, Warning };

// The command's message boxes, all modal and titled with the program title.
class CommandDialogs {
public:
  virtual ~CommandDialogs() = default;

  // The backup question: Yes replaces the old backup, No keeps it (and the
  // current "Static.spr" is overwritten), Cancel stops the command.
  virtual BackupAnswer AskBackup(const std::string& text) = 0;
  // The aborted and success boxes (Information) and the error box (Warning).
  virtual void ShowMessage(MessageIcon icon, const std::string& text) = 0;
  // The error box of a command that failed: by default ShowMessage with
  // Warning and error's MessageText. A front end that says more about some
  // errors (the command line's hint) overrides it.
  virtual void ShowError(const ErrorInfo& error) {
    ShowMessage(MessageIcon::Warning, error.MessageText());
  }

  // Called with false before the command starts and with true on every way
  // out, before an error box. A window locks its controls here.
  virtual void SetControlsEnabled(bool /*enabled*/) {}
};

enum class CommandOutcome { Succeeded, Aborted, Failed };

// What became of a file that had the output's name when the new one was
// written.
enum class EarlierFile {
  None,        // there was none
  Backup,      // it is now the backup, outputPath + kBackupSuffix
  Overwritten, // replaced after No to the backup question; the old backup kept
};

inline constexpr const char* kAbortedText = "Sprite file creation aborted!";
inline constexpr const char* kSuccessText =
    "Static sprite file creation successful!\nIt's located in the same folder as the units bitmap.";
inline constexpr const char* kOutputFileName = "Static.spr";
inline constexpr const char* kBackupSuffix = ".bak";
inline constexpr const char* kMaskSuffix = "_mask.bmp";   // in place of the sheet's ".bmp"
inline constexpr std::string_view kBmpExtension = ".bmp"; // a sheet's name ends so, any case

// Whether text ends in ending, ASCII letters matched in either case.
bool EndsWithAnyCase(std::string_view text, std::string_view ending);

// "Static.spr" in the folder part of unitsPath (up to its last '/').
std::string OutputPathFor(const std::string& unitsPath);
// unitsPath less its last four characters (".bmp"), then kMaskSuffix.
std::string MaskPathFor(const std::string& unitsPath);
// What has the mask's name maskPath (QueryName): Missing also when the name
// is longer than any file's can be (NameBeyondLimit), which a sheet's name
// at the limit gives. Raises as QueryName.
FileState QueryMaskName(const std::string& maskPath);
// Raises 518 with unitsPath as source unless it ends in ".bmp", any letter case.
void CheckBmpName(const std::string& unitsPath);
// MaskPathFor(unitsPath) when a mask file may be there; empty when the file
// system says nothing is (53), or when the name is longer than any file's
// can be (NameBeyondLimit). A symbolic link that leads nowhere has the name
// of a mask the user meant: raises 53 with the mask's path as source, the
// system's text, then kDanglingMaskText. Any other failure is left for the
// reading of the mask to report.
std::string ProbeMask(const std::string& unitsPath);
inline constexpr const char* kDanglingMaskText =
    " (the mask's name is a symbolic link that leads nowhere: restore the file it leads to, or "
    "remove the link to go on without a mask)";
// The backup question's text for backupPath.
std::string BackupQuestionText(const std::string& backupPath);
// "mask: NAME" (maskPath's name) for the mask a convert read, "no mask"
// when maskPath is empty.
std::string MaskUsedText(const std::string& maskPath);
// The success box of a convert: kSuccessText, then a line that says where
// the new file went (outputPath in full), which mask was read (maskPath's
// name; empty: none) and what became of the earlier file (its backup,
// backupPath, by name).
std::string ConvertSuccessText(const std::string& outputPath, const std::string& maskPath,
                               EarlierFile earlier, const std::string& backupPath);

// Runs body, the work of one command, with the controls disabled, and
// returns its outcome. Whatever body raises is shown in the error box
// (ShownFailure) after the controls are enabled again, and gives Failed:
// nothing escapes.
CommandOutcome RunShowingErrors(CommandDialogs& dialogs,
                                const std::function<CommandOutcome()>& body);

// Writes into file, which must be empty, the sprite file of the sheet at
// unitsPath with the mask at maskPath (empty: none), as GenerateSpriteFile
// makes it: each sprite is written out by WriteSpriteFile as soon as it is
// encoded. Raises as they do.
void WriteConvertedSheet(StagedFile& file, const std::string& unitsPath,
                         const std::string& maskPath, const GenerationOptions& options);

// Runs the whole command on unitsPath (taken exactly as given) and shows its
// messages through dialogs. Nothing escapes: a failure is shown in the error
// box and reported as Failed. "Static.spr" and its backup change only once
// the new file is complete and on the disk.
CommandOutcome RunGeneration(const std::string& unitsPath, const GenerationOptions& options,
                             CommandDialogs& dialogs);

} // namespace tamblor
