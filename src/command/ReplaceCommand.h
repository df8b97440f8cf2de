#pragma once

// The replace command: one unit's 64 × 64 picture, with its mask when there
// is one, put into an existing sprite file in place of one sprite, with the
// backup of the file as it was. The command line runs it; it shows its
// messages through CommandDialogs, as the convert command does.

#include "command/ConvertCommand.h"

#include <cstdint>
#include <string>

namespace tamblor {

// The success box's text: which sprite of which file was replaced.
std::string ReplaceSuccessText(const std::string& spritePath, int index);

// Converts the picture at picturePath (a ".bmp"; its mask, if any, named as
// a sheet's mask is: MaskPathFor) as sheet cell index would be, with its
// health bar hidden when hideHealthBar (iconHeight: one of kIconHeights), and
// writes the sprite file at spritePath with that record at index, every
// other record as it was. The file as it was becomes spritePath + ".bak" by
// the convert command's rules and question. Returns Succeeded after the
// success box, Aborted after Cancel (the aborted box), Failed after the error
// box: 518 for a picture name without ".bmp", the picture's and the mask's
// errors (ConvertUnitPicture), 515 for a damaged sprite file or one without
// a record at index, the file layer's. Nothing escapes, and on every way
// out but success no file changes.
CommandOutcome RunReplace(const std::string& spritePath, int index, const std::string& picturePath,
                          bool hideHealthBar, std::int16_t iconHeight, CommandDialogs& dialogs);

} // namespace tamblor
