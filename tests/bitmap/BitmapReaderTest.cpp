#include "bitmap/Bitmap.h"
#include "errors/ErrorInfo.h"
#include "errors/ErrorNumbers.h"
#include "files/FileSystem.h"
#include "support/BitmapWriter.h"
#include "support/Faults.h"
#include "support/PlatformErrors.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include "files/Win32Api.h"
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tamblor {

// Lets failures show pixels as numbers rather than raw bytes.
static void PrintTo(const Rgb24& pixel, std::ostream* out) {
  *out << "{blue " << int{pixel.blue} << ", green " << int{pixel.green} << ", red "
       << int{pixel.red} << "}";
}

namespace {

using test::CaughtError;

using test::EncodeBitmap;
using test::GetInt32;
using test::Picture;
using test::PutInt16;
using test::PutInt32;

constexpr const char* kInvalidText = "Invalid bitmap file";
constexpr const char* kNotTrueColorText = "Not a true color bitmap";

// Bytes of one stored row in the file, counted without the code under test.
std::size_t RowBytes(std::int32_t width) {
  return (3 * static_cast<std::size_t>(width) + 3) / 4 * 4;
}

// A colour that tells pixels apart by column and row, so that a shifted,
// flipped or misaligned read shows.
Rgb24 PatternAt(std::int32_t x, std::int32_t y) {
  return {.blue = static_cast<std::uint8_t>(x & 0xFF),
          .green = static_cast<std::uint8_t>(y & 0xFF),
          .red = static_cast<std::uint8_t>(((x >> 8) * 31 + (y >> 8) * 7 + 1) & 0xFF)};
}

Picture PatternPicture(std::int32_t width, std::int32_t height) {
  Picture picture(width, height);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      picture.At(x, y) = PatternAt(x, y);
    }
  }
  return picture;
}

// Stored row 0 of the grid is the bottom row of the picture.
void ExpectGridShows(const PixelGrid& grid, const Picture& picture) {
  ASSERT_EQ(grid.Width(), picture.Width());
  ASSERT_EQ(grid.Height(), picture.Height());
  for (std::int32_t row = 0; row < grid.Height(); ++row) {
    for (std::int32_t x = 0; x < grid.Width(); ++x) {
      const std::int32_t y = picture.Height() - 1 - row;
      if (!(grid.At(row, x) == picture.At(x, y))) {
        ADD_FAILURE() << "first wrong pixel at stored row " << row << ", column " << x << ": got "
                      << ::testing::PrintToString(grid.At(row, x)) << ", expected "
                      << ::testing::PrintToString(picture.At(x, y));
        return;
      }
    }
  }
}

// Overwrites every pad byte of a file written with rows starting at rowsStart,
// so that a reader taking pad bytes for pixels gets wrong colours.
void FillPadBytes(std::vector<std::byte>& bytes, std::size_t rowsStart, std::int32_t width,
                  std::int32_t height) {
  const std::size_t stride = RowBytes(width);
  for (std::int32_t row = 0; row < height; ++row) {
    for (std::size_t i = 3 * static_cast<std::size_t>(width); i < stride; ++i) {
      bytes.at(rowsStart + stride * static_cast<std::size_t>(row) + i) = std::byte{0xEE};
    }
  }
}

void SetFileSizeField(std::vector<std::byte>& bytes) {
  PutInt32(bytes, 2, static_cast<std::int32_t>(bytes.size()));
}

// Tells whether the files that a reader opened were all closed again.
class OpenFilesCheck {
public:
#ifdef _WIN32
  // Only a file that nobody has open can be opened unshared.
  explicit OpenFilesCheck(std::string path) : path_(std::move(path)) {}
  [[nodiscard]] bool AllClosed() const {
    const std::wstring wide = std::filesystem::u8path(path_).wstring();
    HANDLE handle =
        ::CreateFileW(wide.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      return false;
    }
    ::CloseHandle(handle);
    return true;
  }

private:
  std::string path_;
#else
  explicit OpenFilesCheck(const std::string& /*path*/) : before_(Count()) {}
  [[nodiscard]] bool AllClosed() const {
    return Count() == before_;
  }

private:
  static std::size_t Count() {
    std::size_t count = 0;
#ifdef __EMSCRIPTEN__
    // No /proc here: each number that the in-memory file system gives out
    // (4,096 of them) is asked whether it is open.
    constexpr int kDescriptors = 4096;
    for (int descriptor = 0; descriptor < kDescriptors; ++descriptor) {
      count += ::fcntl(descriptor, F_GETFD) != -1 ? 1U : 0U;
    }
#else
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
      ++count;
    }
#endif
    return count;
  }
  std::size_t before_;
