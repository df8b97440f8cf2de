#include "web/WebCommands.h"

#include "bitmap/Bitmap.h"
#include "bitmap/BitmapWriter.h"
#include "command/BmpName.h"
#include "command/ConvertCommand.h"
#include "command/DecimalNumber.h"
#include "command/FailureHint.h"
#include "command/MaskLookup.h"
#include "command/OutputName.h"
#include "command/ReplaceCommand.h"
#include "command/SheetCheckText.h"
#include "command/TemplateCommand.h"
#include "command/ToBmpCommand.h"
#include "command/UnpackCommand.h"
#include "errors/ErrorInfo.h"
#include "files/FileCommit.h"
#include "files/FileSystem.h"
#include "picture/PngReader.h"
#include "sheet/SampleSheet.h"
#include "sheet/SheetCheck.h"
#include "sheet/SheetGrid.h"
#include "sheet/SpritePreview.h"
#include "spritefile/SpriteFileLayout.h"
#include "spritefile/SpriteFileReader.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <iterator>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <system_error>
#include <utility>

namespace tamblor::web {

namespace {

namespace fs = std::filesystem;

// Error 52, the platform's "Bad file name or number", for a name that would
// reach outside the run's folder or is no name at all.
constexpr std::int32_t kBadFileName = 52;

// The longest file read back from a run: every file a command writes is a
// sprite file (kLongestSpriteFile) or a picture that the tool could read
// again, which is shorter.
constexpr std::uint64_t kLongestOutput = kMaxPictureFileLength;
static_assert(kLongestOutput >= static_cast<std::uint64_t>(kLongestSpriteFile));
constexpr const char* kLongerThanAnyOutputText = "The file is longer than any file Tamblor writes";

// The command finds a picture's mask under the picture's name with "_mask":
// a mask given with a picture of a name at the limit has no name to go by.
constexpr const char* kMaskNameTooLongText =
    "The mask goes under the picture's name with \"_mask\", which is too long for a file name. "
    "Choose a shorter name for the picture.";

const std::string& PlainName(const std::string& name) {
  const bool plain = !name.empty() && name != "." && name != ".." &&
                     name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
  if (!plain) {
    if (name.empty()) {
      throw ErrorInfo(kBadFileName, kNoFile, "Bad file name or number");
    }
    throw ErrorInfo(kBadFileName, name, "Bad file name or number");
  }
  return name;
}

// An empty folder of its own for one command, current while the command
// runs, so that the files' plain names are their paths and no folder of
// ours appears in a message; removed with everything in it afterwards.
class RunFolder {
public:
  RunFolder() : previous_(fs::current_path()) {
    std::random_device random;
    for (;;) {
      path_ = fs::temp_directory_path() / ("tamblor-run-" + std::to_string(random()));
      if (fs::create_directory(path_)) {
        break;
      }
    }
    fs::current_path(path_);
  }
  ~RunFolder() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    fs::remove_all(path_, ignored);
  }
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

  // Writes file under its name, which no other file of the run has, as
  // every file the tool writes is written: staged and committed by the file
  // layer. One commit a file, so that any number of files can be staged. A
  // failure names the file.
  void Put(const NamedFile& file) {
    const std::string& name = PlainName(file.name);
    NamingFailures(name, [&] {
      if (QueryName(name).kind != FileKind::Missing) {
        // two files of one name
        throw ErrorInfo(platform_errors::kFileExists, name, "File already exists");
      }
      FileCommit commit(FailureSource::OutputPath);
      // A name left behind goes with the run's folder, removed whole.
      static_cast<void>(commit.Commit([&] {
        commit.Add(name, WhenTaken::Refuse).Write(std::as_bytes(std::span(file.bytes)));
      }));
    });
  }

