#pragma once

// The page's commands: each runs the command layer on files the page hands
// over as bytes, in a folder of its own in the browser's in-memory file
// system, and hands back the files written and the messages shown. Plain
// C++: the bindings (Bindings.cpp) only carry the values to JavaScript.
//
// The files go in and come back through the file layer, as every file of
// the tool does: one that cannot be written in or read back whole fails the
// run with an error that names it, and a failed run hands back no file and
// no report of success. Every file of a run is gone when the run ends.

#include "command/CommandDialogs.h"
#include "sheet/GenerateSpriteFile.h"
#include "spritefile/SpriteFileInspection.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tamblor::web {

using Bytes = std::vector<std::uint8_t>;

// A file as the page has it: the name the user's file had (no folder) and
// its bytes.
struct NamedFile {
  std::string name;
  Bytes bytes;
};

struct Message {
  MessageIcon icon = MessageIcon::Information;
  std::string text;
  std::string hint; // an error's FailureHint, shown under its text; empty: none
  // The file whose format the error refused, when the hint offers to write
  // it as a 24-bit bitmap (OffersToBmp, the page's ToBmp); empty: none.
  std::string toBmpFile;
};

// What a command that writes files did: its outcome, every message box it
// showed, in order, and the files it wrote, for the page to offer as
// downloads.
struct RunResult {
  CommandOutcome outcome = CommandOutcome::Failed;
  std::vector<Message> messages;
  std::vector<NamedFile> files;
};

// The success text of a conversion whose "Static.spr" is a download: the
// convert command's first line, then where the file goes.
inline constexpr const char* kDownloadSuccessText =
    "Static sprite file creation successful!\nYour browser saves it as a download.";
// The names the page gives the files it makes: the sheet of unpack and
// template (its mask, MaskNameFor, beside it).
inline constexpr const char* kUnpackedSheetName = "Units.bmp";

// The mask's name for the sheet named sheetName: the convert command's rule.
std::string MaskNameFor(const std::string& sheetName);

// The options of Convert as the page chose them: iconHeight, one of
// kIconHeights; hidden, a flag for each of the 81 units in sheet order.
// Returns the options, or the usage error the command line gives for such
// a value ("--height: expected one of 512, ..."), as a message.
std::variant<GenerationOptions, std::string> PageOptions(int iconHeight,
                                                         const std::vector<bool>& hidden);

// The usage error of an icon height that is not one of kIconHeights, as the
// command line's --height gives it; nothing for one of them.
std::optional<std::string> IconHeightProblem(int iconHeight);

// A RunResult that failed with text as its one warning, for a usage error.
RunResult UsageFailure(const std::string& text);

// Converts the sheet named sheetName, one of files, with options: the files
// are put into an empty folder under their names and the convert command
// runs there, finding the mask among them by its rule. Succeeded gives
// "Static.spr" and kDownloadSuccessText. A name that is not a plain file
// name (empty, ".", "..", holding '/', '\\' or NUL) is refused as an error
// naming it. Nothing escapes.
RunResult Convert(const std::vector<NamedFile>& files, const std::string& sheetName,
                  const GenerationOptions& options);

// Puts picture (a ".bmp", with its mask when mask is set, under
// MaskNameFor(picture.name)) into spriteFile at index, as the replace
// command does, and gives the new sprite file under spriteFile's name.
// hideHealthBar and iconHeight left empty keep what the file has
// (SettleHealthBar).
RunResult Replace(const NamedFile& spriteFile, int index, const NamedFile& picture,
                  const std::optional<NamedFile>& mask, std::optional<bool> hideHealthBar,
                  std::optional<std::int16_t> iconHeight);

// Writes picture (a PNG or a bitmap of any depth, decoded with libpng as
// the command line decodes it) as the 24-bit bitmap that convert takes, as
// the to-bmp command does, with the mask rule when asMask is set or its
// name says so. Succeeded gives the bitmap under the name the hints offer
// (ToBmpOutputPath(picture.name)) and to-bmp's report as the message; a picture it cannot read
// fails with the command's error.
RunResult ToBmp(const NamedFile& picture, bool asMask);

// The blank units sheet, kUnpackedSheetName.
RunResult Template();

// The project's sample sheet and its mask (sheet/SampleSheet.h), under
// kSampleSheetName and its mask's name: the very bytes the package ships.
RunResult Sample();

// What unpacking a sprite file gave: the sheet and, when some pixel has the
// mask flag, its mask (outcome Succeeded), with the options that convert
// them back into the same file; or the problems that keep the file from
// being a sheet, one message each, and the failure's message.
struct UnpackRun {
  RunResult run;
  GenerationOptions options;
};
UnpackRun Unpack(const NamedFile& spriteFile);

// A sprite file drawn as the game places its units, with what inspect says
// of it; or, when it cannot be read, the error's message.
struct SpriteFileView {
  std::optional<std::string> error;
  std::string hint;       // the error's hint, as Message's
  std::int32_t width = 0; // the picture: RGB, three bytes a pixel, top row first
  std::int32_t height = 0;
  Bytes pixels;
  SpriteFileInspection inspection;
};
SpriteFileView ViewSpriteFile(const NamedFile& spriteFile, bool showMask);

// A units sheet checked, with its findings in the check's words and lines.
struct SheetFinding {
  std::vector<int> sprites; // the units it is about, ascending; none for the sheet as a whole
  bool error = false;       // an error, which fails the check; else a note, which may be meant
  std::string text;         // as check prints it: "error: ..." or "note: ..."
};
struct SheetView {
  std::optional<std::string> error;
  std::string hint;        // the error's hint, as Message's
  std::string maskName;    // the mask used; empty when there is none
  std::int32_t width = 0;  // the part of the sheet the conversion reads
  std::int32_t height = 0; // (its top-left 586 × 586 pixels at most), RGB
  Bytes pixels;
  std::vector<SheetFinding> findings;
  std::vector<int> blankCells;
};
// Checks the sheet named sheetName, one of files, with its mask found among
// them as convert finds it.
SheetView ViewSheet(const std::vector<NamedFile>& files, const std::string& sheetName);

} // namespace tamblor::web
