#include "command/ReplaceCommand.h"

#include "command/BackupPolicy.h"
#include "files/ErrorInfo.h"
#include "files/FileSystem.h"
#include "sheet/SheetGrid.h"
#include "sheet/UnitPicture.h"
#include "spritefile/SpriteFileReader.h"
#include "spritefile/SpriteFileWriter.h"

namespace tamblor {

namespace {

CommandOutcome ConvertAndReplace(const std::string& spritePath, int index,
                                 const std::string& picturePath, bool hideHealthBar,
                                 std::int16_t iconHeight, CommandDialogs& dialogs) {
  CheckBmpName(picturePath);
  SpriteRecord record =
      ConvertUnitPicture(picturePath, ProbeMask(picturePath), hideHealthBar, iconHeight);

  // Every failure from here on names the sprite file.
  const CommandOutcome outcome = NamingFailures(spritePath, [&] {
    // From the read of the sprite file to the last rename, no other run
    // works in its folder, so no change made in between is lost.
    const FolderLock lock(spritePath);
    SpriteFile spriteFile = ReadSpriteFile(spritePath);
    try {
      ReplaceSprite(spriteFile, index, std::move(record));
    } catch (const ErrorInfo& error) {
      throw error.WithSource(spritePath);
    }
    const std::vector<std::byte> bytes = SerializeSpriteFile(spriteFile);
    return WriteWithBackup(
        spritePath, [&](StagedFile& file) { file.Write(bytes); }, dialogs,
        FailureSource::OutputPath);
  });
  if (outcome == CommandOutcome::Succeeded) {
    dialogs.ShowMessage(MessageIcon::Information, ReplaceSuccessText(spritePath, index));
  }
  return outcome;
}

} // namespace

std::string ReplaceSuccessText(const std::string& spritePath, int index) {
  std::string sprite = "Sprite " + std::to_string(index);
  if (index >= 0 && index < kSpriteCount) { // where it sits on a units sheet
    sprite += " (row " + std::to_string(CellRowOf(index)) + ", column " +
              std::to_string(CellColumnOf(index)) + ")";
  }
  return sprite + " of " + spritePath + " replaced successfully!";
}

CommandOutcome RunReplace(const std::string& spritePath, int index, const std::string& picturePath,
                          bool hideHealthBar, std::int16_t iconHeight, CommandDialogs& dialogs) {
  return RunShowingErrors(dialogs, [&] {
    return ConvertAndReplace(spritePath, index, picturePath, hideHealthBar, iconHeight, dialogs);
  });
}

} // namespace tamblor
