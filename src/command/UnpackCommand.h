#pragma once

// The unpack command: a sprite file turned back into a units sheet and its
// mask, written beside each other for convert to read.

#include "errors/ErrorInfo.h"
#include "files/FileCommit.h"
#include "sheet/GenerateSpriteFile.h"
#include "sheet/UnpackSpriteFile.h"

#include <string>
#include <vector>

namespace tamblor {

// What was done at the mask's name.
enum class UnpackedMask {
  None,      // no pixel has the mask flag and nothing is at the name
  Written,   // the mask of the pixels with the mask flag
  MarksNone, // no pixel has the flag: with force, a mask that marks nothing
             // replaced the file there, which convert would read
};

struct UnpackOutcome {
  // Why a sheet cannot hold the sprites, in sprite order; nothing written.
  std::vector<UnpackProblem> problems;
  // Without force, every name already taken (58, the name as source);
  // nothing written.
  std::vector<ErrorInfo> refusals;
  // The rest holds once both lists are empty.
  std::string maskPath; // MaskPathFor(unitsPath)
  UnpackedMask mask = UnpackedMask::None;
  GenerationOptions options; // what converts the sheet back into the sprite file
  LeftFiles leftFiles;       // what the commit could not remove

  [[nodiscard]] bool Written() const { return problems.empty() && refusals.empty(); }
};

// The descriptions of two refusals: a file at the mask's name when no mask
// is needed (58), a name that is the sprite file itself (75).
inline constexpr const char* kUnneededMaskText =
    "No pixel of the sprite file has the mask flag, but convert would read this file as the "
    "sheet's mask. Remove it, or give --force to replace it with a mask that marks nothing.";
inline constexpr const char* kSheetIsInputText =
    "Is the sprite file being unpacked; choose another name for the sheet";
// The description of 75 for the mask's name when pixels have the mask flag
// but the name is longer than any file's can be.
inline constexpr const char* kMaskNameTooLongText =
    "The sprite file has masked pixels, so the sheet needs a mask under this name, which is too "
    "long for a file name. Choose a shorter name for the sheet.";

// Turns the sprite file at spritePath back into a units sheet at unitsPath
// and, when some pixel has the mask flag, its mask at MaskPathFor(unitsPath),
// under a lock of their folder. Without force nothing already at either name
// is replaced: both are looked at before either is written (every taken name
// a refusal), and each is given its name only while the name is free. A file
// at the mask's name when no mask is needed is refused too (convert would
// read it), or with force replaced by a mask that marks nothing. Both files
// are named together, once both are on the disk. Raises 518 for a sheet name
// without .bmp, the sprite file's errors (515 when it is damaged), 75 when
// either name is the sprite file itself or when a mask is needed and its
// name is too long for a file (kMaskNameTooLongText), and the file layer's
// errors naming the file concerned. Writes nothing unless both lists of the outcome are
// empty, but for the rare file that takes the mask's name while the sheet is
// being written.
UnpackOutcome UnpackToSheet(const std::string& spritePath, const std::string& unitsPath,
                            bool force);

} // namespace tamblor
