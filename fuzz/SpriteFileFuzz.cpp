// Parses any bytes as a sprite file and, when they pass, inspects and
// previews the model: all three meet whatever a file on disk holds.

#include "errors/ErrorInfo.h"
#include "errors/ErrorNumbers.h"
#include "sheet/SpritePreview.h"
#include "spritefile/SpriteFileInspection.h"
#include "spritefile/SpriteFileReader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tamblor::SpriteFile file;
  try {
    file = tamblor::ParseSpriteFile(std::as_bytes(std::span(data, size)), "fuzz.spr");
  } catch (const tamblor::ErrorInfo& error) {
    if (error.Number() != tamblor::errors::kInvalidSpriteFile || error.Source() != "fuzz.spr") {
      std::abort();
    }
    return 0;
  }
  (void)tamblor::InspectSpriteFile(file);
  (void)tamblor::RenderPreview(file, {.scale = 1, .showMask = (size % 2) == 0});
  return 0;
}
