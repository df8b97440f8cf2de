// The page's commands as JavaScript functions (embind). Files come and go as
// { name, bytes } with bytes a Uint8Array; results are plain objects. Every
// rule and every text is the command layer's (WebCommands.h).

#include "web/WebCommands.h"

#include "command/SpriteList.h"
#include "command/ToBmpName.h"
#include "sheet/GenerateSpriteFile.h"
#include "sheet/SheetGrid.h"
#include "sheet/SpritePreview.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tamblor::web {

namespace {

using emscripten::val;

Bytes BytesOf(const val& array) {
  return emscripten::convertJSArrayToNumberVector<std::uint8_t>(array);
}

// A Uint8Array of its own (a copy out of the module's memory, which may move).
val ArrayOf(const Bytes& bytes) {
  return val(emscripten::typed_memory_view(bytes.size(), bytes.data())).call<val>("slice");
}

NamedFile FileOf(const val& file) {
  return {file["name"].as<std::string>(), BytesOf(file["bytes"])};
}

std::vector<NamedFile> FilesOf(const val& files) {
  std::vector<NamedFile> named;
  const auto count = files["length"].as<std::size_t>();
  for (std::size_t i = 0; i < count; ++i) {
    named.push_back(FileOf(files[i]));
  }
  return named;
}

template <typename T, typename Convert>
val ListOf(const std::vector<T>& items, Convert&& convert) {
  val list = val::array();
  for (const T& item : items) {
    list.call<void>("push", convert(item));
  }
  return list;
}

const char* OutcomeName(CommandOutcome outcome) {
  switch (outcome) {
  case CommandOutcome::Succeeded:
    return "succeeded";
  case CommandOutcome::Aborted:
    return "aborted";
  case CommandOutcome::Failed:
    break;
  }
  return "failed";
}

val ResultOf(const RunResult& result) {
  val out = val::object();
  out.set("outcome", OutcomeName(result.outcome));
  out.set("messages", ListOf(result.messages, [](const Message& message) {
            val item = val::object();
            item.set("error", message.icon == MessageIcon::Warning);
            item.set("text", message.text);
            item.set("hint", message.hint);
            item.set("toBmpFile", message.toBmpFile);
            return item;
          }));
  out.set("files", ListOf(result.files, [](const NamedFile& file) {
            val item = val::object();
            item.set("name", file.name);
            item.set("bytes", ArrayOf(file.bytes));
            return item;
          }));
  return out;
}

val OptionsOut(const GenerationOptions& options) {
  val out = val::object();
  out.set("iconHeight", options.iconHeight);
  val hidden = val::array();
  for (const bool hide : options.hideHealthBar) {
    hidden.call<void>("push", hide);
  }
  out.set("hideHealthBar", hidden);
  return out;
}

// hidden: an array of booleans, one a unit in sheet order; anything that is
// not an array counts as an empty one, which PageOptions refuses.
std::vector<bool> FlagsOf(const val& hidden) {
  std::vector<bool> flags;
  if (!val::global("Array").call<bool>("isArray", hidden)) {
    return flags;
  }
  const auto count = hidden["length"].as<std::size_t>();
  for (std::size_t i = 0; i < count; ++i) {
    flags.push_back(hidden[i].as<bool>());
  }
  return flags;
}

val Picture(std::int32_t width, std::int32_t height, const Bytes& pixels) {
  val out = val::object();
  out.set("width", width);
  out.set("height", height);
  out.set("rgb", ArrayOf(pixels));
  return out;
}

// A usage error (an icon height that is not one of the six, a hidden list
// that is not one flag a unit) fails as the command line's usage error.
val JsConvert(const val& files, const std::string& sheetName, int iconHeight, const val& hidden) {
  const auto options = PageOptions(iconHeight, FlagsOf(hidden));
  if (const auto* problem = std::get_if<std::string>(&options)) {
    return ResultOf(UsageFailure(*problem));
  }
  return ResultOf(Convert(FilesOf(files), sheetName, std::get<GenerationOptions>(options)));
}

// The units of a list as the command line's --hide reads it ("36-44, 50"):
// { hidden: 81 booleans } or { error: its usage error }.
val JsParseUnitList(const std::string& text) {
  val out = val::object();
  const auto flags = ParseSpriteList(text);
  if (!flags) {
    out.set("error", "--hide: " + SpriteListUsageError(text));
    return out;
  }
  val hidden = val::array();
  for (const bool hide : *flags) {
    hidden.call<void>("push", hide);
  }
  out.set("hidden", hidden);
  return out;
}

// The list of the units flagged in hidden (81 booleans), as "36-44, 50".
std::string JsUnitListText(const val& hidden) {
  const std::vector<bool> flags = FlagsOf(hidden);
  SpriteFlags set{};
  std::copy_n(flags.begin(), std::min(flags.size(), set.size()), set.begin());
  return SpriteListText(set, ", ");
}

// hideHealthBar and iconHeight: null (or undefined) to keep what the file
// has, else a boolean and one of the page's heights.
val JsReplace(const val& spriteFile, int index, const val& picture, const val& mask,
              const val& hideHealthBar, const val& iconHeight) {
  std::optional<NamedFile> maskFile;
  if (!mask.isNull() && !mask.isUndefined()) {
    maskFile = FileOf(mask);
  }
  std::optional<bool> hide;
  if (!hideHealthBar.isNull() && !hideHealthBar.isUndefined()) {
    hide = hideHealthBar.as<bool>();
  }
  std::optional<std::int16_t> height;
  if (!iconHeight.isNull() && !iconHeight.isUndefined()) {
    const int asked = iconHeight.as<int>();
    if (auto problem = IconHeightProblem(asked)) {
      return ResultOf(UsageFailure(*problem));
    }
    height = static_cast<std::int16_t>(asked);
  }
  return ResultOf(Replace(FileOf(spriteFile), index, FileOf(picture), maskFile, hide, height));
}

val JsToBmp(const val& picture, bool asMask) {
  return ResultOf(ToBmp(FileOf(picture), asMask));
}

// The label of the button that the hints name (kMakeSheetButton).
std::string MakeSheetLabel() {
  return kMakeSheetButton;
}

val JsTemplate() {
  return ResultOf(Template());
}

val JsSample() {
  return ResultOf(Sample());
}

val JsUnpack(const val& spriteFile) {
  const UnpackRun unpack = Unpack(FileOf(spriteFile));
  val out = ResultOf(unpack.run);
  out.set("options", OptionsOut(unpack.options));
  return out;
}

val SummaryOf(const SpriteSummary& sprite) {
  val out = val::object();
  out.set("index", sprite.index);
  out.set("width", sprite.width);
  out.set("height", sprite.height);
  out.set("left", sprite.left);
  out.set("top", sprite.top);
  out.set("right", sprite.right);
  out.set("bottom", sprite.bottom);
  out.set("dataSize", sprite.dataSize);
  out.set("position", static_cast<double>(sprite.position));
  out.set("rows", sprite.rows);
  out.set("pixelWords", sprite.pixelWords);
  out.set("flaggedWords", sprite.flaggedWords);
  return out;
}

val CheckOf(const InvariantCheck& check) {
  val out = val::object();
  out.set("name", check.name);
  out.set("caption", check.caption);
  out.set("failures", ListOf(check.failures, [](const CheckFailure& failure) {
            val item = val::object();
            item.set("sprite", failure.sprite);
            item.set("detail", failure.detail);
            return item;
          }));
  return out;
}

val JsViewSpriteFile(const val& spriteFile, bool showMask) {
  const SpriteFileView view = ViewSpriteFile(FileOf(spriteFile), showMask);
  val out = val::object();
  if (view.error) {
    out.set("error", *view.error);
    out.set("hint", view.hint);
    return out;
  }
  out.set("picture", Picture(view.width, view.height, view.pixels));
  out.set("fileLength", static_cast<double>(view.inspection.fileLength));
  out.set("sprites", ListOf(view.inspection.sprites, SummaryOf));
  out.set("checks", ListOf(view.inspection.checks, CheckOf));
  return out;
}

val JsViewSheet(const val& files, const std::string& sheetName) {
  const SheetView view = ViewSheet(FilesOf(files), sheetName);
  val out = val::object();
  if (view.error) {
    out.set("error", *view.error);
    out.set("hint", view.hint);
    return out;
  }
  out.set("maskName", view.maskName);
  out.set("picture", Picture(view.width, view.height, view.pixels));
  out.set("findings", ListOf(view.findings, [](const SheetFinding& finding) {
            val item = val::object();
            item.set("sprites", ListOf(finding.sprites, [](int sprite) { return val(sprite); }));
            item.set("error", finding.error);
            item.set("text", finding.text);
            return item;
          }));
  out.set("blankCells", ListOf(view.blankCells, [](int sprite) { return val(sprite); }));
  return out;
}

val IconHeights() {
  val heights = val::array();
  for (const std::int16_t height : kIconHeights) {
    heights.call<void>("push", height);
  }
  return heights;
}

// The colours the drawing of a sprite file uses, as CSS colours by name,
// for the page's legend.
val PreviewColours() {
  const auto css = [](const Rgb& colour) {
    return "rgb(" + std::to_string(colour[0]) + ", " + std::to_string(colour[1]) + ", " +
           std::to_string(colour[2]) + ")";
  };
  val out = val::object();
  out.set("line", css(kPreviewLine));
  out.set("checkerLight", css(kCheckerLight));
  out.set("checkerDark", css(kCheckerDark));
  out.set("maskTint", css(kMaskTint));
  out.set("tallMarker", css(kTallMarker));
  return out;
}

} // namespace

