#pragma once

// The preview command: the sprites of a sprite file drawn as a units sheet
// into a picture file. The front end brings the picture's encoder, so that
// the command needs no image library.

#include "files/FileCommit.h"
#include "sheet/SpritePreview.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tamblor {

inline constexpr const char* kPreviewIsInputText =
    "Is the sprite file being drawn; choose another name for the picture";

// The bytes of the picture file of image with every pixel drawn scale ×
// scale times.
using PictureEncoder = std::function<std::vector<std::byte>(const RgbImage& image, int scale)>;

// What was written.
struct PreviewOutcome {
  std::int32_t width = 0; // the picture's size, in pixels
  std::int32_t height = 0;
  LeftFiles leftFiles; // what the commit could not remove
};

// Draws the sprite file at spritePath (RenderPreview at scale 1, with
// options.showMask), has encode enlarge it options.scale times into the
// file's bytes, and writes them at outputPath through one FileCommit under a
// lock of its folder. Something already at outputPath is refused (58), or
// with force an ordinary file there is replaced all or nothing, keeping its
// permission bits; a folder, device, pipe or link is refused (75), and so is
// the sprite file itself (kPreviewIsInputText), force or not. Raises the
// sprite file's errors, encode's, and the file layer's naming outputPath.
PreviewOutcome WritePreview(const std::string& spritePath, const std::string& outputPath,
                            const PreviewOptions& options, bool force,
                            const PictureEncoder& encode);

} // namespace tamblor
