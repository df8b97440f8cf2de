#pragma once

// The inspect command's two ways of showing a SpriteFileInspection.

#include "spritefile/SpriteFileInspection.h"

#include <nlohmann/json.hpp>

#include <string>

namespace tamblor {

// The header words, the table's shape, a table with one line per sprite and
// the checks, each "ok" or "FAILED" with what fails, then a closing line.
std::string InspectionText(const std::string& path, const SpriteFileInspection& inspection);

// The same as a JSON object: file, length, header, table, sprites (one
// object each), checks (name, caption, holds, failures with sprite, null for
// the file as a whole, and detail) and allHold.
nlohmann::ordered_json InspectionJson(const std::string& path,
                                      const SpriteFileInspection& inspection);

} // namespace tamblor
