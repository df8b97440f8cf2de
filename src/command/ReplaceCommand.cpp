/*
 * Carries out replace. The picture is converted first, outside the lock. Then, under the sprite
 * file's folder lock, the file is read, the new sprite's health bar is settled against the other
 * hidden units, the record is swapped in, and the file is written with its backup. RunReplace
 * turns every error into a box.
 */
#include "command/ReplaceCommand.h"

#include "command/BackupPolicy.h"
#include "command/BmpName.h"
#include "command/LeftFilesNote.h"
#include "command/MaskLookup.h"
#include "errors/ErrorInfo.h"
#include "errors/ErrorNumbers.h"
#include "files/FileSystem.h"
#include "sheet/CellEncoding.h"
#include "sheet/SheetGrid.h"
#include "sheet/SheetText.h"
#include "sheet/UnitPicture.h"
#include "spritefile/SpriteFileReader.h"
#include "spritefile/SpriteFileWriter.h"

#include <algorithm>
#include <map>
#include <vector>

namespace tamblor {

namespace {

bool IsIconHeight(std::int32_t height) {
  return std::find(kIconHeights.begin(), kIconHeights.end(), height) != kIconHeights.end();
}

// "unit 12" or "units 0-8, 12": ascending, each run of two or more as a range.
std::string UnitsText(const std::vector<int>& units) {
  std::string text = units.size() == 1 ? "unit " : "units ";
  // Each pass takes one run of consecutive numbers starting at first. For {0,1,2,5,7,8} the passes
  // give "0-2", "5" and "7-8", so the text is "units 0-2, 5, 7-8". The input must already be
  // ascending.
  for (std::size_t first = 0; first < units.size();) {
    std::size_t last = first;
    while (last + 1 < units.size() && units[last + 1] == units[last] + 1) {
      ++last;
    }
    if (first > 0) {
      text += ", ";
    }
    text += std::to_string(units[first]);
    if (last > first) {
      text += '-';
      text += std::to_string(units[last]);
    }
    first = last + 1;
  }
  return text;
}

// The map gives the groups in ascending height order. For unit 4 at 112, with others {80: [5], 96:
// [2, 7]}, the text reads "unit 5 is hidden at 80, units 2, 7 at 96". Every grouped height that is
// an icon height is offered.
[[noreturn]] void RefuseHeight(int index, std::int16_t iconHeight, std::int32_t ownHeight,
                               const std::map<std::int32_t, std::vector<int>>& othersByHeight) {
  std::string text = "The health bar of unit " + std::to_string(index) +
                     " cannot be hidden at icon height " + std::to_string(iconHeight) + ": ";
  std::vector<std::int32_t> workable;
  bool firstGroup = true;
  for (const auto& [height, units] : othersByHeight) {
    text += firstGroup ? UnitsText(units) + (units.size() == 1 ? " is" : " are") + " hidden at "
                       : ", " + UnitsText(units) + " at ";
    text += std::to_string(height);
    firstGroup = false;
    if (IsIconHeight(height)) {
      workable.push_back(height);
    }
  }
  // Its own height is one the file already has, so keeping it works too.
  if (ownHeight > kCellSize && IsIconHeight(ownHeight) && !othersByHeight.contains(ownHeight)) {
    workable.push_back(ownHeight);
    // Sorted again, because the unit's own height may fall between heights already collected in
    // map order.
    std::sort(workable.begin(), workable.end());
  }
  text += ", and all hidden units of a sprite file must share one height. ";
  // When no icon height is left to offer, the only way out is to show the bar.
  text += workable.empty() ? std::string("Show its health bar instead.")
                           : "Hide it at " + HeightsText(workable) + ", or show it.";
  throw ErrorInfo(errors::kHiddenHeightsDisagree, kNoFile, text);
}

CommandOutcome ConvertAndReplace(const std::string& spritePath, int index,
                                 const std::string& picturePath, std::optional<bool> hide,
                                 std::optional<std::int16_t> iconHeight, CommandDialogs& dialogs) {
  // Checked first, so a name without ".bmp" fails as 518 before the picture or its mask is opened.
  CheckBmpName(picturePath);
  // Shown for now: how its health bar comes out depends on the file.
  SpriteRecord record =
      ConvertUnitPicture(picturePath, ProbeMask(picturePath), false, kDefaultIconHeight);
  // Stays at its defaults (shown, kDefaultIconHeight) when index is out of range; ReplaceSprite
  // then refuses before it is used.
  HealthBar healthBar;

  // Every failure from here on names the sprite file.
  const BackupWrite written = NamingFailures(spritePath, [&] {
    // From the read of the sprite file to the last rename, no other run
    // works in its folder, so no change made in between is lost.
    const FolderLock lock(spritePath);
    // Read only once the lock is held, so the bytes written back keep every other record as it is
    // now.
    SpriteFile spriteFile = ReadSpriteFile(spritePath);
    // Without this check, SettleHealthBar's at() would throw std::out_of_range instead of the 515
    // that ReplaceSprite raises.
    if (index >= 0 && static_cast<std::size_t>(index) < spriteFile.sprites.size()) {
      healthBar = SettleHealthBar(spriteFile, index, hide, iconHeight);
      if (healthBar.hidden) {
        ApplyHiddenHealthBar(record, healthBar.iconHeight);
      }
    } // else ReplaceSprite refuses the index
    try {
      ReplaceSprite(spriteFile, index, std::move(record));
    } catch (const ErrorInfo& error) {
      // ReplaceSprite's refusal is raised again with spritePath as its source.
      throw error.WithSource(spritePath);
    }
    // Serialized before WriteWithBackup, so a failure here leaves the file and its backup
    // untouched.
    const std::vector<std::byte> bytes = SerializeSpriteFile(spriteFile);
    return WriteWithBackup(
        spritePath, [&](StagedFile& file) { file.Write(bytes); }, dialogs,
        FailureSource::OutputPath);
  });
  if (written.outcome == CommandOutcome::Succeeded) {
    dialogs.ShowMessage(
        MessageIcon::Information,
        WithLeftFilesNote(ReplaceSuccessText(spritePath, index, healthBar), written.leftFiles));
  }
  return written.outcome;
}

} // namespace

HealthBar SettleHealthBar(const SpriteFile& spriteFile, int index, std::optional<bool> hide,
                          std::optional<std::int16_t> iconHeight) {
  // at() throws for an index outside the file instead of reading past its end. A sprite taller
  // than kCellSize has its bar hidden.
  const std::int32_t ownHeight = spriteFile.sprites.at(static_cast<std::size_t>(index)).height;
  const bool ownHidden = ownHeight > kCellSize;
  std::map<std::int32_t, std::vector<int>> othersByHeight; // the other hidden units
  std::optional<std::int32_t> firstOtherIconHeight;
  // Groups the other hidden units by height and keeps the first, by index, whose height is an icon
  // height. With units 2 and 7 hidden at 96 and unit 5 at 80, othersByHeight is {80: [5], 96: [2,
  // 7]}.
  for (std::size_t k = 0; k < spriteFile.sprites.size(); ++k) {
    const std::int32_t height = spriteFile.sprites[k].height;
    if (k == static_cast<std::size_t>(index) || height <= kCellSize) {
      continue;
    }
    othersByHeight[height].push_back(static_cast<int>(k));
    if (!firstOtherIconHeight && IsIconHeight(height)) {
      firstOtherIconHeight = height;
    }
  }

  HealthBar healthBar;
  healthBar.hidden = hide.value_or(ownHidden);
  // A hidden own height that is not in kIconHeights is passed over here.
  if (iconHeight) {
    healthBar.iconHeight = *iconHeight;
  } else if (ownHidden && IsIconHeight(ownHeight)) {
    healthBar.iconHeight = static_cast<std::int16_t>(ownHeight);
  } else if (firstOtherIconHeight) {
    healthBar.iconHeight = static_cast<std::int16_t>(*firstOtherIconHeight);
  }
  // A shown bar has no height to agree on, so nothing is refused.
  if (!healthBar.hidden) {
    return healthBar;
  }
  // With others at {96}, choosing 96 agrees; with others at {80, 96}, no choice agrees.
  const bool agrees = othersByHeight.empty() ||
                      (othersByHeight.size() == 1 && othersByHeight.contains(healthBar.iconHeight));
  // A file whose hidden units already disagree may keep a height it has.
  const bool fileHasIt = othersByHeight.contains(healthBar.iconHeight) ||
                         (ownHidden && ownHeight == healthBar.iconHeight);
  // With others at {80, 96}, choosing 96 passes through fileHasIt. Choosing 112 passes only when
  // the replaced sprite was itself hidden at 112.
  if (!agrees && !fileHasIt) {
    RefuseHeight(index, healthBar.iconHeight, ownHeight, othersByHeight);
  }
  return healthBar;
}

std::string ReplaceSuccessText(const std::string& spritePath, int index,
                               const HealthBar& healthBar) {
  // The cell position is added only for an index below kSpriteCount.
  std::string text = "Unit " + std::to_string(index);
  if (index >= 0 && index < kSpriteCount) { // where it sits on a units sheet
    text += " (cell row " + std::to_string(CellRowOf(index)) + ", column " +
            std::to_string(CellColumnOf(index)) + ")";
  }
  text += " of " + spritePath + " replaced successfully!\n";
  text += healthBar.hidden ? "Its health bar is hidden (unit icon height " +
                                 std::to_string(healthBar.iconHeight) + ")."
                           : std::string("Its health bar is shown.");
  return text;
}

CommandOutcome RunReplace(const std::string& spritePath, int index, const std::string& picturePath,
                          std::optional<bool> hide, std::optional<std::int16_t> iconHeight,
                          CommandDialogs& dialogs) {
  // RunShowingErrors turns anything ConvertAndReplace raises into the error box and Failed, so
  // nothing escapes.
  return RunShowingErrors(dialogs, [&] {
    return ConvertAndReplace(spritePath, index, picturePath, hide, iconHeight, dialogs);
  });
}

} // namespace tamblor
