/*
 * Decodes a bitmap file held in memory into a picture of red, green, blue and alpha bytes per
 * pixel. ReadLayout checks the file and info headers, the compression, the bit depth, the colour
 * masks, the palette and the extent of the rows before any picture is allocated. DecodeBitmapFile
 * then walks the stored rows, maps each to its picture row, and hands it to DecodeRow. DecodeRow
 * converts each pixel by palette lookup, by direct bytes, or through the Channel masks. Failures
 * go through RaiseUnreadablePicture with a reason for the user.
 */
#include "bitmap/BitmapDecoder.h"

#include "bitmap/BitmapHeader.h"
#include "files/LittleEndian.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace tamblor {

namespace {

constexpr std::size_t kFileHeaderSize = kBitmapFileHeaderSize;
constexpr std::uint32_t kCoreHeaderSize = kBitmapCoreHeaderSize;
constexpr std::uint32_t kInfoHeaderSize = kBitmapInfoHeaderSize;
// Info header sizes accepted; ReadLayout refuses any other size before reading fields that lie
// beyond the first 40 bytes.
constexpr std::array<std::uint32_t, 6> kKnownHeaderSizes{
    kCoreHeaderSize, kInfoHeaderSize, 52, 56, 108, 124};

// biCompression values.
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiJpeg = 4;
constexpr std::uint32_t kBiPng = 5;
constexpr std::uint32_t kBiAlphaBitfields = 6;

// Where the masks of a header of 52 bytes or more lie, from the header's start.
constexpr std::size_t kHeaderMasksAt = 40;

// Little-endian value at offset at of bytes; every caller first checks that bytes reaches that
// far.
std::uint16_t U16(std::span<const std::byte> bytes, std::size_t at) {
  return LoadU16LE(bytes.subspan(at).first<2>());
}
std::uint32_t U32(std::span<const std::byte> bytes, std::size_t at) {
  return LoadU32LE(bytes.subspan(at).first<4>());
}

[[noreturn]] void RaiseCutShort() {
  RaiseUnreadablePicture("the bitmap file is cut short.");
}

// One colour channel of a 16- or 32-bit pixel: the bits mask selects.
class Channel {
public:
  Channel() = default;
  // shift_ is the position of the lowest set bit and bits_ the count of set bits. For example,
  // 0x03E0 gives shift 5 and 5 bits, and 0x03E0 >> 5 is 0x1F, so the mask is accepted. 0x0A gives
  // shift 1 and 2 bits, and 0x0A >> 1 is 5, not 3, so it is refused. The 32-bit case avoids
  // shifting 1U by 32.
  explicit Channel(std::uint32_t mask)
      : mask_(mask), shift_(mask == 0 ? 0 : std::countr_zero(mask)), bits_(std::popcount(mask)) {
    if (mask != 0 && (mask >> shift_) != (bits_ == 32 ? ~0U : (1U << bits_) - 1U)) {
      RaiseUnreadablePicture("its colour bit fields are not runs of adjacent bits.");
    }
  }

  [[nodiscard]] bool Present() const { return bits_ != 0; }

