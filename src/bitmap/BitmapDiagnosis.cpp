/*
 * Works out, from a file's first kDiagnosisBytes bytes and its length alone, a sentence saying why
 * the file is not the bottom-up 24-bit bitmap the tool reads, and sorts files by format for a
 * command that rewrites pictures. DiagnoseBitmapBytes runs its checks in a fixed order: an empty
 * file, a foreign signature, no "BM", an unknown or OS/2 info header, then a short header. It then
 * hands a complete header to DiagnoseHeader, which checks depth, row order, dimensions, the
 * expected size and the lengths. The first check that applies gives the text. The path-taking
 * functions all go through ReadFileStart and BitmapHeader::Decode, so no pixel is ever read, and
 * every hint that asks for the picture to be saved again ends in Save24BitText.
 */
#include "bitmap/BitmapDiagnosis.h"

#include "errors/ErrorInfo.h"
#include "files/FileSystem.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <vector>

namespace tamblor {

namespace {

// Shared by KnownFormat and PictureFormatOf, so that both recognise a PNG file by the same bytes.
constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1A\n";

// Span indexing is unchecked, so every caller makes sure that i lies within head first.
std::uint8_t ByteAt(std::span<const std::byte> head, std::size_t i) {
  return std::to_integer<std::uint8_t>(head[i]);
}

// False when head is too short to hold the mark at offset, so a file shorter than a signature
// never matches it. Each char of mark is compared as an unsigned char, so the high bytes in a mark
// match stored bytes above 0x7F.
bool StartsWith(std::span<const std::byte> head, std::size_t offset, std::string_view mark) {
  if (head.size() < offset + mark.size()) {
    return false;
  }
  for (std::size_t i = 0; i < mark.size(); ++i) {
    if (ByteAt(head, offset + i) != static_cast<unsigned char>(mark[i])) {
      return false;
    }
  }
  return true;
}

// The info header's size, when the header holds it.
std::optional<std::int32_t> InfoSize(const BitmapHeader& header) {
  // A head of fewer than 18 bytes lacks this field. Returning nullopt lets callers tell a size
  // that was not read from a stored size of 0.
  if (!header.Holds(BitmapField::InfoSize)) {
    return std::nullopt;
  }
  return header.InfoSize();
}

// The sizes that the kinds of bitmap info header have: OS/2 1.x, 2.x (short
// and full), Windows 3 (40), its bit-field and alpha variants, 4 and 5.
bool IsKnownInfoSize(std::int32_t size) {
  static constexpr std::array<std::int32_t, 8> kSizes = {12, 16, 40, 52, 56, 64, 108, 124};
  return std::find(kSizes.begin(), kSizes.end(), size) != kSizes.end();
}

// The bits per pixel a bitmap may have (48 and 64 are rare, but written).
bool IsKnownBitCount(std::int16_t bits) {
  static constexpr std::array<std::int16_t, 9> kCounts = {1, 2, 4, 8, 16, 24, 32, 48, 64};
  return std::find(kCounts.begin(), kCounts.end(), bits) != kCounts.end();
}

std::string SizeText(std::int64_t width, std::int64_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// What the signature at the start of head says the file is; empty when it
// is none that is known.
std::string_view KnownFormat(std::span<const std::byte> head) {
  struct Signature {
    std::size_t offset;
    std::string_view mark;
    std::string_view name;
  };
  using namespace std::string_view_literals;
  // The first matching entry wins. An entry at offset 4 needs head to hold at least offset plus
  // the mark's length bytes, for example 12 bytes for the eight-character AVIF mark.
  static constexpr std::array kSignatures = {
      Signature{0, kPngSignature, "a PNG picture"sv},
      Signature{0, "\xFF\xD8\xFF"sv, "a JPEG picture"sv},
      Signature{0, "GIF87a"sv, "a GIF picture"sv},
      Signature{0, "GIF89a"sv, "a GIF picture"sv},
      Signature{0, "II*\0"sv, "a TIFF picture"sv},
      Signature{0, "MM\0*"sv, "a TIFF picture"sv},
      Signature{8, "WEBP"sv, "a WebP picture"sv}, // after "RIFF" and a length
      Signature{4, "ftypavif"sv, "an AVIF picture"sv},
      Signature{4, "ftypheic"sv, "a HEIC picture"sv},
      Signature{4, "ftypmif1"sv, "a HEIC picture"sv},
      Signature{0, "qoif"sv, "a QOI picture"sv},
      Signature{0, "8BPS"sv, "a Photoshop document"sv},
      Signature{0, "gimp xcf"sv, "a GIMP document (.xcf)"sv},
      Signature{0, "DDS "sv, "a DDS texture"sv},
      Signature{0, "\0\0\1\0"sv, "a Windows icon (.ico)"sv},
      Signature{0, "%PDF-"sv, "a PDF document"sv},
      Signature{0, "PK\3\4"sv, "a ZIP archive"sv},
  };
  for (const Signature& signature : kSignatures) {
    // The WebP mark at offset 8 counts only when the file also starts with "RIFF", because other
    // RIFF containers keep other marks there. No other entry needs a second check.
    if (StartsWith(head, signature.offset, signature.mark) &&
        (signature.offset != 8 || StartsWith(head, 0, "RIFF"))) {
      return signature.name;
    }
  }
  return {};
}

// The length of the UTF-8 sequence that lead starts; 0 for a byte that
// starts none.
std::size_t Utf8SequenceLength(std::uint8_t lead) {
  // Leads from 0x80 to 0xC1 (continuation bytes and overlong two-byte starts) and from 0xF5 upward
  // give 0, which makes LooksLikeText answer no.
  if (lead >= 0xC2 && lead <= 0xDF) {
    return 2;
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    return 4;
  }
  return 0;
}

// Whether head reads as text: a byte-order mark, or only printable ASCII,
// white space and well-formed UTF-8 (a sequence cut at head's end counts).
bool LooksLikeText(std::span<const std::byte> head) {
  // A UTF-8 or UTF-16 byte-order mark settles it by itself. UTF-16 text would otherwise fail on
  // its zero bytes below.
  if (StartsWith(head, 0, "\xEF\xBB\xBF") || StartsWith(head, 0, "\xFF\xFE") ||
      StartsWith(head, 0, "\xFE\xFF")) {
    return true;
  }
  for (std::size_t i = 0; i < head.size();) {
    const std::uint8_t c = ByteAt(head, i);
    if (c < 0x80) {
      const bool whiteSpace = c == '\t' || c == '\n' || c == '\f' || c == '\r';
      // Any control character other than tab, line feed, form feed and carriage return, or DEL,
      // marks binary data. For example, "BM" followed by a 0 byte fails here.
      if ((c < 0x20 && !whiteSpace) || c == 0x7F) {
        return false;
      }
      ++i;
      continue;
    }
    const std::size_t length = Utf8SequenceLength(c);
    if (length == 0) {
      return false;
    }
    // Only the continuation bytes that lie within head are checked, so a sequence cut at head's
    // end passes. In that case i then jumps past head's end and the loop stops.
    for (std::size_t k = 1; k < length && i + k < head.size(); ++k) {
      if ((ByteAt(head, i + k) & 0xC0U) != 0x80U) {
        return false;
      }
    }
    i += length;
  }
  return true;
}

// The first printable ASCII characters of head's first line, to quote.
std::string TextStart(std::span<const std::byte> head) {
  constexpr std::size_t kQuoted = 24;
  std::string text;
  // Stops at the first byte outside printable ASCII, so a line break or a non-ASCII character ends
  // the quote. The quote is empty when the file starts with a byte-order mark.
  for (std::size_t i = 0; i < head.size() && text.size() < kQuoted; ++i) {
    const std::uint8_t c = ByteAt(head, i);
    if (c < 0x20 || c > 0x7E) {
      break;
    }
    text += static_cast<char>(c);
  }
  return text;
}

std::string HexStart(std::span<const std::byte> head) {
  std::string text;
  // Writes up to the first four bytes as upper-case two-digit hex separated by spaces, for example
  // "00 01" for a two-byte file. The 4-char buffer holds two digits and the terminator.
  for (std::size_t i = 0; i < std::min<std::size_t>(head.size(), 4); ++i) {
    std::array<char, 4> digits{};
    std::snprintf(digits.data(), digits.size(), "%02X", static_cast<unsigned>(ByteAt(head, i)));
    text += (i == 0 ? "" : " ");
    text += digits.data();
  }
  return text;
}

constexpr std::string_view kGimpText =
    "GIMP: File > Export As, .bmp, \"24 bits\" under Advanced Options";
// Not every build names every editor (Save24BitText).
[[maybe_unused]] constexpr std::string_view kPaintText = "Paint: Save as type \"24-bit Bitmap\"";
constexpr std::string_view kImageMagickArguments = " in.png -type truecolor BMP3:units.bmp";

// Gives both command spellings with the same arguments. The Windows build never calls it, hence
// the attribute.
[[maybe_unused]] std::string ImageMagickText() {
  return "ImageMagick 6: convert" + std::string(kImageMagickArguments) + ", ImageMagick 7: magick" +
         std::string(kImageMagickArguments);
}

std::string SaveAgainText() {
  return "save it as a 24-bit .bmp (" + Save24BitText() + ")";
}

std::string TextHint(std::span<const std::byte> head) {
  const std::string start = TextStart(head);
  return "the file holds text" + (start.empty() ? "" : " (it starts \"" + start + "\")") +
         ", not a picture: name a picture saved as a 24-bit .bmp (" + Save24BitText() + ")";
}

// The hint for a file whose head looks like no bitmap's header after its
// "BM": what it is (text), or that the header is damaged; never figures
// read from it.
std::string NoBitmapHeaderText(std::span<const std::byte> head) {
  // A text file that happens to start with "BM" is reported as text, not as a damaged header.
  if (LooksLikeText(head)) {
    return TextHint(head);
  }
  return "the file starts with \"BM\", as a bitmap does, but the rest of its header is no "
         "bitmap's: the header is damaged, or the file is no bitmap; " +
         SaveAgainText();
}

// Called only with a known count other than 24. Counts without a note, such as 2, are given bare.
std::string BitsText(std::int32_t bits) {
  std::string text =
      "the bitmap has " + std::to_string(bits) + (bits == 1 ? " bit per pixel" : " bits per pixel");
  switch (bits) {
  case 1:
  case 4:
  case 8:
    text += " (colours from a palette)";
    break;
  case 16:
    text += " (high colour)";
    break;
  case 32:
    text += " (colours and an alpha channel, as editors save a picture with transparency)";
    break;
  case 48:
  case 64:
    text += " (16 bits per channel)";
    break;
  default:
    break;
  }
  return text + "; Tamblor reads only 24-bit bitmaps: " + SaveAgainText();
}

// With exact set, both sides must be equal: 64 x 63 fails against 64 x 64. Otherwise each side
// must reach the minimum: 300 x 100 fits against 200 x 100, but 199 x 100 does not.
std::optional<std::string> DiagnoseSize(std::int32_t width, std::int32_t height,
                                        const ExpectedPicture& expected) {
  const bool fits = expected.exact ? width == expected.width && height == expected.height
                                   : width >= expected.width && height >= expected.height;
  if (fits) {
    return std::nullopt;
  }
  std::string text = "the picture is " + SizeText(width, height) + " pixels; " +
                     std::string(expected.name) +
                     (expected.exact ? " must be exactly " : " needs at least ") +
                     SizeText(expected.width, expected.height);
  text += expected.exact ? ": scale or crop it to that size (GIMP: Image > Scale Image or "
                           "Image > Canvas Size)"
                         : ": enlarge its canvas (GIMP: Image > Canvas Size)";
  return text;
}

// The checks of the header of a file that starts with "BM" and holds at
// least the 54-byte header, whose first bytes are head.
std::optional<std::string> DiagnoseHeader(std::span<const std::byte> head,
                                          const BitmapHeader& header, std::uint64_t fileLength,
                                          const std::optional<ExpectedPicture>& expected) {
  const std::int32_t fileSize = header.FileSize();
  const std::int32_t offBits = header.PixelsOffset();
  const std::int32_t width = header.Width();
  const std::int32_t height = header.Height();
  const std::int16_t bits = header.BitCount();
  // A plane count other than 1, or an unknown depth, means the bytes after "BM" are no bitmap
  // header, so no figures are quoted from them.
  if (header.Planes() != 1 || !IsKnownBitCount(bits)) {
    return NoBitmapHeaderText(head);
  }
  if (bits != 24) {
    return BitsText(bits);
  }
  // Checked before the dimension limits, because a negative height would otherwise be reported as
  // out of range.
  if (height < 0) {
    return "the bitmap stores its rows top-down (its height is " + std::to_string(height) +
           "); Tamblor reads only the usual bottom-up bitmaps, as picture editors save them: " +
           SaveAgainText();
  }
  if (!IsBitmapDimension(width) || !IsBitmapDimension(height)) {
    return "the header gives a picture of " + SizeText(width, height) +
           " pixels, outside the 1 to " + std::to_string(kMaxBitmapDimension) +
           " a bitmap may have: the header is damaged; " + SaveAgainText();
  }
  // Comes before the length checks, so a picture that is both too small and cut short gets the
  // size hint.
  if (expected) {
    if (auto sizeHint = DiagnoseSize(width, height, *expected)) {
      return sizeHint;
    }
  }
  constexpr auto kLongestBitmap =
      static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
  // The file-size field reads as a signed 32-bit number, so it can never match a longer file.
  // Testing length first keeps the mismatch below from being blamed on the header.
  if (fileLength > kLongestBitmap) { // bfSize cannot give the length
    return "the file is " + std::to_string(fileLength) + " bytes long, more than the " +
           std::to_string(kLongestBitmap) +
           " a bitmap's header can give: save a smaller picture, as a 24-bit .bmp";
  }
  // A stored size above 2^31 − 1 reads as negative and is quoted as its unsigned value. Only a
  // positive, larger size counts as cut short. For example, a header of 3126 with a 2000-byte file
  // is cut short, while the same header with a 4000-byte file has bytes added.
  if (fileSize < 0 || static_cast<std::uint64_t>(fileSize) != fileLength) {
    const std::string lengths = "the header says the file is " +
                                std::to_string(static_cast<std::uint32_t>(fileSize)) +
                                " bytes long, but it is " + std::to_string(fileLength);
    if (fileSize > 0 && static_cast<std::uint64_t>(fileSize) > fileLength) {
      return lengths +
             ": it was cut short, as by an unfinished copy or download; copy it again, "
             "or " +
             SaveAgainText();
    }
    return lengths + ": the header is wrong or bytes were added at its end; " + SaveAgainText();
  }
  // A pixel offset below 54, or a negative one, is taken as 54, the end of the header.
  const std::uint64_t rowsStart =
      std::max<std::uint64_t>(kBitmapHeaderSize, static_cast<std::uint64_t>(std::max(offBits, 0)));
  // Computed in 64 bits, so 32768 x 32768 pixels cannot overflow. Each row holds 3 bytes per pixel
  // plus RowPadding(width).
  const std::uint64_t rowBytes =
      3 * static_cast<std::uint64_t>(width) + static_cast<std::uint64_t>(RowPadding(width));
  const std::uint64_t pixelBytes = rowBytes * static_cast<std::uint64_t>(height);
  // Tested first so that the subtraction below can never wrap below zero.
  if (rowsStart > fileLength) {
    return "the header says the pixels start at byte " + std::to_string(rowsStart) +
           ", beyond the file's end (" + std::to_string(fileLength) +
           " bytes): the header is damaged; " + SaveAgainText();
  }
  if (fileLength - rowsStart < pixelBytes) {
    return "a " + SizeText(width, height) + " 24-bit picture needs " + std::to_string(pixelBytes) +
           " bytes of pixels from byte " + std::to_string(rowsStart) + ", but the file holds " +
           std::to_string(fileLength - rowsStart) + ": it is cut short or its header is wrong; " +
           SaveAgainText();
  }
  return std::nullopt;
}

// A file's first bytes (at most kDiagnosisBytes) and its length.
struct FileStart {
  std::vector<std::byte> head;
  std::uint64_t length = 0;
};

// Only ErrorInfo is caught, so std::bad_alloc from the resize passes through. Reading at most
// kDiagnosisBytes keeps a huge file's cost to its header.
std::optional<FileStart> ReadFileStart(const std::string& path) {
  try {
    InputFile file(path);
    FileStart start;
    start.length = file.Length();
    // A file shorter than the header gives a shorter head, which Decode and every check accept.
    start.head.resize(
        static_cast<std::size_t>(std::min<std::uint64_t>(start.length, kDiagnosisBytes)));
    file.Read(start.head);
    return start;
  } catch (const ErrorInfo&) {
    return std::nullopt; // the error shown already says why it cannot be read
  }
}

} // namespace

// The platform macros choose which editors' instructions are joined. The Emscripten build gets all
// three.
std::string Save24BitText() {
  const std::string gimp(kGimpText);
#if defined(_WIN32)
  return gimp + "; " + std::string(kPaintText);
#elif defined(__EMSCRIPTEN__)
  return gimp + "; " + std::string(kPaintText) + "; " + ImageMagickText();
#else
  return gimp + "; " + ImageMagickText();
#endif
}

std::optional<std::string> DiagnoseBitmapBytes(std::span<const std::byte> head,
                                               std::uint64_t fileLength,
                                               const std::optional<ExpectedPicture>& expected) {
  // Cut to kDiagnosisBytes so that a longer span passed in is not looked at past the header.
  // Decode accepts an empty span, so decoding before the length test is harmless.
  head = head.first(std::min<std::size_t>(head.size(), kDiagnosisBytes));
  const BitmapHeader header = BitmapHeader::Decode(head);
  // First, because an empty head matches no signature and would otherwise be blamed on a missing
  // "BM".
  if (fileLength == 0) {
    return "the file is empty (0 bytes): nothing was saved into it; " + SaveAgainText();
  }
  // Tested before "BM", so a renamed picture is named as the format its bytes show.
  if (const std::string_view format = KnownFormat(head); !format.empty()) {
    return "the file is " + std::string(format) +
           ", not a bitmap, whatever its name says (renaming does not convert a picture): open "
           "it in a picture editor and " +
           SaveAgainText();
  }
  if (!header.HasSignature()) {
    if (LooksLikeText(head)) {
      return TextHint(head);
    }
    return "the file does not start with \"BM\", as every bitmap does (it starts with the bytes " +
           HexStart(head) + "): it is no .bmp picture; " + SaveAgainText();
  }
  const std::optional<std::int32_t> infoSize = InfoSize(header);
  // Judged only when the header holds the field. A head of 14 to 17 bytes goes on to the
  // short-file test.
  if (infoSize && !IsKnownInfoSize(*infoSize)) {
    return NoBitmapHeaderText(head);
  }
  // An optional compares unequal to a number when empty, so an unread size never counts as OS/2.
  if (infoSize == kBitmapCoreHeaderSize) {
    return "this is an OS/2 bitmap (a 12-byte header); Tamblor reads only Windows bitmaps (a "
           "40-byte header or longer): " +
           SaveAgainText();
  }
  // fileLength and head are checked separately: a file can be long enough while the head passed in
  // still lacks some of the 54 bytes.
  if (fileLength < kBitmapHeaderSize || !header.Complete()) {
    return "the file is only " + std::to_string(fileLength) +
           " bytes long, less than the 54-byte header of a bitmap: it was cut short; " +
           SaveAgainText();
  }
  return DiagnoseHeader(head, header, fileLength, expected);
}

std::optional<std::string> DiagnoseBitmapFile(const std::string& path,
                                              const std::optional<ExpectedPicture>& expected) {
  const std::optional<FileStart> start = ReadFileStart(path);
  if (!start) {
    return std::nullopt;
  }
  return DiagnoseBitmapBytes(start->head, start->length, expected);
}

// The length is not used, and PNG is recognised by its signature before any header field is read.
PictureFormat PictureFormatOf(std::span<const std::byte> head) {
  if (StartsWith(head, 0, kPngSignature)) {
    return PictureFormat::Png;
  }
  const BitmapHeader header = BitmapHeader::Decode(head);
  const std::optional<std::int32_t> infoSize = InfoSize(header);
  if (!header.HasSignature() || !infoSize || !IsKnownInfoSize(*infoSize)) {
    return PictureFormat::Unknown;
  }
  // An OS/2 header counts as another bitmap once head holds its bit count, 26 bytes in all. The
  // count's value is not checked.
  if (*infoSize == kBitmapCoreHeaderSize) {
    return header.Holds(BitmapField::CoreBitCount) ? PictureFormat::OtherBitmap
                                                   : PictureFormat::Unknown;
  }
  // Planes lies before BitCount, so holding BitCount means Planes was read and did not default to
  // 0.
  if (!header.Holds(BitmapField::BitCount) || header.Planes() != 1) {
    return PictureFormat::Unknown;
  }
  // Depths the diagnosis knows but this switch lacks (2, 48, 64) come out Unknown. A top-down
  // 24-bit picture counts as OtherBitmap rather than Bitmap24.
  switch (header.BitCount()) {
  case 24:
    return header.Height() < 0 ? PictureFormat::OtherBitmap : PictureFormat::Bitmap24;
  case 1:
  case 4:
  case 8:
  case 16:
  case 32:
    return PictureFormat::OtherBitmap;
  default:
    return PictureFormat::Unknown;
  }
}

PictureFormat PictureFileFormat(const std::string& path) {
  const std::optional<FileStart> start = ReadFileStart(path);
  return start ? PictureFormatOf(start->head) : PictureFormat::Unknown;
}

std::optional<PictureSize> ReadPictureSize(const std::string& path) {
  const std::optional<FileStart> start = ReadFileStart(path);
  if (!start) {
    return std::nullopt;
  }
  const BitmapHeader header = BitmapHeader::Decode(start->head);
  // 26 bytes hold a Windows header's width and height, and the whole of an
  // OS/2 header.
  if (!header.HasSignature() || !header.Holds(BitmapField::Height)) {
    return std::nullopt;
  }
  // InfoSize lies before Height, so it is held here. OS/2 sizes are unsigned 16-bit numbers, so
  // they are never negative.
  if (header.InfoSize() == kBitmapCoreHeaderSize) { // 16-bit width and height
    return PictureSize{header.CoreWidth(), header.CoreHeight()};
  }
  // Info sizes from 13 to 39, such as the 16-byte one, give no size. Any larger size keeps width
  // and height in the Windows places.
  if (header.InfoSize() < kBitmapInfoHeaderSize) {
    return std::nullopt;
  }
  return PictureSize{header.Width(), header.Height()};
}

// The two sizes are not compared here; the text always says the mask differs from its picture.
std::optional<std::string> DiagnoseMaskSize(const std::string& picturePath,
                                            const std::string& maskPath) {
  const std::optional<PictureSize> mask = ReadPictureSize(maskPath);
  if (!mask) {
    return std::nullopt;
  }
  const std::string maskText = "the mask is " + SizeText(mask->width, mask->height) + " pixels";
  const std::optional<PictureSize> picture =
      picturePath.empty() ? std::nullopt : ReadPictureSize(picturePath);
  if (!picture) {
    return maskText + ", not its picture's size; save the mask again at the picture's size";
  }
  const std::string pictureSize = SizeText(picture->width, picture->height);
  return maskText + ", its picture " + pictureSize + ": save the mask again at " + pictureSize;
}

} // namespace tamblor
