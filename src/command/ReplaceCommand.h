#pragma once

// The replace command: one unit's 64 × 64 picture, with its mask when there
// is one, put into an existing sprite file in place of one unit's sprite,
// with the backup of the file as it was. The command line and the page run
// it; it shows its messages through CommandDialogs, as the convert command
// does.

#include "command/CommandDialogs.h"
#include "sheet/GenerateSpriteFile.h"
#include "spritefile/SpriteFile.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tamblor {

// How the new picture's health bar comes out.
struct HealthBar {
  bool hidden = false;
  std::int16_t iconHeight = kDefaultIconHeight; // the sprite's height when hidden
};

// Settles the health bar of the picture that replaces unit index of
// spriteFile (which must hold it); each choice left empty keeps what the
// file has. Hidden when hide says so or, left empty, when the replaced
// sprite is taller than 64 lines (its bar is hidden). The icon height is
// iconHeight, or the replaced sprite's own when it is hidden at one of
// kIconHeights, or that of the first other unit hidden at one, or
// kDefaultIconHeight. All hidden units of a file share one height (convert
// writes them so, unpack requires it), so a hidden bar whose height differs
// from another hidden unit's is refused; in a file whose hidden units
// already disagree, a height the file already has is taken, as it makes the
// file no worse. Raises ErrorInfo kHiddenHeightsDisagree from the program
// title, naming the units hidden at each height and what would work.
HealthBar SettleHealthBar(const SpriteFile& spriteFile, int index, std::optional<bool> hide,
                          std::optional<std::int16_t> iconHeight);

// The success box's text: which unit of which file was replaced, and how its
// health bar came out.
std::string ReplaceSuccessText(const std::string& spritePath, int index,
                               const HealthBar& healthBar);

// Converts the picture at picturePath (a ".bmp"; its mask, if any, named as
// a sheet's mask is: MaskPathFor) as sheet cell index would be, its health
// bar as SettleHealthBar makes of hide and iconHeight (one of kIconHeights),
// and writes the sprite file at spritePath with that record at index, every
// other record as it was. The file as it was becomes spritePath + ".bak" by
// the convert command's rules and question. Returns Succeeded after the
// success box, Aborted after Cancel (the aborted box), Failed after the
// error box: 518 for a picture name without ".bmp", the picture's and the
// mask's errors (ConvertUnitPicture), 515 for a damaged sprite file or one
// without a record at index, 520 for a hidden health bar whose height would
// disagree with the file's other hidden units (both naming the sprite
// file), the file layer's. Nothing escapes, and on every way out but
// success no file changes.
CommandOutcome RunReplace(const std::string& spritePath, int index, const std::string& picturePath,
                          std::optional<bool> hide, std::optional<std::int16_t> iconHeight,
                          CommandDialogs& dialogs);

} // namespace tamblor