#endif
};

// A folder for the files one test reads, and a way to pass their paths in a
// form that is not the canonical one, so that a reader that rebuilds the path
// for its error source shows.
class BitmapFiles {
public:
  std::string Write(const std::string& name, const std::vector<std::byte>& bytes) {
    std::string path = PathOf(name);
    test::WriteBytes(path, bytes);
    return path;
  }
  [[nodiscard]] std::string PathOf(const std::string& name) const {
    return folder_.Path().string() + "/./" + name;
  }

private:
  test::TempFolder folder_;
};

// ---------------------------------------------------------------------------
// Files the reader must refuse.

struct BadFileCase {
  const char* name;
  std::vector<std::byte> (*make)();
  std::int32_t number;
};

void PrintTo(const BadFileCase& c, std::ostream* out) {
  *out << c.name;
}

// A valid 3 × 2 file: rows of 9 pixel bytes and 3 pad bytes, 78 bytes in all.
std::vector<std::byte> ValidFile() {
  return EncodeBitmap(PatternPicture(3, 2));
}

// A header claiming width × height, followed by rowsInFile complete rows.
std::vector<std::byte> FileClaiming(std::int32_t width, std::int32_t height,
                                    std::size_t rowsInFile) {
  std::vector<std::byte> bytes = EncodeBitmap(Picture(1, 1));
  const std::size_t rowBytes = width > 0 ? RowBytes(width) : 0;
  bytes.resize(54 + rowBytes * rowsInFile);
  PutInt32(bytes, 18, width);
  PutInt32(bytes, 22, height);
  SetFileSizeField(bytes);
  return bytes;
}

