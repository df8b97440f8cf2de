/*
 * Tests how WindowChoices are saved to and loaded from a ChoiceStore. It uses an in-memory store
 * whose map is shared, so a second store reads what the first wrote. The unit path, the icon
 * height and the ticked units whose health bars are hidden are kept as three texts. Loading falls
 * back to the window's defaults for anything missing or not accepted. TickedUnitsText and
 * ParseTickedUnits turn the ticks into a comma-separated list of unit numbers and back.
 */
#include "choices/WindowChoices.h"
#include "choices/MemoryChoiceStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tamblor {
namespace {

using test::MemoryChoiceStore;
using Texts = MemoryChoiceStore::Texts;
using Ticks = decltype(GenerationOptions::hideHealthBar);

// Builds ticks for the given unit numbers. The indices are not checked, so only numbers the ticks
// can hold may be passed.
Ticks Ticked(const std::vector<int>& units) {
  Ticks ticks{};
  for (const int i : units) {
    ticks[static_cast<std::size_t>(i)] = true;
  }
  return ticks;
}

TEST(WindowChoicesTest, SavedChoicesLoadAsTheyWere) {
  WindowChoices choices;
  choices.unitsPath = "C:\\Mods\\Größe\\Units.bmp";
  choices.options.iconHeight = 960;
  choices.options.hideHealthBar = Ticked({0, 8, 9, 80});
  const auto texts = std::make_shared<Texts>();
  MemoryChoiceStore store(texts);
  SaveChoices(store, choices);
  // The ticks are saved as ascending unit numbers, and the path is stored as given, non-ASCII
  // letters included.
  EXPECT_EQ(*texts, (Texts{{"unitsPath", choices.unitsPath},
                           {"iconHeight", "960"},
                           {"hiddenHealthBars", "0,8,9,80"}}));

  // A fresh store on the same map stands for the program started again.
  const WindowChoices loaded = LoadChoices(MemoryChoiceStore(texts));
  EXPECT_EQ(loaded.unitsPath, choices.unitsPath);
  EXPECT_EQ(loaded.options.iconHeight, 960);
  EXPECT_EQ(loaded.options.hideHealthBar, choices.options.hideHealthBar);
}

TEST(WindowChoicesTest, NothingStoredGivesTheWindowsDefaults) {
  const WindowChoices loaded = LoadChoices(MemoryChoiceStore(std::make_shared<Texts>()));
  EXPECT_EQ(loaded.unitsPath, "");
  EXPECT_EQ(loaded.options.iconHeight, kDefaultIconHeight);
  EXPECT_EQ(loaded.options.hideHealthBar, Ticks{});
}

TEST(WindowChoicesTest, EveryHeightOfTheListAndNoOtherIsTaken) {
  for (const std::int16_t height : kIconHeights) {
    const Texts texts{{"iconHeight", std::to_string(height)}};
    EXPECT_EQ(LoadChoices(MemoryChoiceStore(std::make_shared<Texts>(texts))).options.iconHeight,
              height);
  }
  // Only the exact digits of a listed height count. Signs, spaces, a unit suffix, the unlisted 700
  // and a number too large for a 32-bit int all give the default.
  for (const char* text : {"", "700", "-768", "+768", " 768", "768 ", "768px", "99999999999"}) {
    const Texts texts{{"iconHeight", text}};
    EXPECT_EQ(LoadChoices(MemoryChoiceStore(std::make_shared<Texts>(texts))).options.iconHeight,
              kDefaultIconHeight)
        << "'" << text << "'";
  }
}

TEST(WindowChoicesTest, TickedUnitsAreAListOfUnitNumbers) {
  EXPECT_EQ(TickedUnitsText({}), "");
  GenerationOptions options;
  options.hideHealthBar = Ticked({80, 0, 40});
  // The text is sorted whatever order the ticks were set in.
  EXPECT_EQ(TickedUnitsText(options), "0,40,80");

  struct Case {
    const char* text;
    std::optional<Ticks> ticks;
  };
  // Repeats collapse ("80,3,3" gives 3 and 80). Any bad entry rejects the whole text: a number
  // past 80 or below 0, an empty place between commas, a space, or a range.
  const std::vector<Case> cases = {
      {"", Ticks{}},           {"0", Ticked({0})},     {"80,3,3", Ticked({3, 80})},
      {"81", std::nullopt},    {"-1", std::nullopt},   {"1,", std::nullopt},
      {",1", std::nullopt},    {"1,,2", std::nullopt}, {"1 ,2", std::nullopt},
      {"36-44", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseTickedUnits(c.text), c.ticks) << "'" << c.text << "'";
  }
}

} // namespace
} // namespace tamblor
