/*
 * Checks a requested picture size and allocates a zero-filled RGBA buffer for it. A refused size
 * raises the program's unreadable-picture error, with a reason appended, before any memory is
 * taken.
 */
#include "bitmap/RgbaPicture.h"

#include "bitmap/Bitmap.h"
#include "errors/ErrorInfo.h"
#include "errors/ErrorNumbers.h"

namespace tamblor {

// The reason is appended to kUnreadablePictureText, so every refusal reads as one sentence, and
// kNoFile is passed as the error's file.
void RaiseUnreadablePicture(const std::string& reason) {
  throw ErrorInfo(errors::kUnreadablePicture, kNoFile, kUnreadablePictureText + reason);
}

void CheckPictureSize(std::int64_t width, std::int64_t height) {
  if (!IsBitmapDimension(width) || !IsBitmapDimension(height)) {
    RaiseUnreadablePicture("it is " + std::to_string(width) + " x " + std::to_string(height) +
                           " pixels; each side must be 1 to " +
                           std::to_string(kMaxBitmapDimension) + ".");
  }
  // Both sides passed IsBitmapDimension, so the casts keep their values. For example, 8192 × 8193
  // = 67,117,056 exceeds 2^26 = 67,108,864 and is refused.
  const auto pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  if (pixels > kMaxPicturePixels) {
    RaiseUnreadablePicture("it is " + std::to_string(width) + " x " + std::to_string(height) +
                           " pixels, more than the " + std::to_string(kMaxPicturePixels) +
                           " pixels a picture may have.");
  }
}

RgbaPicture AllocatePicture(std::int64_t width, std::int64_t height) {
  // The check runs first so that an oversized request raises before resize tries to allocate it.
  CheckPictureSize(width, height);
  const auto pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  RgbaPicture picture;
  picture.width = static_cast<std::int32_t>(width);
  picture.height = static_cast<std::int32_t>(height);
  // Each pixel takes four bytes, value-initialised to zero, so a 10 × 3 picture gets 120 bytes.
  picture.rgba.resize(static_cast<std::size_t>(4 * pixels)); // at most 2^28
  return picture;
}

} // namespace tamblor