  // The channel's value in pixel, on 0 to 255: the high 8 bits of a wider
  // field, a narrower one scaled to the full range.
  [[nodiscard]] std::uint8_t Of(std::uint32_t pixel) const {
    if (bits_ == 0) {
      return 0;
    }
    const std::uint32_t value = (pixel & mask_) >> shift_;
    // A 10-bit value of 1023 becomes 1023 >> 2 = 255.
    if (bits_ >= 8) {
      return static_cast<std::uint8_t>(value >> (bits_ - 8));
    }
    // Scales with rounding to nearest. For a 5-bit field, 31 gives (7905 + 15) / 31 = 255 and 16
    // gives 4095 / 31 = 132.
    const std::uint32_t top = (1U << bits_) - 1U;
    return static_cast<std::uint8_t>((value * 255U + top / 2U) / top);
  }

private:
  std::uint32_t mask_ = 0;
  int shift_ = 0;
  int bits_ = 0;
};

struct Masks {
  Channel red;
  Channel green;
  Channel blue;
  Channel alpha;
};

// What the headers say, once checked.
struct Layout {
  std::int64_t width = 0;
  std::int64_t height = 0; // positive
  bool topDown = false;
  std::uint32_t bitsPerPixel = 0;
  Masks masks;                       // 16 and 32 bits
  std::vector<std::uint8_t> palette; // 1 to 8 bits: red, green, blue per entry
  // File offset of stored row 0, and the bytes per stored row including the padding to a multiple
  // of 4.
  std::uint64_t rowsStart = 0;
  std::uint64_t rowBytes = 0;
};

void RefuseCompression(std::uint32_t compression) {
  if (compression == kBiRle8 || compression == kBiRle4) {
    RaiseUnreadablePicture("it is run-length compressed (RLE); save it uncompressed.");
  }
  if (compression == kBiJpeg || compression == kBiPng) {
    RaiseUnreadablePicture("it holds a JPEG or PNG picture inside the bitmap; save it as a "
                           "plain bitmap or as a PNG.");
  }
  // Only plain RGB, BI_BITFIELDS and BI_ALPHABITFIELDS get past here.
  if (compression != kBiRgb && compression != kBiBitfields && compression != kBiAlphaBitfields) {
    RaiseUnreadablePicture("its compression " + std::to_string(compression) +
                           " is of no kind "
                           "known.");
  }
}

// The masks of a bit-field picture: in the header when it has room for
// them, otherwise right after it.
Masks BitfieldMasks(std::span<const std::byte> bytes, std::uint32_t headerSize,
                    std::uint32_t compression) {
  // A header of 52 or more bytes holds the masks at offset 40 of itself. A 40-byte header is
  // followed by them, so with BI_BITFIELDS they start at 14 + 40 = 54 and need 12 bytes. The alpha
  // mask is read only for alpha bit fields or a header of at least 56 bytes.
  const bool withAlpha = compression == kBiAlphaBitfields || headerSize >= 56;
  std::size_t at = kFileHeaderSize + (headerSize >= 52 ? kHeaderMasksAt : headerSize);
  if (bytes.size() < at + (withAlpha ? 16 : 12)) {
    RaiseCutShort();
  }
  Masks masks{Channel(U32(bytes, at)), Channel(U32(bytes, at + 4)), Channel(U32(bytes, at + 8)),
              withAlpha ? Channel(U32(bytes, at + 12)) : Channel()};
  return masks;
}

Masks DefaultMasks(std::uint32_t bitsPerPixel) {
  // Without bit fields, 16 bits means five bits each for red, green and blue with no alpha. 32
  // bits means one byte each, with alpha in the top byte.
  if (bitsPerPixel == 16) {
    return {Channel(0x7C00), Channel(0x03E0), Channel(0x001F), Channel()};
  }
  return {Channel(0xFF0000), Channel(0xFF00), Channel(0xFF), Channel(0xFF000000)};
}

Layout ReadLayout(std::span<const std::byte> bytes) {
  // Enough for the file header plus the 4-byte info header size, which decides how much more must
  // be present.
  if (bytes.size() < kFileHeaderSize + 4) {
    RaiseCutShort();
  }
  if (!LooksLikeBitmapFile(bytes)) {
    RaiseUnreadablePicture("a bitmap file starts with \"BM\".");
  }
  const BitmapHeader header = BitmapHeader::Decode(bytes);
  const auto headerSize = static_cast<std::uint32_t>(header.InfoSize());
  if (std::find(kKnownHeaderSizes.begin(), kKnownHeaderSizes.end(), headerSize) ==
      kKnownHeaderSizes.end()) {
    RaiseUnreadablePicture("its header of " + std::to_string(headerSize) +
                           " bytes is of no kind known.");
  }
  if (bytes.size() < kFileHeaderSize + headerSize) {
    RaiseCutShort();
  }
  const std::size_t h = kFileHeaderSize;
  const bool core = headerSize == kCoreHeaderSize;
  // Each field read here lies within the header that bytes holds, as
  // checked above.
  Layout layout;
  std::uint32_t compression = kBiRgb;
  std::uint32_t coloursUsed = 0;
  if (core) {
    layout.width = header.CoreWidth();
    layout.height = header.CoreHeight();
    layout.bitsPerPixel = header.CoreBitCount();
  } else {
    layout.width = header.Width();
    const std::int32_t height = header.Height();
    layout.topDown = height < 0;
    // Negative height means the rows are stored top-down. The negation is done in 64 bits so that
    // the lowest int32 value cannot overflow.
    layout.height = height < 0 ? -std::int64_t{height} : height;
    layout.bitsPerPixel = static_cast<std::uint16_t>(header.BitCount());
    compression = header.Compression();
    coloursUsed = header.ColoursUsed();
  }
  RefuseCompression(compression);
  const std::uint32_t bits = layout.bitsPerPixel;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    RaiseUnreadablePicture("its header gives " + std::to_string(bits) +
                           " bits per pixel; a bitmap has 1, 4, 8, 16, 24 or 32.");
  }
  const bool bitfields = compression != kBiRgb;
  if (bitfields && bits != 16 && bits != 32) {
    RaiseUnreadablePicture("it has colour bit fields at " + std::to_string(bits) +
                           " bits per pixel; they go with 16 or 32 bits only.");
  }
  CheckPictureSize(layout.width, layout.height);
  std::size_t tableStart = h + headerSize;
  if (bits == 16 || bits == 32) {
    layout.masks = bitfields ? BitfieldMasks(bytes, headerSize, compression) : DefaultMasks(bits);
    // Only a 40-byte header has its masks after it, so whatever follows, the rows when the offset
    // is 0, starts past them.
    if (bitfields && headerSize == kInfoHeaderSize) {
      tableStart += compression == kBiAlphaBitfields ? 16 : 12;
    }
  }
  if (bits <= 8) {
    // A colours-used count of 0 means the full palette, e.g. 16 entries at 4 bits. The count can
    // claim more than a palette holds, hence the limit.
    const std::size_t entries = coloursUsed == 0 ? std::size_t{1} << bits : coloursUsed;
    if (entries > 256) {
      RaiseUnreadablePicture("its palette has " + std::to_string(entries) +
                             " colours; a palette has at most 256.");
    }
    const std::size_t entrySize = core ? 3 : 4; // blue, green, red (and a byte unused)
    if (bytes.size() < tableStart + entries * entrySize) {
      RaiseCutShort();
    }
    // Stored as red, green, blue, reordered from the file's blue, green, red.
    layout.palette.reserve(3 * entries);
    for (std::size_t i = 0; i < entries; ++i) {
      const std::size_t at = tableStart + i * entrySize;
      layout.palette.push_back(std::to_integer<std::uint8_t>(bytes[at + 2]));
      layout.palette.push_back(std::to_integer<std::uint8_t>(bytes[at + 1]));
      layout.palette.push_back(std::to_integer<std::uint8_t>(bytes[at]));
    }
    tableStart += entries * entrySize;
  }
  // Some writers leave the rows' offset 0; then they follow the tables.
  const auto offBits = static_cast<std::uint32_t>(header.PixelsOffset());
  // Example: a 40-byte header with 256 four-byte entries and offset 0 gives rows starting at 14 +
  // 40 + 1024 = 1078.
  layout.rowsStart = offBits != 0 ? offBits : tableStart;
  // At most 32,768 × 32 bits a row and 32,768 rows: no overflow in 64 bits.
  layout.rowBytes = (static_cast<std::uint64_t>(layout.width) * bits + 31U) / 32U * 4U;
  const std::uint64_t rowsNeeded = layout.rowBytes * static_cast<std::uint64_t>(layout.height);
  // Tests the start first so the subtraction cannot wrap. The check also lets DecodeBitmapFile
  // slice every row without further checks.
  if (layout.rowsStart > bytes.size() || bytes.size() - layout.rowsStart < rowsNeeded) {
    RaiseCutShort();
  }
  return layout;
}

