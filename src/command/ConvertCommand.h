#pragma once

// The convert command: from a units path and the options to a new
// "Static.spr" beside the sheet, with the backup of an older one, and the
// command's messages. The window and the command line share it; each shows
// the messages its own way through CommandDialogs.

#include "command/CommandDialogs.h"
#include "sheet/GenerateSpriteFile.h"

#include <string>

namespace tamblor {

class StagedFile;

// What became of a file that had the output's name when the new one was
// written.
enum class EarlierFile {
  None,        // there was none
  Backup,      // it is now the backup, outputPath + kBackupSuffix
  Overwritten, // replaced after No to the backup question; the old backup kept
};

inline constexpr const char* kSuccessText =
    "Static sprite file creation successful!\nIt's located in the same folder as the units bitmap.";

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
