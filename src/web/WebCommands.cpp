#include "web/WebCommands.h"

#include "bitmap/Bitmap.h"
#include "bitmap/BitmapWriter.h"
#include "command/DecimalNumber.h"
#include "command/FailureHint.h"
#include "command/ReplaceCommand.h"
#include "command/SheetCheckText.h"
#include "command/TemplateCommand.h"
#include "command/ToBmpCommand.h"
#include "command/UnpackCommand.h"
#include "files/ErrorInfo.h"
#include "picture/PngReader.h"
#include "sheet/SampleSheet.h"
#include "sheet/SheetCheck.h"
#include "sheet/SheetGrid.h"
#include "sheet/SpritePreview.h"
#include "spritefile/SpriteFileReader.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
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

const std::string& PlainName(const std::string& name) {
  const bool plain = !name.empty() && name != "." && name != ".." &&
                     name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
  if (!plain) {
    throw ErrorInfo(kBadFileName, name.empty() ? kProgramTitle : name, "Bad file name or number");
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

  // Writes file under its name, which no other file of the run has.
  void Put(const NamedFile& file) {
    const std::string& name = PlainName(file.name);
    if (fs::exists(fs::symlink_status(name))) {
      throw ErrorInfo(58, name, "File already exists"); // two files of one name
    }
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.bytes.data()),
              static_cast<std::streamsize>(file.bytes.size()));
    if (!out.flush()) {
      throw ErrorInfo(61, name, "Disk full");
    }
  }

  // The file the command wrote at name.
  [[nodiscard]] NamedFile Take(const std::string& name) const {
    std::ifstream in(name, std::ios::binary);
    NamedFile file{name, Bytes(std::istreambuf_iterator<char>(in), {})};
    if (in.bad()) {
      throw ErrorInfo(57, name, "Device I/O error");
    }
    return file;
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
      result.files.push_back(folder.Take(kOutputFileName));
      // What the desktop's box says, less the folder and the backup: the
      // browser keeps the downloads.
      result.messages.back().text = std::string(kDownloadSuccessText) + "\nMade from " + sheet +
                                    " (" + MaskUsedText(ProbeMask(sheet)) + ").";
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
      folder.Put({MaskNameFor(picture.name), mask->bytes});
    }
    const CommandOutcome outcome =
        RunReplace(spriteFile.name, index, picture.name, hideHealthBar, iconHeight, dialogs);
    if (outcome == CommandOutcome::Succeeded) {
      result.files.push_back(folder.Take(spriteFile.name));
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
    result.files.push_back(folder.Take(output));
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
    result.files.push_back(folder.Take(kUnpackedSheetName));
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
    result.files.push_back(folder.Take(kUnpackedSheetName));
    if (outcome.mask == UnpackedMask::Written) {
      result.files.push_back(folder.Take(outcome.maskPath));
    }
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
    // sheet's size: show the part that the conversion reads.
    const BitmapImage image = ReadBitmap(sheet);
    view.width = std::min(image.grid.Width(), kSheetSide);
    view.height = std::min(image.grid.Height(), kSheetSide);
    view.pixels.reserve(3 * static_cast<std::size_t>(view.width) *
                        static_cast<std::size_t>(view.height));
    for (std::int32_t y = 0; y < view.height; ++y) {
      const auto row = image.grid.Row(image.grid.Height() - 1 - y);
      for (std::int32_t x = 0; x < view.width; ++x) {
        const Rgb24 pixel = row[static_cast<std::size_t>(x)];
        view.pixels.insert(view.pixels.end(), {pixel.red, pixel.green, pixel.blue});
      }
    }
    return CommandOutcome::Succeeded;
  });
  TakeError(messages, view);
  return view;
}

} // namespace tamblor::web