// The red, green and blue of palette entry index, which must be in it.
void PaletteColour(const Layout& layout, std::uint32_t index, std::uint8_t* out) {
  const std::size_t at = 3 * static_cast<std::size_t>(index);
  // A pixel index can exceed a palette shortened by colours-used, so it is checked per pixel
  // rather than assumed.
  if (at >= layout.palette.size()) {
    RaiseUnreadablePicture("a pixel has colour number " + std::to_string(index) +
                           ", beyond its palette of " + std::to_string(layout.palette.size() / 3) +
                           " colours.");
  }
  out[0] = layout.palette[at];
  out[1] = layout.palette[at + 1];
  out[2] = layout.palette[at + 2];
  out[3] = 255;
}

void DecodeRow(const Layout& layout, std::span<const std::byte> row, std::uint8_t* out) {
  const std::uint32_t bits = layout.bitsPerPixel;
  for (std::int64_t x = 0; x < layout.width; ++x, out += 4) {
    const auto ux = static_cast<std::size_t>(x);
    if (bits <= 8) {
      // Pixels below 8 bits are packed from the most significant bit. At 4 bits, x = 0 shifts the
      // byte by 4 (high nibble) and x = 1 by 0 (low nibble). At 1 bit, x = 0 shifts by 7.
      const std::size_t bit = ux * bits;
      const auto byte = std::to_integer<std::uint32_t>(row[bit / 8]);
      const std::uint32_t index = (byte >> (8U - bits - bit % 8U)) & ((1U << bits) - 1U);
      PaletteColour(layout, index, out);
    } else if (bits == 24) {
      // The file holds blue, green, red; the output is red, green, blue, then an opaque alpha.
      out[0] = std::to_integer<std::uint8_t>(row[3 * ux + 2]);
      out[1] = std::to_integer<std::uint8_t>(row[3 * ux + 1]);
      out[2] = std::to_integer<std::uint8_t>(row[3 * ux]);
      out[3] = 255;
    } else {
      // Within row, as rowBytes covers width × bits.
      const std::uint32_t pixel = bits == 16 ? U16(row, 2 * ux) : U32(row, 4 * ux);
      const Masks& m = layout.masks;
      out[0] = m.red.Of(pixel);
      out[1] = m.green.Of(pixel);
      out[2] = m.blue.Of(pixel);
      out[3] = m.alpha.Present() ? m.alpha.Of(pixel) : 255;
    }
  }
}