EMSCRIPTEN_BINDINGS(tamblor) {
  emscripten::function("convert", &JsConvert);
  emscripten::function("replace", &JsReplace);
  emscripten::function("toBmp", &JsToBmp);
  emscripten::function("makeSheetLabel", &MakeSheetLabel);
  emscripten::function("template", &JsTemplate);
  emscripten::function("sample", &JsSample);
  emscripten::function("unpack", &JsUnpack);
  emscripten::function("viewSpriteFile", &JsViewSpriteFile);
  emscripten::function("viewSheet", &JsViewSheet);
  emscripten::function("maskNameFor", &MaskNameFor);
  emscripten::function("iconHeights", &IconHeights);
  emscripten::function("parseUnitList", &JsParseUnitList);
  emscripten::function("previewColours", &PreviewColours);
  emscripten::function("unitListText", &JsUnitListText);
  emscripten::constant("defaultIconHeight", static_cast<int>(kDefaultIconHeight));
  // The grid the page draws and names units by.
  emscripten::constant("sheetSide", static_cast<int>(kSheetSide));
  emscripten::constant("cellSize", static_cast<int>(kCellSize));
  emscripten::constant("cellPitch", static_cast<int>(kCellPitch));
  emscripten::constant("cellsPerSide", kCellsPerSide);
  emscripten::function("cellLeft", &CellLeft);
  emscripten::function("cellTop", &CellTop);
  emscripten::function("unitName", &UnitName);
}

} // namespace tamblor::web