const BadFileCase kBadFiles[] = {
    {"EmptyFile", [] { return std::vector<std::byte>{}; }, errors::kInvalidBitmap},
    {"FiftyThreeBytes",
     [] {
       auto bytes = ValidFile();
       bytes.resize(53);
       PutInt32(bytes, 2, 53);
       return bytes;
     },
     errors::kInvalidBitmap},
    {"SizeFieldOneMoreThanFile",
     [] {
       auto bytes = ValidFile();
       PutInt32(bytes, 2, static_cast<std::int32_t>(bytes.size()) + 1);
       return bytes;
     },
     errors::kInvalidBitmap},
    {"SizeFieldOneLessThanFile",
     [] {
       auto bytes = ValidFile();
       PutInt32(bytes, 2, static_cast<std::int32_t>(bytes.size()) - 1);
       return bytes;
     },
     errors::kInvalidBitmap},
    {"LowerCaseSignature",
     [] {
       auto bytes = ValidFile();
       bytes[0] = std::byte{'b'};
       bytes[1] = std::byte{'m'};
       return bytes;
     },
     errors::kInvalidBitmap},
    {"SignatureBA",
     [] {
       auto bytes = ValidFile();
       bytes[1] = std::byte{'A'};
       return bytes;
     },
     errors::kInvalidBitmap},
    {"SignatureLowerCaseB",
     [] {
       auto bytes = ValidFile();
       bytes[0] = std::byte{'b'};
       return bytes;
     },
     errors::kInvalidBitmap},
    {"EightBitsPerPixel",
     [] {
       auto bytes = ValidFile();
       PutInt16(bytes, 28, 8);
       return bytes;
     },
     errors::kNotTrueColor},
    {"ThirtyTwoBitsPerPixel",
     [] {
       auto bytes = ValidFile();
       PutInt16(bytes, 28, 32);
       return bytes;
     },
     errors::kNotTrueColor},
    {"EightBitsPerPixelWithBadSignature",
     [] {
       auto bytes = ValidFile();
       PutInt16(bytes, 28, 8);
       bytes[1] = std::byte{'A'};
       return bytes;
     },
     errors::kInvalidBitmap},
    {"ThirtyTwoBitsPerPixelWithLowerCaseSignature",
     [] {
       auto bytes = ValidFile();
       PutInt16(bytes, 28, 32);
       bytes[0] = std::byte{'b'};
       bytes[1] = std::byte{'m'};
       return bytes;
     },
     errors::kInvalidBitmap},
    {"ThirtyTwoBitsPerPixelWithWrongSizeField",
     [] {
       auto bytes = ValidFile();
       PutInt16(bytes, 28, 32);
       PutInt32(bytes, 2, static_cast<std::int32_t>(bytes.size()) + 1);
       return bytes;
     },
     errors::kInvalidBitmap},
    // The dimension cases carry every pixel byte they claim, so that only the
    // limits can refuse them.
    {"WidthZero", [] { return FileClaiming(0, 2, 2); }, errors::kInvalidBitmap},
    {"HeightZero", [] { return FileClaiming(3, 0, 0); }, errors::kInvalidBitmap},
    {"NegativeHeight", [] { return FileClaiming(3, -2, 2); }, errors::kInvalidBitmap},
    {"NegativeWidth", [] { return FileClaiming(-3, 2, 2); }, errors::kInvalidBitmap},
    {"Width32769", [] { return FileClaiming(32769, 1, 1); }, errors::kInvalidBitmap},
    {"Height32769", [] { return FileClaiming(1, 32769, 32769); }, errors::kInvalidBitmap},
    {"MostNegativeHeight",
     [] { return FileClaiming(1, std::numeric_limits<std::int32_t>::min(), 2); },
     errors::kInvalidBitmap},
    {"PixelAreaOneByteShort",
     [] {
       auto bytes = ValidFile();
       bytes.pop_back();
       SetFileSizeField(bytes);
       return bytes;
     },
     errors::kInvalidBitmap},
    {"PixelAreaOneRowShort", [] { return FileClaiming(3, 2, 1); }, errors::kInvalidBitmap},
    {"TallPictureInShortFile", [] { return FileClaiming(1, 32768, 100); }, errors::kInvalidBitmap},
    {"RowsStartBeyondFileEnd",
     [] {
       auto bytes = ValidFile();
       PutInt32(bytes, 10, static_cast<std::int32_t>(bytes.size()) + 10);
       return bytes;
     },
     errors::kInvalidBitmap},
    {"RowsStartAtLargestOffset",
     [] {
       auto bytes = ValidFile();
       PutInt32(bytes, 10, std::numeric_limits<std::int32_t>::max());
       return bytes;
     },
     errors::kInvalidBitmap},
    {"RowsStartOneByteLateLeaveAreaShort",
     [] {
       auto bytes = ValidFile();
       PutInt32(bytes, 10, 55);
       return bytes;
     },
     errors::kInvalidBitmap},
};

std::string DescriptionOf(std::int32_t number) {
  return number == errors::kNotTrueColor ? kNotTrueColorText : kInvalidText;
}

class BadBitmapTest : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(BadBitmapTest, ReadBitmapRefusesWithPathAsSourceAndClosesTheFile) {
  BitmapFiles files;
  const std::string path = files.Write("bad.bmp", GetParam().make());
  const OpenFilesCheck openFiles(path);
  const auto error = CaughtError([&] { (void)ReadBitmap(path); });
  ASSERT_TRUE(error.has_value()) << "the file was read";
  EXPECT_EQ(error->Number(), GetParam().number);
  EXPECT_EQ(error->Source(), path);
  EXPECT_EQ(error->Description(), DescriptionOf(GetParam().number));
  EXPECT_TRUE(openFiles.AllClosed());
}

INSTANTIATE_TEST_SUITE_P(Refused, BadBitmapTest, ::testing::ValuesIn(kBadFiles),
                         [](const auto& testParam) { return std::string(testParam.param.name); });

