/*
 * Checks a bitmap reader's outcome with its own independent model. Judge reads the size, pixel
 * offset, width, height and bit count straight from the file's bytes, and works out which refusals
 * the rules allow and where the pixel rows lie. CheckBitmapOutcome runs Judge, then sends an image
 * to CheckImage, which compares its header and each stored row with the bytes. It sends an error
 * to CheckRefusal, which matches source, number and text against the allowed refusals.
 * ReadBitmapOutcome turns ReadBitmap's result, or the ErrorInfo it throws, into one value for this
 * check. An empty string means the outcome fits; any other string describes the mismatch.
 */
#include "support/BitmapOutcome.h"
#include "errors/ErrorNumbers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tamblor::test {

namespace {

// Read byte by byte here on purpose, not with files/LittleEndian.h: this is
// an independent model of the reader.
std::int64_t Int32At(std::span<const std::byte> file, std::size_t position) {
  // Built lowest byte first and then reinterpreted as int32, so FF FF FF FF gives -1 rather than
  // 4,294,967,295.
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    bits |= std::to_integer<std::uint32_t>(file[position + i]) << (8U * i);
  }
  return static_cast<std::int32_t>(bits);
}

std::int64_t Int16At(std::span<const std::byte> file, std::size_t position) {
  return static_cast<std::int16_t>(std::to_integer<std::uint16_t>(file[position]) |
                                   (std::to_integer<std::uint16_t>(file[position + 1]) << 8U));
}

// The header fields that decide the outcome, read straight from the bytes.
struct Fields {
  std::int64_t size = 0;
  std::int64_t offBits = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::int64_t bitCount = 0;
};

// Which answers the rules allow. The order in which a reader applies the
// dimension and bit count checks is its own: either answer is right when
// both are broken.
struct Verdict {
  bool invalid = false;      // 513 is a right answer
  bool notTrueColor = false; // 514 is a right answer
  // Set only when Judge gets past the dimension check.
  std::uint64_t rowsStart = 0;
  std::uint64_t stride = 0;

  [[nodiscard]] bool Accepted() const { return !invalid && !notTrueColor; }
};

// fields is filled only when the file reaches the header size; otherwise it keeps its zeros.
Verdict Judge(std::span<const std::byte> file, Fields& fields) {
  Verdict verdict;
  if (file.size() < kBitmapHeaderSize) {
    verdict.invalid = true;
    return verdict;
  }
  fields = {.size = Int32At(file, 2),
            .offBits = Int32At(file, 10),
            .width = Int32At(file, 18),
            .height = Int32At(file, 22),
            .bitCount = Int16At(file, 28)};
  if (file[0] != std::byte{'B'} || file[1] != std::byte{'M'} ||
      fields.size != static_cast<std::int64_t>(file.size())) {
    verdict.invalid = true; // checked before anything else
    return verdict;
  }
  // Set before the dimension check, so a file broken in both ways leaves either answer allowed.
  verdict.notTrueColor = fields.bitCount != 24;
  if (!IsBitmapDimension(fields.width) || !IsBitmapDimension(fields.height)) {
    verdict.invalid = true;
    return verdict;
  }
  // An offBits below the header size, including a negative one, is raised to the header size.
  verdict.rowsStart = static_cast<std::uint64_t>(
      std::max(fields.offBits, static_cast<std::int64_t>(kBitmapHeaderSize)));
  // Three bytes per pixel, rounded up to a multiple of 4: width 5 gives 15, stride 16.
  verdict.stride = (3 * static_cast<std::uint64_t>(fields.width) + 3) / 4 * 4;
  const std::uint64_t needed = verdict.stride * static_cast<std::uint64_t>(fields.height);
  // rowsStart is compared first so that file.size() - rowsStart cannot wrap around as unsigned.
  if (verdict.rowsStart > file.size() || file.size() - verdict.rowsStart < needed) {
    verdict.invalid = true;
  }
  return verdict;
}

std::string CheckImage(std::span<const std::byte> file, const Fields& fields,
                       const Verdict& verdict, const BitmapImage& image) {
  if (!verdict.Accepted()) {
    return "read, although the rules refuse it";
  }
  const BitmapHeader& header = image.header;
  // The reader's header must report exactly the values read here from the bytes.
  if (header.FileSize() != fields.size || header.PixelsOffset() != fields.offBits ||
      header.Width() != fields.width || header.Height() != fields.height ||
      header.BitCount() != fields.bitCount) {
    return "header fields differ from the file's bytes";
  }
  if (image.grid.Width() != header.Width() || image.grid.Height() != header.Height()) {
    return "grid of " + std::to_string(image.grid.Width()) + " x " +
           std::to_string(image.grid.Height()) + " for a header of " +
           std::to_string(header.Width()) + " x " + std::to_string(header.Height());
  }
  for (std::int32_t row = 0; row < image.grid.Height(); ++row) {
    const auto pixels = std::as_bytes(image.grid.Row(row));
    // Inside the file, as an accepted verdict says, so within size_t.
    const auto position = static_cast<std::size_t>(
        verdict.rowsStart + verdict.stride * static_cast<std::uint64_t>(row));
    // Only the row's pixel bytes are compared, not the padding up to stride; grid row 0 is matched
    // with the first row stored at rowsStart.
    if (std::memcmp(pixels.data(), file.data() + position, pixels.size()) != 0) {
      return "stored row " + std::to_string(row) + " differs from the file's bytes at " +
             std::to_string(position);
    }
  }
  return "";
}

std::string CheckRefusal(const std::string& path, const Verdict& verdict, const ErrorInfo& error) {
  // A refusal must name the file's path as its source.
  if (error.Source() != path) {
    return "refused with source \"" + error.Source() + "\", not the path";
  }
  std::string answer = "#"; // built by appending: GCC 12 warns falsely about "#" + ...
  answer += std::to_string(error.Number()) + " \"" + error.Description() + "\"";
  if (verdict.Accepted()) {
    return "refused with " + answer + ", although the rules read it";
  }
  // Number and exact description must both match a rule that the verdict marks as broken.
  const bool right = (verdict.invalid && error.Number() == errors::kInvalidBitmap &&
                      error.Description() == "Invalid bitmap file") ||
                     (verdict.notTrueColor && error.Number() == errors::kNotTrueColor &&
                      error.Description() == "Not a true color bitmap");
  return right ? "" : "refused with " + answer + ", which no broken rule gives";
}

} // namespace

BitmapOutcome ReadBitmapOutcome(const std::string& path) {
  try {
    return ReadBitmap(path);
  } catch (const ErrorInfo& error) {
    // The thrown error becomes the outcome instead of propagating to the caller.
    return error;
  }
}

std::string CheckBitmapOutcome(std::span<const std::byte> file, const std::string& path,
                               const BitmapOutcome& outcome) {
  Fields fields;
  const Verdict verdict = Judge(file, fields);
  if (const auto* image = std::get_if<BitmapImage>(&outcome)) {
    return CheckImage(file, fields, verdict, *image);
  }
  return CheckRefusal(path, verdict, std::get<ErrorInfo>(outcome));
}

} // namespace tamblor::test