  // The file the command wrote at name, read by the file layer. Raises,
  // naming the file, when it is missing, is no ordinary file, is longer than
  // any file a command writes, or cannot be read whole.
  [[nodiscard]] NamedFile Take(const std::string& name) const {
    return NamingFailures(name, [&] {
      InputFile file(name);
      if (file.Length() > kLongestOutput) {
        throw ErrorInfo(platform_errors::kPathFileAccessError, name, kLongerThanAnyOutputText);
      }
      NamedFile taken{name, Bytes(static_cast<std::size_t>(file.Length()))};
      file.Read(std::as_writable_bytes(std::span(taken.bytes)));
      file.ExpectEnd();
      return taken;
    });
  }

  // The files the command wrote at names, added to result's files, or none
  // of them: a run whose files cannot be read back has given the page
  // nothing, so its reports of success go and the failure that names the
  // file is raised to be shown instead.
  void TakeAll(RunResult& result, const std::vector<std::string>& names) const {
    std::vector<NamedFile> taken;
    try {
      for (const std::string& name : names) {
        taken.push_back(Take(name));
      }
    } catch (const ErrorInfo&) {
      std::erase_if(result.messages, [](const Message& message) {
        return message.icon == MessageIcon::Information;
      });
      throw;
    }
    std::move(taken.begin(), taken.end(), std::back_inserter(result.files));
  }

private:
  fs::path previous_;
  fs::path path_;
};

// Keeps the command's message boxes as messages, an error's with its hint
// (read from the run's files, so while they are there). The folder is new,
// so no backup exists to ask about; should one, the question is answered
// Yes, as it changes nothing the page hands out.
class MessageLog final : public CommandDialogs {
public:
  explicit MessageLog(std::vector<Message>& messages) : messages_(messages) {}
  BackupAnswer AskBackup(const std::string& /*text*/) override { return BackupAnswer::Yes; }
  void ShowMessage(MessageIcon icon, const std::string& text) override {
    messages_.push_back({icon, text, {}, {}});
  }
  void ShowError(const ErrorInfo& error) override {
    messages_.push_back({MessageIcon::Warning, error.MessageText(),
                         FailureHint(error, ToBmpOffer::PageButton).value_or(""),
                         OffersToBmp(error) ? error.Source() : std::string()});
  }

private:
  std::vector<Message>& messages_;
};

// Runs body in a RunFolder of its own, with the messages of dialogs, every
// failure shown as the error box shows it. The folder outlives the error
// box: its hint reads the files.
template <typename Body>
CommandOutcome Running(MessageLog& dialogs, Body&& body) {
  std::optional<RunFolder> folder;
  return RunShowingErrors(dialogs, [&] { return body(dialogs, folder.emplace()); });
}

template <typename Body>
void Running(RunResult& result, Body&& body) {
  MessageLog dialogs(result.messages);
  result.outcome = Running(dialogs, std::forward<Body>(body));
}

// The first message's text and hint as a view's error.
template <typename View>
void TakeError(const std::vector<Message>& messages, View& view) {
  if (!messages.empty()) {
    view.error = messages.front().text;
    view.hint = messages.front().hint;
  }
}

Bytes AsBytes(const std::vector<std::byte>& bytes) {
  Bytes out(bytes.size());
  std::transform(bytes.begin(), bytes.end(), out.begin(),
                 [](std::byte b) { return std::to_integer<std::uint8_t>(b); });
  return out;
}

Bytes TopDownRgb(const RgbImage& image) {
  return {image.pixels.begin(), image.pixels.end()};
}

} // namespace

std::string MaskNameFor(const std::string& sheetName) {
  return MaskPathFor(sheetName);
}

std::optional<std::string> IconHeightProblem(int iconHeight) {
  if (std::find(kIconHeights.begin(), kIconHeights.end(), iconHeight) != kIconHeights.end()) {
    return std::nullopt;
  }
  const std::vector<int> heights(kIconHeights.begin(), kIconHeights.end());
  return "--height: " + DecimalUsageError(MembersText(heights), std::to_string(iconHeight));
}

