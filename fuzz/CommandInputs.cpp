/*
 * Implements the command fuzzers behind CommandInputs.h. Each one cuts its input with InputPieces
 * into choice bytes and files, writes the files into a fresh TempFolder (or hands them to the
 * page's web functions as NamedFiles), runs the command in process, and returns a finding string
 * that is empty when the outcome is acceptable. ExitFinding holds the exit checks shared by the
 * command-line runs, while RunFinding and ViewFinding judge the page's results. CommandFuzzers
 * names the five entry points and FindCommandFuzzer looks one up. JoinInput and CommandSeeds build
 * inputs in the same layout that InputPieces reads back.
 */
#include "CommandInputs.h"

#include "bitmap/Bitmap.h"
#include "cli/CliApp.h"
#include "cli/CliRunner.h"
#include "errors/ErrorInfo.h"
#include "files/LittleEndian.h"
#include "sheet/GenerateSpriteFile.h"
#include "spritefile/SpriteFileReader.h"
#include "support/BitmapWriter.h"
#include "support/TempFolder.h"
#include "web/WebCommands.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>

namespace tamblor::fuzz {

namespace {

using Bytes = std::vector<std::byte>;

// These are the fixed names inside each fresh folder; the literal mask names written below
// ("units_mask.bmp", "unit_mask.bmp") pair with them.
constexpr const char* kSpriteName = "Static.spr";
constexpr const char* kSheetName = "units.bmp";
constexpr const char* kPictureName = "unit.bmp";

using test::CliRun;
using test::RunTamblorCli;

// The finding for a run whose exit code is not 0 or 1, or that failed
// without a word on standard error; empty otherwise.
std::string ExitFinding(const CliRun& run) {
  // Only the two documented codes are acceptable; any other code is reported with standard error
  // attached, so the finding explains itself.
  if (run.exitCode != kExitSuccess && run.exitCode != kExitFailure) {
    return "exit code " + std::to_string(run.exitCode) + "; err: " + run.err;
  }
  // A failure may speak on either stream; only total silence is a finding.
  if (run.exitCode == kExitFailure && run.err.empty() && run.out.empty()) {
    return "failed without a message";
  }
  return {};
}

// The contents of folder, by name.
std::vector<std::pair<std::string, Bytes>> Contents(const test::TempFolder& folder) {
  std::vector<std::pair<std::string, Bytes>> files;
  for (const std::string& name : folder.Listing()) {
    files.emplace_back(name, test::ReadBytes(folder.File(name)));
  }
  return files;
}

// Options byte: bits 0–1 the health bar (1 --hide, 2 --show, else as the
// file has it), bits 2–4 the height (1 to 6: one of kIconHeights, else none).
std::optional<bool> HiddenChoice(std::uint8_t options) {
  // The bit pattern 3 falls to the default like 0, so only two of the four patterns pass a flag.
  switch (options & 3U) {
  case 1:
    return true;
  case 2:
    return false;
  default:
    return std::nullopt;
  }
}

std::optional<std::int16_t> HeightChoice(std::uint8_t options) {
  // Example: options 0x0C gives choice 3 and so kIconHeights[2]; choice 0, or any choice past the
  // table's size, gives no height.
  const unsigned choice = (options >> 2U) & 7U;
  if (choice == 0 || choice > kIconHeights.size()) {
    return std::nullopt;
  }
  return kIconHeights[choice - 1];
}

int IndexChoice(std::uint8_t index) {
  // Folds any byte onto a valid sprite index, so this path never hands the command an index out of
  // range.
  return index % kSpriteCount;
}

std::string Unpack(std::span<const std::byte> input) {
  InputPieces pieces(input);
  // Bit 0 adds --force; bit 1 puts a one-byte file where the unpacked mask would go, so the run
  // meets an existing file.
  const std::uint8_t flags = pieces.Byte();
  const test::TempFolder folder;
  const std::string spritePath = folder.File(kSpriteName);
  test::WriteBytes(spritePath, pieces.Rest());
  if ((flags & 2U) != 0) { // a file at the mask's name
    test::WriteBytes(folder.File("units_mask.bmp"), {std::byte{'M'}});
  }
  // A snapshot of the folder taken before the run; a failed unpack must leave it exactly as it
  // was, including the decoy mask file.
  const auto before = Contents(folder);
  std::vector<std::string> args{"unpack", spritePath, folder.File(kSheetName)};
  if ((flags & 1U) != 0) {
    // --force goes right after the command name, before the paths.
    args.insert(args.begin() + 1, "--force");
  }
  const CliRun run = RunTamblorCli(args);
  if (std::string finding = ExitFinding(run); !finding.empty()) {
    return finding;
  }
  if (run.exitCode != kExitSuccess) {
    return Contents(folder) == before ? "" : "a failed unpack changed the folder";
  }
  // A successful unpack must yield a sheet the conversion accepts; an ErrorInfo here is the
  // finding, and any other exception escapes to the fuzzer.
  try {
    (void)GenerateSpriteFile(folder.File(kSheetName), "", {}); // a sheet convert reads
  } catch (const ErrorInfo& error) {
    return "the unpacked sheet does not convert: " + error.MessageText();
  }
  return {};
}

std::string Replace(std::span<const std::byte> input) {
  InputPieces pieces(input);
  // Layout: an index byte and an options byte, then the sprite file and the picture as
  // length-prefixed pieces, then the rest as the mask, where an empty rest writes no mask file.
  const int index = IndexChoice(pieces.Byte());
  const std::uint8_t options = pieces.Byte();
  const Bytes spriteFile = pieces.Take();
  const Bytes picture = pieces.Take();
  const Bytes mask = pieces.Rest();
  const test::TempFolder folder;
  const std::string spritePath = folder.File(kSpriteName);
  test::WriteBytes(spritePath, spriteFile);
  test::WriteBytes(folder.File(kPictureName), picture);
  if (!mask.empty()) {
    test::WriteBytes(folder.File("unit_mask.bmp"), mask);
  }
  std::vector<std::string> args{"replace", spritePath, std::to_string(index),
                                folder.File(kPictureName)};
  if (const std::optional<bool> hidden = HiddenChoice(options)) {
    args.emplace_back(*hidden ? "--hide" : "--show");
  }
  if (const std::optional<std::int16_t> height = HeightChoice(options)) {
    args.insert(args.end(), {"--height", std::to_string(*height)});
  }
  const CliRun run = RunTamblorCli(args);
  if (std::string finding = ExitFinding(run); !finding.empty()) {
    return finding;
  }
  // Success must leave a .bak holding the old bytes; failure must leave the sprite file untouched
  // and create no backup.
  const std::string backupPath = spritePath + ".bak";
  if (run.exitCode != kExitSuccess) {
    return test::ReadBytes(spritePath) == spriteFile && !std::filesystem::exists(backupPath)
               ? ""
               : "a failed replace changed the sprite file";
  }
  if (test::ReadBytes(backupPath) != spriteFile) {
    return "the backup is not the previous sprite file";
  }
  // The rewritten file must also read back without an ErrorInfo.
  try {
    (void)ReadSpriteFile(spritePath);
  } catch (const ErrorInfo& error) {
    return "the new sprite file does not read: " + error.MessageText();
  }
  return {};
}

std::string Check(std::span<const std::byte> input) {
  InputPieces pieces(input);
  // The first piece is the sheet and whatever follows is the mask, which is written only when it
  // is non-empty.
  const Bytes sheet = pieces.Take();
  const Bytes mask = pieces.Rest();
  const test::TempFolder folder;
  test::WriteBytes(folder.File(kSheetName), sheet);
  if (!mask.empty()) {
    test::WriteBytes(folder.File("units_mask.bmp"), mask);
  }
  const CliRun run = RunTamblorCli({"check", folder.File(kSheetName)});
  if (std::string finding = ExitFinding(run); !finding.empty()) {
    return finding;
  }
  // A non-empty report must end with a full stop and a newline; empty output is not judged here.
  if (!run.out.empty() && !run.out.ends_with(".\n")) {
    return "the report does not end with its count: " + run.out;
  }
  return {};
}

std::string InspectJson(std::span<const std::byte> input) {
  const test::TempFolder folder;
  test::WriteBytes(folder.File(kSpriteName), Bytes(input.begin(), input.end()));
  const CliRun run = RunTamblorCli({"inspect", "--json", folder.File(kSpriteName)});
  if (std::string finding = ExitFinding(run); !finding.empty()) {
    return finding;
  }
  // No output is fine only on failure; success must print something, and whatever is printed must
  // parse as JSON as a whole.
  if (run.out.empty()) {
    return run.exitCode == kExitFailure ? "" : "succeeded without printing";
  }
  return nlohmann::json::accept(run.out) ? "" : "not JSON: " + run.out;
}

web::Bytes PageBytes(const Bytes& bytes) {
  // Converts element by element into the page's byte type, keeping the same length.
  web::Bytes out(bytes.size());
  std::transform(bytes.begin(), bytes.end(), out.begin(),
                 [](std::byte b) { return std::to_integer<std::uint8_t>(b); });
  return out;
}

// What a page command that writes files may give: files on success, a
// warning on failure, never Aborted (the page answers the backup question).
std::string RunFinding(const web::RunResult& result) {
  switch (result.outcome) {
  case CommandOutcome::Succeeded:
    if (result.files.empty()) {
      return "succeeded without a file";
    }
    return {};
  case CommandOutcome::Failed:
    return std::any_of(result.messages.begin(), result.messages.end(),
                       [](const web::Message& m) { return m.icon == MessageIcon::Warning; })
               ? ""
               : "failed without a warning";
  // Aborted breaks out to the finding below, as does any value outside the three cases.
  case CommandOutcome::Aborted:
    break;
  }
  return "aborted";
}

// A view shows its error or a whole picture.
template <typename View>
std::string ViewFinding(const View& view) {
  // An error view must carry text; otherwise the picture must be positive in size with 3 bytes per
  // pixel, so 64 x 64 needs 12288 bytes.
  if (view.error) {
    return view.error->empty() ? "an empty error" : "";
  }
  if (view.width <= 0 || view.height <= 0 ||
      view.pixels.size() !=
          3 * static_cast<std::size_t>(view.width) * static_cast<std::size_t>(view.height)) {
    return "a picture of " + std::to_string(view.pixels.size()) + " bytes for " +
           std::to_string(view.width) + " x " + std::to_string(view.height) + " pixels";
  }
  return {};
}

// The page's files of a sheet and its mask (none when mask is empty).
std::vector<web::NamedFile> SheetFiles(const Bytes& sheet, const Bytes& mask) {
  // The mask takes its name from the sheet name through web::MaskNameFor rather than from a
  // literal.
  std::vector<web::NamedFile> files{{kSheetName, PageBytes(sheet)}};
  if (!mask.empty()) {
    files.push_back({web::MaskNameFor(kSheetName), PageBytes(mask)});
  }
  return files;
}

// The first byte chooses the command; the rest is its files, as the
// command-line fuzzers take them.
std::string Page(std::span<const std::byte> input) {
  InputPieces pieces(input);
  // The % 6 maps every first byte onto a case: 0 convert, 1 replace, 2 unpack, 3 sprite-file view,
  // 4 sheet view, 5 ToBmp. An empty input reads 0 and so converts an empty sheet.
  switch (pieces.Byte() % 6U) {
  case 0: {
    // One byte serves twice: bits 2–4 pick the height (kDefaultIconHeight when none), and the
    // whole byte, folded by IndexChoice, picks the one unit whose health bar is hidden.
    const std::uint8_t options = pieces.Byte();
    const Bytes sheet = pieces.Take();
    GenerationOptions generation;
    generation.iconHeight = HeightChoice(options).value_or(kDefaultIconHeight);
    generation.hideHealthBar[static_cast<std::size_t>(IndexChoice(options))] = true;
    return RunFinding(web::Convert(SheetFiles(sheet, pieces.Rest()), kSheetName, generation));
  }
  case 1: {
    const int index = IndexChoice(pieces.Byte());
    const std::uint8_t options = pieces.Byte();
    const web::NamedFile spriteFile{kSpriteName, PageBytes(pieces.Take())};
    const web::NamedFile picture{kPictureName, PageBytes(pieces.Take())};
    const Bytes mask = pieces.Rest();
    std::optional<web::NamedFile> maskFile;
    if (!mask.empty()) {
      // The mask is passed with an empty name; only its bytes are supplied.
      maskFile = web::NamedFile{"", PageBytes(mask)};
    }
    return RunFinding(web::Replace(spriteFile, index, picture, maskFile, HiddenChoice(options),
                                   HeightChoice(options)));
  }
  case 2:
    // Unpack's result carries a run, which is judged like the other commands that write files.
    return RunFinding(web::Unpack({kSpriteName, PageBytes(pieces.Rest())}).run);
  case 3: {
    // The low bit of one byte chooses whether the mask is shown, and the remaining bytes form the
    // sprite file.
    const bool showMask = (pieces.Byte() & 1U) != 0;
    return ViewFinding(web::ViewSpriteFile({kSpriteName, PageBytes(pieces.Rest())}, showMask));
  }
  case 4: {
    const Bytes sheet = pieces.Take();
    return ViewFinding(web::ViewSheet(SheetFiles(sheet, pieces.Rest()), kSheetName));
  }
  default: {
    const bool asMask = (pieces.Byte() & 1U) != 0;
    return RunFinding(web::ToBmp({"unit.png", PageBytes(pieces.Rest())}, asMask));
  }
  }
}

} // namespace

std::uint8_t InputPieces::Byte() {
  // Once the input is spent this returns 0 without consuming anything, so a short input still
  // yields a full set of choices.
  if (input_.empty()) {
    return 0;
  }
  const auto byte = std::to_integer<std::uint8_t>(input_.front());
  input_ = input_.subspan(1);
  return byte;
}

std::vector<std::byte> InputPieces::Take() {
  // A length cut short by the input's end is padded with zeros in its high bytes: the two bytes 05
  // 01 read as 0x105 = 261.
  std::array<std::byte, 4> length{};
  const std::size_t have = std::min<std::size_t>(4, input_.size());
  std::copy_n(input_.begin(), have, length.begin());
  input_ = input_.subspan(have);
  // The length is clamped to what remains, so a prefix of FF FF FF FF simply takes the rest.
  const std::size_t count = std::min<std::size_t>(LoadU32LE(std::span(length)), input_.size());
  std::vector<std::byte> piece(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(count));
  input_ = input_.subspan(count);
  return piece;
}

std::vector<std::byte> InputPieces::Rest() {
  std::vector<std::byte> rest(input_.begin(), input_.end());
  // Leaves the span empty, so later calls give 0 and empty pieces.
  input_ = {};
  return rest;
}

const std::vector<CommandFuzzer>& CommandFuzzers() {
  // Each name must match the part after "fuzz_" in the program name, which LLVMFuzzerInitialize
  // passes to FindCommandFuzzer.
  static const std::vector<CommandFuzzer> fuzzers{{"unpack", Unpack},
                                                  {"replace", Replace},
                                                  {"check", Check},
                                                  {"inspect_json", InspectJson},
                                                  {"page", Page}};
  return fuzzers;
}

const CommandFuzzer* FindCommandFuzzer(std::string_view name) {
  const auto& fuzzers = CommandFuzzers();
  const auto found = std::find_if(fuzzers.begin(), fuzzers.end(),
                                  [&](const CommandFuzzer& f) { return f.name == name; });
  // The pointer refers into the static vector and stays valid for the rest of the program.
  return found == fuzzers.end() ? nullptr : &*found;
}

Bytes JoinInput(std::initializer_list<std::uint8_t> leading, std::initializer_list<Bytes> pieces) {
  Bytes input;
  for (const std::uint8_t byte : leading) {
    input.push_back(std::byte{byte});
  }
  // The last piece gets no prefix because InputPieces reads it with Rest: pieces {A, B} give
  // len(A), A, B, and a single piece is written bare.
  std::size_t left = pieces.size();
  for (const Bytes& piece : pieces) {
    if (--left > 0) {
      Bytes length(4);
      test::PutInt32(length, 0, static_cast<std::int32_t>(piece.size()));
      input.insert(input.end(), length.begin(), length.end());
    }
    input.insert(input.end(), piece.begin(), piece.end());
  }
  return input;
}

std::vector<std::vector<std::byte>> CommandSeeds(std::string_view name, const SeedFiles& files) {
  std::vector<Bytes> seeds;
  const Bytes none;
  for (const Bytes& spriteFile : files.spriteFiles) {
    if (name == "unpack") {
      seeds.push_back(JoinInput({0}, {spriteFile}));
      seeds.push_back(JoinInput({3}, {spriteFile})); // --force over a file at the mask's name
    } else if (name == "replace") {
      // Index byte 4 and options 0: no health-bar flag and no height.
      seeds.push_back(JoinInput({4, 0}, {spriteFile, files.picture, files.pictureMask}));
      // Index byte 80 and options 1 | 3 << 2 = 13: bit 0 gives --hide, choice 3 gives
      // kIconHeights[2], and the empty last piece means no mask file.
      seeds.push_back(JoinInput({80, 1 | (3U << 2U)}, {spriteFile, files.picture, none}));
    } else if (name == "inspect_json") {
      seeds.push_back(spriteFile);
    } else if (name == "page") {
      // The first byte picks the page command: 1 is replace (index byte 7, options 2 = --show, no
      // height), 2 is unpack, and 3 is the sprite-file view with the mask shown.
      seeds.push_back(JoinInput({1, 7, 2}, {spriteFile, files.picture, files.pictureMask}));
      seeds.push_back(JoinInput({2}, {spriteFile}));
      seeds.push_back(JoinInput({3, 1}, {spriteFile}));
    }
  }
  // Sheet seeds do not depend on the sprite files, so they are added once, after the loop.
  if (name == "check") {
    seeds.push_back(JoinInput({}, {files.sheet, files.sheetMask}));
    seeds.push_back(JoinInput({}, {files.sheet, none}));
  } else if (name == "page") {
    // 0 converts with options 9 (height choice 2, IndexChoice(9) hiding one bar), 4 views the
    // sheet, and 5 runs ToBmp on the picture with the mask flag off.
    seeds.push_back(JoinInput({0, 9}, {files.sheet, files.sheetMask}));
    seeds.push_back(JoinInput({4}, {files.sheet, files.sheetMask}));
    seeds.push_back(JoinInput({5, 0}, {files.picture}));
  }
  return seeds;
}

} // namespace tamblor::fuzz
