#pragma once

// Options and positionals of tamblor-cli that take a number: read with
// ParseDecimal, never with the command-line library's own conversion
// (which would read 010 as eight and 0x10 as sixteen).

#include <span>
#include <string>

namespace CLI {
class App;
class Option;
} // namespace CLI

namespace tamblor {

// Adds option name to app (a positional when name has no leading dash)
// whose value, decimal digits naming a number from low to high, is stored
// in target once parsed. Any other text makes the parse raise a usage
// error: "NAME: expected a number from LOW to HIGH in decimal digits, got
// TEXT". Returns the option.
CLI::Option* AddDecimalOption(CLI::App& app, const std::string& name, int& target,
                              const std::string& description, int low, int high);

// As above, for a value that must be one of members: "NAME: expected one of
// 512, 640, ... in decimal digits, got TEXT".
CLI::Option* AddDecimalOption(CLI::App& app, const std::string& name, int& target,
                              const std::string& description, std::span<const int> members);

} // namespace tamblor