std::variant<GenerationOptions, std::string> PageOptions(int iconHeight,
                                                         const std::vector<bool>& hidden) {
  if (auto problem = IconHeightProblem(iconHeight)) {
    return *std::move(problem);
  }
  GenerationOptions options;
  if (hidden.size() != options.hideHealthBar.size()) {
    return "--hide: expected a flag for each of the " +
           std::to_string(options.hideHealthBar.size()) + " units, got " +
           std::to_string(hidden.size());
  }
  options.iconHeight = static_cast<std::int16_t>(iconHeight);
  std::copy(hidden.begin(), hidden.end(), options.hideHealthBar.begin());
  return options;
}

RunResult UsageFailure(const std::string& text) {
  RunResult result;
  result.messages.push_back({MessageIcon::Warning, text, {}, {}});
  return result;
}

RunResult Convert(const std::vector<NamedFile>& files, const std::string& sheetName,
                  const GenerationOptions& options) {
  RunResult result;
  Running(result, [&](CommandDialogs& dialogs, RunFolder& folder) {
    for (const NamedFile& file : files) {
      folder.Put(file);
    }
    const std::string sheet = PlainName(sheetName);
    const CommandOutcome outcome = RunGeneration(sheet, options, dialogs);
    if (outcome == CommandOutcome::Succeeded) {
      folder.TakeAll(result, {kOutputFileName});
      // What the desktop's box says, less the folder and the backup: the
      // browser keeps the downloads. The folder held the given files alone.
      const std::string maskName = MaskNameFor(sheet);
      const bool masked = std::any_of(files.begin(), files.end(), [&](const NamedFile& file) {
        return PlainName(file.name) == maskName;
      });
      result.messages.back().text = std::string(kDownloadSuccessText) + "\nMade from " + sheet +
                                    " (" + MaskUsedText(masked ? maskName : "") + ").";
    }
    return outcome;
  });
  return result;
}

RunResult Replace(const NamedFile& spriteFile, int index, const NamedFile& picture,
                  const std::optional<NamedFile>& mask, std::optional<bool> hideHealthBar,
                  std::optional<std::int16_t> iconHeight) {
  RunResult result;
  Running(result, [&](CommandDialogs& dialogs, RunFolder& folder) {
    folder.Put(spriteFile);
    folder.Put(picture);
    if (mask) {
      std::string maskName = MaskNameFor(picture.name);
      if (NameBeyondLimit(maskName)) {
        throw ErrorInfo(platform_errors::kPathFileAccessError, std::move(maskName),
                        kMaskNameTooLongText);
      }
      folder.Put({std::move(maskName), mask->bytes});
    }
    const CommandOutcome outcome =
        RunReplace(spriteFile.name, index, picture.name, hideHealthBar, iconHeight, dialogs);
    if (outcome == CommandOutcome::Succeeded) {
      folder.TakeAll(result, {spriteFile.name});
    }
    return outcome;
  });
  return result;
}

RunResult ToBmp(const NamedFile& picture, bool asMask) {
  RunResult result;
  Running(result, [&](CommandDialogs& dialogs, RunFolder& folder) {
    folder.Put(picture);
    const std::string output = ToBmpOutputPath(picture.name);
    const ToBmpOutcome outcome =
        WriteToBmp(picture.name, output, {.mask = asMask},
                   [](std::span<const std::byte> bytes) { return DecodePng(bytes); });
    folder.TakeAll(result, {output});
    std::string report = ToBmpReport(outcome, picture.name, output);
    report.pop_back(); // its last newline: a message box ends without one
    dialogs.ShowMessage(MessageIcon::Information, report);
    return CommandOutcome::Succeeded;
  });
  return result;
}

RunResult Template() {
  RunResult result;
  Running(result, [&](CommandDialogs& /*dialogs*/, RunFolder& folder) {
    WriteTemplate(kUnpackedSheetName);
    folder.TakeAll(result, {kUnpackedSheetName});
    return CommandOutcome::Succeeded;
  });
  return result;
}