// An alpha of 0 everywhere is a byte left unused: the picture is opaque.
void OpaqueWhenAlphaUnused(RgbaPicture& picture) {
  // First pass: any nonzero alpha means the channel is real, and the picture is left as read.
  for (std::size_t i = 3; i < picture.rgba.size(); i += 4) {
    if (picture.rgba[i] != 0) {
      return;
    }
  }
  for (std::size_t i = 3; i < picture.rgba.size(); i += 4) {
    picture.rgba[i] = 255;
  }
}

} // namespace

bool LooksLikeBitmapFile(std::span<const std::byte> bytes) {
  return BitmapHeader::Decode(bytes).HasSignature();
}

RgbaPicture DecodeBitmapFile(std::span<const std::byte> bytes) {
  const Layout layout = ReadLayout(bytes);
  RgbaPicture picture = AllocatePicture(layout.width, layout.height);
  // Four output bytes per pixel.
  const std::size_t outRow = 4 * static_cast<std::size_t>(layout.width);
  for (std::int64_t stored = 0; stored < layout.height; ++stored) {
    // Bottom-up files store the picture's last row first. For height 4, stored row 0 lands on row
    // 3.
    const std::int64_t y = layout.topDown ? stored : layout.height - 1 - stored;
    // Within bytes, as ReadLayout checked: each fits in a size_t.
    const std::span<const std::byte> row =
        bytes.subspan(static_cast<std::size_t>(
                          layout.rowsStart + static_cast<std::uint64_t>(stored) * layout.rowBytes),
                      static_cast<std::size_t>(layout.rowBytes));
    DecodeRow(layout, row, picture.rgba.data() + static_cast<std::size_t>(y) * outRow);
  }
  // Only 16- and 32-bit pictures with an alpha mask carry alpha; palette and 24-bit pixels are
  // already 255.
  if (layout.masks.alpha.Present()) {
    OpaqueWhenAlphaUnused(picture);
  }
  return picture;
}

} // namespace tamblor
