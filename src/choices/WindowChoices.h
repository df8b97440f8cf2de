#pragma once

// What the main window remembers from one run of the program to the next:
// the units path, the ticked health-bar boxes and the unit icon height.

#include "sheet/GenerateSpriteFile.h"

#include <optional>
#include <string>

namespace tamblor {

struct WindowChoices {
  std::string unitsPath;     // UTF-8, as typed or chosen: never checked here
  GenerationOptions options; // the height and the 81 ticks
};

// Named texts kept for the user between runs of the program: QSettings, the
// registry, or a fake in tests.
class ChoiceStore {
public:
  virtual ~ChoiceStore() = default;

  // The text stored under key (UTF-8); nothing when there is none or it
  // cannot be read.
  [[nodiscard]] virtual std::optional<std::string> Read(const std::string& key) const = 0;
  // Stores text under key, replacing what was there. A failure is not
  // reported: remembering is a convenience, never a reason to stop.
  virtual void Write(const std::string& key, const std::string& text) = 0;
};

// The choices in store. Each one that is missing or not valid (a height not
// among kIconHeights, a list of ticked units that is not unit numbers 0 to
// 80 separated by commas) is the window's default instead: an empty path,
// kDefaultIconHeight, no box ticked.
WindowChoices LoadChoices(const ChoiceStore& store);
// Writes all of choices into store.
void SaveChoices(ChoiceStore& store, const WindowChoices& choices);

// The ticked units as stored: their numbers in rising order, separated by
// commas ("0,9,80"); empty when none is ticked.
std::string TickedUnitsText(const GenerationOptions& options);
// The flags that text (as TickedUnitsText writes it, any order, repeats
// allowed) ticks; nothing when text is not such a list.
std::optional<decltype(GenerationOptions::hideHealthBar)> ParseTickedUnits(const std::string& text);

} // namespace tamblor
