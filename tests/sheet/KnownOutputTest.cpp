// The bytes of Static.spr for fixed sheets, recorded once as fingerprints:
// every build, on every platform, must write exactly these bytes.

#include "sheet/GenerateSpriteFile.h"
#include "spritefile/SpriteFileWriter.h"
#include "support/RandomSheet.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace tamblor {
namespace {

// FNV-1a, 64 bits: enough to tell any change of the bytes.
std::uint64_t Fingerprint(const std::vector<std::byte>& bytes) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (const std::byte b : bytes) {
    hash = (hash ^ static_cast<std::uint64_t>(b)) * 1099511628211ULL;
  }
  return hash;
}

struct KnownOutput {
  std::uint32_t seed;
  bool withMask;
  std::size_t length;
  std::uint64_t fingerprint;
};

// Names the case by its sheet, not by the struct's bytes (padding included).
void PrintTo(const KnownOutput& known, std::ostream* out) {
  *out << "seed " << known.seed << (known.withMask ? " with a mask" : "");
}

class KnownOutputTest : public ::testing::TestWithParam<KnownOutput> {};

TEST_P(KnownOutputTest, SheetGivesTheRecordedBytes) {
  const KnownOutput& known = GetParam();
  const test::RandomSheet random = test::MakeRandomSheet(known.seed, known.withMask);
  test::TempFolder folder;
  const std::string units = folder.File("Units.bmp");
  const std::string mask = known.withMask ? folder.File("Units_mask.bmp") : std::string();
  test::WriteBitmap(units, random.sheet.Pixels());
  if (random.mask) {
    test::WriteBitmap(mask, *random.mask);
  }
  const std::vector<std::byte> bytes =
      SerializeSpriteFile(GenerateSpriteFile(units, mask, random.options));
  EXPECT_EQ(bytes.size(), known.length);
  EXPECT_EQ(Fingerprint(bytes), known.fingerprint) << std::hex << Fingerprint(bytes);
}

INSTANTIATE_TEST_SUITE_P(Sheets, KnownOutputTest,
                         ::testing::Values(KnownOutput{1, false, 117817, 0xc467424e48e8618eULL},
                                           KnownOutput{2, true, 122781, 0x9ed64c16d00559b9ULL},
                                           KnownOutput{20261213, true, 123219,
                                                       0x6ebabd897e29072eULL}));

} // namespace
} // namespace tamblor