// Caps the process's address space a little above what it uses now, so that a
// reader that allocates before checking the pixel area fails at once instead
// of taking gigabytes. Windows has no such cap for a process of its own: there
// the test checks the outcome only. Neither has WebAssembly, whose memory
// ends at 2 GiB, below the grid such a reader would ask for.
#if defined(_WIN32) || defined(__EMSCRIPTEN__)
class AddressSpaceCap {
public:
  explicit AddressSpaceCap(std::uint64_t /*headroom*/) {}
};
#else
class AddressSpaceCap {
public:
  explicit AddressSpaceCap(std::uint64_t headroom) {
    ::getrlimit(RLIMIT_AS, &saved_);
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    statm >> pages;
    rlimit capped = saved_;
    capped.rlim_cur =
        static_cast<rlim_t>(pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)) + headroom);
    if (saved_.rlim_max != RLIM_INFINITY && capped.rlim_cur > saved_.rlim_max) {
      capped.rlim_cur = saved_.rlim_max;
    }
    ::setrlimit(RLIMIT_AS, &capped);
  }
  ~AddressSpaceCap() { ::setrlimit(RLIMIT_AS, &saved_); }
  AddressSpaceCap(const AddressSpaceCap&) = delete;
  AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;

private:
  rlimit saved_{};
};
#endif

TEST(ReadBitmapTest, HugeDimensionsInATinyFileFailBeforeAnyAllocation) {
  // 60 bytes claiming 32,768 × 32,768 pixels (3 GiB of grid).
  std::vector<std::byte> bytes = FileClaiming(32768, 32768, 0);
  bytes.resize(60, std::byte{0x11});
  SetFileSizeField(bytes);
  BitmapFiles files;
  const std::string path = files.Write("huge.bmp", bytes);

  std::optional<ErrorInfo> error;
  {
    const AddressSpaceCap cap(std::uint64_t{1} << 30U);
    error = CaughtError([&] { (void)ReadBitmap(path); });
  }
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Number(), errors::kInvalidBitmap);
  EXPECT_EQ(error->Source(), path);
}

TEST(ReadBitmapTest, MissingFileGivesFileNotFoundWithPathAsSource) {
  BitmapFiles files;
  const std::string path = files.PathOf("absent.bmp");
  const auto error = CaughtError([&] { (void)ReadBitmap(path); });
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Number(), platform_errors::kFileNotFound);
  EXPECT_EQ(error->Source(), path);
  EXPECT_EQ(error->Description(), test::ErrorText(test::os_error::kNotFound));
}

// ---------------------------------------------------------------------------
// Files the reader must read.

// The picture that bytes hold, read from a file by ReadBitmap.
BitmapImage Load(const std::vector<std::byte>& bytes) {
  BitmapFiles files;
  return ReadBitmap(files.Write("picture.bmp", bytes));
}

void ExpectShows(const std::vector<std::byte>& bytes, const Picture& picture) {
  ExpectGridShows(Load(bytes).grid, picture);
}

struct RowLengthCase {
  std::int32_t width;
  std::size_t rowLength;
};

void PrintTo(const RowLengthCase& c, std::ostream* out) {
  *out << "width " << c.width;
}

class RowLengthTest : public ::testing::TestWithParam<RowLengthCase> {};

TEST_P(RowLengthTest, PadBringsRowsToTheirLengthAndPixelsLandInPlace) {
  const auto [width, rowLength] = GetParam();
  EXPECT_EQ(static_cast<std::size_t>(3 * width + RowPadding(width)), rowLength);

  constexpr std::int32_t kHeight = 3;
  const Picture picture = PatternPicture(width, kHeight);
  std::vector<std::byte> bytes = EncodeBitmap(picture);
  ASSERT_EQ(bytes.size(), 54 + kHeight * rowLength);
  FillPadBytes(bytes, 54, width, kHeight);
  ExpectShows(bytes, picture);
}

INSTANTIATE_TEST_SUITE_P(WidthsOneToFive, RowLengthTest,
                         ::testing::Values(RowLengthCase{1, 4}, RowLengthCase{2, 8},
                                           RowLengthCase{3, 12}, RowLengthCase{4, 12},
                                           RowLengthCase{5, 16}),
                         [](const auto& testParam) {
                           return "Width" + std::to_string(testParam.param.width);
                         });