RunResult Sample() {
  RunResult result;
  Running(result, [&](CommandDialogs& /*dialogs*/, RunFolder& /*folder*/) {
    const SampleSheet sample = DrawSampleSheet();
    result.files.push_back({kSampleSheetName, AsBytes(SerializeBitmap(sample.sheet))});
    result.files.push_back({MaskNameFor(kSampleSheetName), AsBytes(SerializeBitmap(sample.mask))});
    return CommandOutcome::Succeeded;
  });
  return result;
}

UnpackRun Unpack(const NamedFile& spriteFile) {
  UnpackRun unpack;
  RunResult& result = unpack.run;
  Running(result, [&](CommandDialogs& dialogs, RunFolder& folder) {
    folder.Put(spriteFile);
    const UnpackOutcome outcome = UnpackToSheet(spriteFile.name, kUnpackedSheetName, false);
    for (const UnpackProblem& problem : outcome.problems) {
      dialogs.ShowMessage(MessageIcon::Warning, problem.text);
    }
    for (const ErrorInfo& refusal : outcome.refusals) {
      dialogs.ShowError(refusal);
    }
    if (!outcome.Written()) {
      return CommandOutcome::Failed;
    }
    std::vector<std::string> written{kUnpackedSheetName};
    if (outcome.mask == UnpackedMask::Written) {
      written.push_back(outcome.maskPath);
    }
    folder.TakeAll(result, written);
    unpack.options = outcome.options;
    return CommandOutcome::Succeeded;
  });
  return unpack;
}

SpriteFileView ViewSpriteFile(const NamedFile& spriteFile, bool showMask) {
  SpriteFileView view;
  std::vector<Message> messages;
  MessageLog dialogs(messages);
  Running(dialogs, [&](CommandDialogs& /*dialogs*/, RunFolder& folder) {
    folder.Put(spriteFile);
    const SpriteFile model = ReadSpriteFile(spriteFile.name);
    const RgbImage picture = RenderPreview(model, {.scale = 1, .showMask = showMask});
    view.width = picture.width;
    view.height = picture.height;
    view.pixels = TopDownRgb(picture);
    view.inspection = InspectSpriteFile(model);
    return CommandOutcome::Succeeded;
  });
  TakeError(messages, view);
  return view;
}

SheetView ViewSheet(const std::vector<NamedFile>& files, const std::string& sheetName) {
  SheetView view;
  std::vector<Message> messages;
  MessageLog dialogs(messages);
  Running(dialogs, [&](CommandDialogs& /*dialogs*/, RunFolder& folder) {
    for (const NamedFile& file : files) {
      folder.Put(file);
    }
    const std::string& sheet = PlainName(sheetName);
    CheckBmpName(sheet);
    view.maskName = ProbeMask(sheet);
    const SheetCheckResult result = CheckUnitsSheet(sheet, view.maskName);
    for (ShownFinding& finding : ShownFindings(result, view.maskName)) {
      view.findings.push_back({std::move(finding.sprites),
                               finding.severity == SheetFindingSeverity::Error,
                               std::move(finding.line)});
    }
    view.blankCells = result.blankCells;

    // The check has read the sheet, so it is a bitmap of at least a
    // sheet's size: show the part that the conversion reads, one row at a
    // time, so that a picture of any size costs no more than its row.
    BitmapRows file(sheet);
    const std::int32_t height = file.Header().Height();
    view.width = std::min(file.Header().Width(), kSheetSide);
    view.height = std::min(height, kSheetSide);
    view.pixels.reserve(3 * static_cast<std::size_t>(view.width) *
                        static_cast<std::size_t>(view.height));
    PixelGrid row = file.MakeRows(1);
    for (std::int32_t y = 0; y < view.height; ++y) {
      file.Read(height - 1 - y, row); // stored bottom row first
      const auto pixels = row.Row(0);
      for (std::int32_t x = 0; x < view.width; ++x) {
        const Rgb24 pixel = pixels[static_cast<std::size_t>(x)];
        view.pixels.insert(view.pixels.end(), {pixel.red, pixel.green, pixel.blue});
      }
    }
    return CommandOutcome::Succeeded;
  });
  TakeError(messages, view);
  return view;
}

} // namespace tamblor::web
