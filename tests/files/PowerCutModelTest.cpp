// The power-cut model that the writers' tests rely on: what it lets survive
// for a stream of calls written out here by hand, and that the check finds
// the faults of a commit made in the wrong order.

#include "files/FileFaults.h"
#include "support/BitmapWriter.h"
#include "support/Platform.h"
#include "support/PowerCut.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace tamblor {
namespace {

namespace fs = std::filesystem;

const std::vector<std::byte> kOld(4, std::byte{1});
const std::vector<std::byte> kNew(6, std::byte{2});
const std::string kTemporary = "out.tmp-AbC123";

// A folder holding "out" (kOld), and a model of it.
class PowerCutModelTest : public ::testing::Test {
protected:
  PowerCutModelTest() {
    test::WriteBytes(folder_.File("out"), kOld);
    model_.emplace(folder_.Path());
  }

  // Makes the call on the disk as the file layer would, after the model
  // takes it (as the hook sees it first).
  void Call(FileCall call, const std::string& name, const std::string& target = {}) {
    const std::string path = name == "." ? folder_.Path().string() + "/" : folder_.File(name);
    const std::string to = target.empty() ? std::string() : folder_.File(target);
    model_->Take(FileEvent{call, path, to});
    switch (call) {
    case FileCall::Create:
      test::WriteBytes(path, {});
      break;
    case FileCall::Write:
      test::WriteBytes(path, kNew);
      break;
    case FileCall::Rename:
      fs::rename(path, to);
      break;
    case FileCall::Link:
      fs::create_hard_link(path, to);
      break;
    case FileCall::Remove:
      fs::remove(path);
      break;
    default:
      break;
    }
  }

  // Writes the new file kTemporary, flushed or not.
  void Stage(bool flushed) {
    Call(FileCall::Create, kTemporary);
    Call(FileCall::Write, kTemporary);
    if (flushed) {
      Call(FileCall::Flush, kTemporary);
    }
  }

  // What "out" may hold after a cut now (empty: gone, "?": unknown).
  std::set<std::string> OutAfterCut(test::CutOrder order) {
    std::set<std::string> seen;
    model_->ForEachSurvivor(order, [&](const test::CutFolder& survivor) {
      const auto out = survivor.find("out");
      if (out == survivor.end()) {
        seen.insert("gone");
      } else if (out->second == nullptr) {
        seen.insert("?");
      } else {
        seen.insert(*out->second == kOld ? "old" : *out->second == kNew ? "new" : "other");
      }
    });
    return seen;
  }

  test::TempFolder folder_;
  std::optional<test::PowerCutModel> model_;
};

TEST_F(PowerCutModelTest, AFlushedFileRenamedAndTheFolderFlushedIsNew) {
  Stage(true);
  Call(FileCall::Open, ".");
  Call(FileCall::Rename, kTemporary, "out");
  EXPECT_EQ(OutAfterCut(test::CutOrder::Journaled), (std::set<std::string>{"old", "new"}));
  EXPECT_EQ(OutAfterCut(test::CutOrder::Unordered), (std::set<std::string>{"old", "new"}));
  Call(FileCall::Flush, ".");
  EXPECT_EQ(OutAfterCut(test::CutOrder::Journaled), std::set<std::string>{"new"});
  EXPECT_EQ(OutAfterCut(test::CutOrder::Unordered), std::set<std::string>{"new"});
  EXPECT_EQ(model_->VisibleNames(), folder_.Listing());
}

// ext4 writes a file's data before the rename over another file commits;
// a file system with no order promises nothing for data never flushed.
TEST_F(PowerCutModelTest, DataNeverFlushedIsWrittenOnlyWithARenameOverAFile) {
  Stage(false);
  Call(FileCall::Rename, kTemporary, "out");
  EXPECT_EQ(OutAfterCut(test::CutOrder::Journaled), (std::set<std::string>{"old", "new"}));
  EXPECT_EQ(OutAfterCut(test::CutOrder::Unordered), (std::set<std::string>{"old", "?"}));
}

TEST_F(PowerCutModelTest, DataNeverFlushedUnderAFreeNameIsUnknown) {
  Call(FileCall::Remove, "out");
  Stage(false);
  Call(FileCall::Rename, kTemporary, "out");
  EXPECT_EQ(OutAfterCut(test::CutOrder::Journaled), (std::set<std::string>{"old", "gone", "?"}));
}

// Journaled, the changes survive in order: the old file is never gone
// while its second name is not there; with no order it may be.
TEST_F(PowerCutModelTest, ChangesOfNamesSurviveInOrderOnlyWhenJournaled) {
  if (const char* reason = test::lacking::HardLinks()) {
    GTEST_SKIP() << reason; // the backup's second name is a link here
  }
  Stage(true);
  Call(FileCall::Link, "out", "out.bak");
  Call(FileCall::Rename, kTemporary, "out");
  const std::vector<test::CheckedFile> files = {{"out.bak", std::nullopt, kOld},
                                                {"out", kOld, kNew}};
  const auto faults = [&](test::CutOrder order) {
    std::set<std::string> found;
    model_->ForEachSurvivor(order, [&](const test::CutFolder& survivor) {
      for (const std::string& fault : test::PowerCutFaults(survivor, files, true)) {
        found.insert(fault);
      }
    });
    return found;
  };
  EXPECT_EQ(faults(test::CutOrder::Journaled), std::set<std::string>{});
  EXPECT_EQ(faults(test::CutOrder::Unordered),
            std::set<std::string>{"out is new while out.bak, named before it, is old"});
}

TEST(PowerCutFaultsTest, NamesWhatIsWrong) {
  const auto bytes = [](const std::vector<std::byte>& content) {
    return std::make_shared<const std::vector<std::byte>>(content);
  };
  const std::vector<test::CheckedFile> files = {{"a", kOld, kNew}, {"b", std::nullopt, kNew}};
  struct Case {
    test::CutFolder survivor;
    std::vector<std::string> faults;
  };
  const std::vector<Case> cases = {
      {{{"a", bytes(kOld)}}, {}},
      {{{"a", bytes(kNew)}, {"b", bytes(kNew)}, {"b.tmp-x1Y2z3", nullptr}}, {}},
      {{{"a", nullptr}}, {"a holds data that was never flushed"}},
      {{{"a", bytes({})}}, {"a is neither as before nor as after the run"}},
      {{}, {"a is gone"}},
      {{{"a", bytes(kOld)}, {"stray", bytes(kOld)}}, {"stray is a file that no run leaves"}},
      {{{"a", bytes(kOld)}, {"b", bytes(kNew)}}, {"b is new while a, named before it, is old"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(test::PowerCutFaults(c.survivor, files, true), c.faults);
  }
}

} // namespace
} // namespace tamblor
