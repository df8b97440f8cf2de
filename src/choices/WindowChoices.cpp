/*
 * Converts the main window's choices to and from named texts in a ChoiceStore. The path is kept as
 * it is, the icon height as a decimal number and the ticked health-bar units as a comma list.
 * Loading checks each text on its own and keeps the default for any that fails, so one bad entry
 * never discards the others. Saving writes all three.
 */
#include "choices/WindowChoices.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string_view>

namespace tamblor {

namespace {

// The names under which the choices are stored.
constexpr const char* kUnitsPathKey = "unitsPath";
constexpr const char* kIconHeightKey = "iconHeight";
// Stored texts are found by these exact strings, so changing one makes LoadChoices miss what is
// already stored.
constexpr const char* kTickedUnitsKey = "hiddenHealthBars";

// The whole of text as a decimal number without sign; nothing otherwise.
std::optional<int> WholeNumber(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars for int accepts a leading '-', hence the explicit check. "12x" fails because stop
  // is not at end. The empty test comes before front() so that front() is never called on an empty
  // view.
  if (text.empty() || error != std::errc() || stop != end || text.front() == '-') {
    return std::nullopt;
  }
  return value;
}

} // namespace

std::string TickedUnitsText(const GenerationOptions& options) {
  std::string text;
  // Indices rise, so ticks at 0, 9 and 80 give "0,9,80".
  for (std::size_t i = 0; i < options.hideHealthBar.size(); ++i) {
    if (options.hideHealthBar[i]) {
      text += (text.empty() ? "" : ",") + std::to_string(i);
    }
  }
  return text;
}

std::optional<decltype(GenerationOptions::hideHealthBar)>
ParseTickedUnits(const std::string& text) {
  // Every flag starts false, so only listed units end up ticked, and an empty text yields no box
  // ticked.
  decltype(GenerationOptions::hideHealthBar) ticked{};
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    // substr with npos takes the rest, so the last item needs no comma, while "3,,5" gives an
    // empty item and fails.
    const std::optional<int> unit = WholeNumber(rest.substr(0, comma));
    // Negatives never reach this test because WholeNumber refuses '-'; the test bounds the index
    // into the flags.
    if (!unit || *unit >= kSpriteCount) {
      return std::nullopt;
    }
    ticked[static_cast<std::size_t>(*unit)] = true;
    if (comma == std::string_view::npos) {
      break;
    }
    rest.remove_prefix(comma + 1);
    if (rest.empty()) {
      return std::nullopt; // a comma at the end
    }
  }
  return ticked;
}

WindowChoices LoadChoices(const ChoiceStore& store) {
  WindowChoices choices;
  choices.unitsPath = store.Read(kUnitsPathKey).value_or("");
  if (const std::optional<std::string> height = store.Read(kIconHeightKey)) {
    const std::optional<int> value = WholeNumber(*height);
    // A number that parses but is not among kIconHeights is dropped, and the default height stays.
    if (value &&
        std::find(kIconHeights.begin(), kIconHeights.end(), *value) != kIconHeights.end()) {
      choices.options.iconHeight = static_cast<std::int16_t>(*value);
    }
  }
  if (const std::optional<std::string> units = store.Read(kTickedUnitsKey)) {
    // An invalid list keeps the defaults rather than a partial parse, so "1,x" ticks nothing, not
    // unit 1.
    choices.options.hideHealthBar =
        ParseTickedUnits(*units).value_or(choices.options.hideHealthBar);
  }
  return choices;
}

void SaveChoices(ChoiceStore& store, const WindowChoices& choices) {
  store.Write(kUnitsPathKey, choices.unitsPath);
  store.Write(kIconHeightKey, std::to_string(choices.options.iconHeight));
  store.Write(kTickedUnitsKey, TickedUnitsText(choices.options));
}

} // namespace tamblor
