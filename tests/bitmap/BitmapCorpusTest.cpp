// Replays every committed bitmap under tests/corpus/bitmap through the
// reader: malformed and edge-case files, and inputs the fuzzer once found,
// so that what was fixed stays fixed.

#include "errors/ErrorInfo.h"
#include "errors/ErrorNumbers.h"
#include "files/FileSystem.h"
#include "support/BitmapOutcome.h"
#include "support/BitmapWriter.h"
#include "support/CorpusFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tamblor {
namespace {

std::string Folder() {
  return std::string(TAMBLOR_CORPUS_DIR) + "/bitmap";
}

TEST(BitmapCorpusTest, FolderHoldsFiles) {
  ASSERT_TRUE(std::filesystem::is_directory(Folder())) << Folder();
  EXPECT_FALSE(test::CorpusFiles(Folder()).empty()) << Folder();
}

class BitmapCorpusReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(BitmapCorpusReplay, ReadsOrRefusesAsTheRulesSay) {
  const std::string path = Folder() + "/" + GetParam();
  const auto bytes = test::ReadBytes(path);
  const test::BitmapOutcome outcome = test::ReadBitmapOutcome(path);
  EXPECT_EQ(test::CheckBitmapOutcome(bytes, path, outcome), "");
}

INSTANTIATE_TEST_SUITE_P(Corpus, BitmapCorpusReplay,
                         ::testing::ValuesIn(test::CorpusFiles(Folder())),
                         [](const auto& testParam) {
                           return test::CorpusCaseName(testParam.param);
                         });

// The replay is only worth something if the check can fail: wrong outcomes
// for a good and a bad file must each be named.
TEST(BitmapCorpusTest, CheckNamesWrongOutcomes) {
  const test::TempFolder folder;
  test::Picture picture(2, 2, test::kWhite);
  picture.At(1, 0) = test::kPureRed;
  const auto good = test::EncodeBitmap(picture);
  auto bad = good;
  bad[0] = std::byte{'b'};
  const std::string path = folder.File("picture.bmp");

  const ErrorInfo invalid(errors::kInvalidBitmap, path, "Invalid bitmap file");
  const ErrorInfo notTrueColor(errors::kNotTrueColor, path, "Not a true color bitmap");
  const ErrorInfo ioError(platform_errors::kDeviceIoError, path, "Input/output error");
  const ErrorInfo otherSource = invalid.WithSource("elsewhere.bmp");

  struct Case {
    const char* what;
    const std::vector<std::byte>* file;
    std::function<test::BitmapOutcome()> outcome;
  };
  const auto imageOf = [&](const std::vector<std::byte>& bytes,
                           const std::function<void(BitmapImage&)>& damage) {
    return [&bytes, damage, path] {
      test::WriteBytes(path, bytes);
      BitmapImage image = ReadBitmap(path);
      damage(image);
      return test::BitmapOutcome(std::move(image));
    };
  };
  const Case cases[] = {
      {"good file refused", &good, [&] { return test::BitmapOutcome(invalid); }},
      {"good file refused as a platform failure", &good,
       [&] { return test::BitmapOutcome(ioError); }},
      {"good file read with a wrong pixel", &good,
       imageOf(good, [](BitmapImage& image) { image.grid.At(1, 1).green ^= 1U; })},
      {"good file read with a wrong width", &good,
       imageOf(good,
               [](BitmapImage& image) {
                 std::vector<std::byte> head(image.header.Bytes().begin(),
                                             image.header.Bytes().end());
                 test::PutInt32(head, 18, 1); // biWidth
                 image.header = BitmapHeader::Decode(head);
               })},
      {"bad file read", &bad, imageOf(good, [](BitmapImage&) {})},
      {"bad file refused with another number", &bad,
       [&] { return test::BitmapOutcome(notTrueColor); }},
      {"bad file refused with another source", &bad,
       [&] { return test::BitmapOutcome(otherSource); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const test::BitmapOutcome outcome = c.outcome();
    EXPECT_NE(test::CheckBitmapOutcome(*c.file, path, outcome), "");
  }
  test::WriteBytes(path, good);
  EXPECT_EQ(test::CheckBitmapOutcome(good, path, test::ReadBitmapOutcome(path)), "");
  EXPECT_EQ(test::CheckBitmapOutcome(bad, path, invalid), "");
}

} // namespace
} // namespace tamblor
