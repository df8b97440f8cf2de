// Replays the committed inputs under tests/corpus/<name> through the
// command fuzzer of that name, as the fuzzer runs them: small seeds and
// inputs a fuzzer once found, so that what was fixed stays fixed.

#include "CommandInputs.h"
#include "support/BitmapWriter.h"
#include "support/CorpusFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tamblor {
namespace {

std::string Folder(std::string_view fuzzer) {
  return std::string(TAMBLOR_CORPUS_DIR) + "/" + std::string(fuzzer);
}

// Each committed input, as (fuzzer, file name).
std::vector<std::pair<std::string, std::string>> CorpusInputs() {
  std::vector<std::pair<std::string, std::string>> inputs;
  for (const fuzz::CommandFuzzer& fuzzer : fuzz::CommandFuzzers()) {
    for (std::string& file : test::CorpusFiles(Folder(fuzzer.name))) {
      inputs.emplace_back(fuzzer.name, std::move(file));
    }
  }
  return inputs;
}

TEST(CommandCorpusTest, EveryCommandFuzzerHasACorpus) {
  for (const fuzz::CommandFuzzer& fuzzer : fuzz::CommandFuzzers()) {
    EXPECT_FALSE(test::CorpusFiles(Folder(fuzzer.name)).empty()) << Folder(fuzzer.name);
  }
}

class CommandCorpusReplay : public ::testing::TestWithParam<std::pair<std::string, std::string>> {};

TEST_P(CommandCorpusReplay, OutcomeIsOneTheCommandMayGive) {
  const auto& [name, file] = GetParam();
  const fuzz::CommandFuzzer* fuzzer = fuzz::FindCommandFuzzer(name);
  ASSERT_NE(fuzzer, nullptr);
  EXPECT_EQ(fuzzer->run(test::ReadBytes(Folder(name) + "/" + file)), "");
}

INSTANTIATE_TEST_SUITE_P(Corpus, CommandCorpusReplay, ::testing::ValuesIn(CorpusInputs()),
                         [](const auto& testParam) {
                           return test::CorpusCaseName(testParam.param.first + "/" +
                                                       testParam.param.second);
                         });

} // namespace
} // namespace tamblor