TEST(ReadBitmapTest, UnitsSheetSizeFileHasBottomRowFirst) {
  EXPECT_EQ(RowPadding(586), 2);
  const Picture picture = PatternPicture(586, 586);
  std::vector<std::byte> bytes = EncodeBitmap(picture);
  ASSERT_EQ(bytes.size(), 1'031'414U);
  FillPadBytes(bytes, 54, 586, 586);
  ExpectShows(bytes, picture);

  const BitmapImage loaded = Load(bytes);
  EXPECT_EQ(loaded.grid.At(0, 0), PatternAt(0, 585));
  EXPECT_EQ(loaded.grid.At(585, 585), PatternAt(585, 0));
  EXPECT_EQ(loaded.header.Width(), 586);
  EXPECT_EQ(loaded.header.Height(), 586);
  EXPECT_EQ(loaded.header.FileSize(), 1'031'414);
}

// Width and height at the largest value the limits allow, once with and once
// without pad bytes.
TEST(ReadBitmapTest, DimensionsOf32768AreRead) {
  for (const auto& [width, height] : {std::pair{32768, 2}, std::pair{1, 32768}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    const Picture picture = PatternPicture(width, height);
    std::vector<std::byte> bytes = EncodeBitmap(picture);
    FillPadBytes(bytes, 54, width, height);
    ExpectShows(bytes, picture);
  }
}

struct HeaderKindCase {
  std::int32_t infoHeaderSize;
  std::int32_t width;
};

void PrintTo(const HeaderKindCase& c, std::ostream* out) {
  *out << c.infoHeaderSize << "-byte info header, width " << c.width;
}

class HeaderKindTest : public ::testing::TestWithParam<HeaderKindCase> {};

TEST_P(HeaderKindTest, RowsAreReadFromTheirOffsetAfterALargerInfoHeader) {
  const auto [infoHeaderSize, width] = GetParam();
  constexpr std::int32_t kHeight = 4;
  const Picture picture = PatternPicture(width, kHeight);
  std::vector<std::byte> bytes =
      EncodeBitmap(picture, {.infoHeaderSize = infoHeaderSize, .bitCount = 24});
  ASSERT_EQ(GetInt32(bytes, 10), 14 + infoHeaderSize);
  FillPadBytes(bytes, 14 + static_cast<std::size_t>(infoHeaderSize), width, kHeight);
  ExpectShows(bytes, picture);

  const BitmapImage loaded = Load(bytes);
  EXPECT_EQ(loaded.header.PixelsOffset(), 14 + infoHeaderSize);
  EXPECT_EQ(loaded.header.InfoSize(), infoHeaderSize);
}

INSTANTIATE_TEST_SUITE_P(InfoHeaders, HeaderKindTest,
                         ::testing::Values(HeaderKindCase{40, 3}, HeaderKindCase{40, 4},
                                           HeaderKindCase{108, 3}, HeaderKindCase{108, 4},
                                           HeaderKindCase{124, 3}, HeaderKindCase{124, 4}),
                         [](const auto& testParam) {
                           return "Header" + std::to_string(testParam.param.infoHeaderSize) +
                                  "Width" + std::to_string(testParam.param.width);
                         });

// A bfOffBits that points into or before the header is ignored: the rows start
// straight after the 54-byte header.
TEST(ReadBitmapTest, RowsStartAfterTheHeaderWhenTheOffsetIsNotBeyondIt) {
  const Picture picture = PatternPicture(5, 3);
  for (const std::int32_t offBits : {0, 14, 53, 54, -1, std::numeric_limits<std::int32_t>::min()}) {
    SCOPED_TRACE(offBits);
    std::vector<std::byte> bytes = EncodeBitmap(picture);
    PutInt32(bytes, 10, offBits);
    ExpectShows(bytes, picture);
  }
}

TEST(ReadBitmapTest, UnusedHeaderFieldsAreKeptAsReadAndChangeNothing) {
  const Picture picture = PatternPicture(3, 2);
  std::vector<std::byte> bytes = EncodeBitmap(picture);
  PutInt32(bytes, 6, 0x12345678); // bfReserved
  PutInt32(bytes, 14, 99);        // biSize
  PutInt16(bytes, 26, 3);         // biPlanes
  PutInt32(bytes, 30, 1);         // biCompression
  PutInt32(bytes, 34, 12345);     // biSizeImage
  PutInt32(bytes, 38, 2835);      // biXPelsPerMeter
  PutInt32(bytes, 42, -1);        // biYPelsPerMeter
  PutInt32(bytes, 46, 7);         // biClrUsed
  PutInt32(bytes, 50, 9);         // biClrImportant
  // Bytes after the last row, counted in bfSize, are not pixels either.
  bytes.insert(bytes.end(), 6, std::byte{0x77});
  SetFileSizeField(bytes);
  ExpectShows(bytes, picture);

  const BitmapHeader header = Load(bytes).header;
  EXPECT_TRUE(header.HasSignature());
  EXPECT_EQ(header.FileSize(), static_cast<std::int32_t>(bytes.size()));
  EXPECT_EQ(header.PixelsOffset(), 54);
  EXPECT_EQ(header.InfoSize(), 99);
  EXPECT_EQ(header.Width(), 3);
  EXPECT_EQ(header.Height(), 2);
  EXPECT_EQ(header.Planes(), 3);
  EXPECT_EQ(header.BitCount(), 24);
  EXPECT_EQ(header.Compression(), 1U);
  EXPECT_EQ(header.ColoursUsed(), 7U);
  // The fields nothing names (bfReserved, biSizeImage, the pixels a metre,
  // biClrImportant) with the rest, byte for byte as read.
  const auto headerBytes = header.Bytes();
  EXPECT_TRUE(std::equal(headerBytes.begin(), headerBytes.end(), bytes.begin()));
}

// ---------------------------------------------------------------------------
// BitmapRows

// Rows asked for a few at a time, from a larger info header with pad bytes:
// each is the row ReadBitmap gives.
TEST(BitmapRowsTest, ReadsTheRowsItIsAskedFor) {
  test::TempFolder folder;
  const std::string path = folder.File("picture.bmp");
  const Picture picture = PatternPicture(5, 7);
  test::WriteBitmap(path, picture, {.infoHeaderSize = 124});
  const BitmapImage whole = ReadBitmap(path);

  BitmapRows file(path);
  EXPECT_EQ(file.Header().Width(), 5);
  EXPECT_EQ(file.Header().Height(), 7);
  PixelGrid rows = file.MakeRows(3);
  for (const std::int32_t first : {4, 0, 2}) {
    SCOPED_TRACE(first);
    file.Read(first, rows);
    for (std::int32_t row = 0; row < 3; ++row) {
      for (std::int32_t x = 0; x < 5; ++x) {
        EXPECT_EQ(rows.At(row, x), whole.grid.At(first + row, x));
      }
    }
  }
}

TEST(BitmapRowsTest, RefusesRowsOutsideThePictureAndFailsWhenTheFileShrinks) {
  test::TempFolder folder;
  const std::string path = folder.File("picture.bmp");
  test::WriteBitmap(path, PatternPicture(5, 7));
  BitmapRows file(path);
  PixelGrid rows = file.MakeRows(3);
  EXPECT_THROW(file.Read(-1, rows), std::logic_error);
  EXPECT_THROW(file.Read(5, rows), std::logic_error);
  PixelGrid narrower(3, 4);
  EXPECT_THROW(file.Read(0, narrower), std::logic_error);

  std::filesystem::resize_file(path, 54 + 16 * 3);
  file.Read(0, rows); // what is still there
  const auto error = CaughtError([&] { file.Read(1, rows); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Number(), platform_errors::kDeviceIoError);
  EXPECT_EQ(error->Source(), path);
}

// Opening checks the header as ReadBitmap does, with the path as source.
TEST(BitmapRowsTest, OpeningRefusesWhatReadBitmapRefuses) {
  test::TempFolder folder;
  const std::string path = folder.File("picture.bmp");
  test::WriteBitmap(path, PatternPicture(5, 7), {.bitCount = 8});
  const auto wrongDepth = CaughtError([&] { BitmapRows file(path); });
  ASSERT_TRUE(wrongDepth);
  EXPECT_EQ(wrongDepth->Number(), errors::kNotTrueColor);
  EXPECT_EQ(wrongDepth->Source(), path);
  const auto missing = CaughtError([&] { BitmapRows file(folder.File("absent.bmp")); });
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->Number(), platform_errors::kFileNotFound);
  EXPECT_EQ(missing->Source(), folder.File("absent.bmp"));
}

} // namespace
} // namespace tamblor
