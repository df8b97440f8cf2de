/*
 * Registers numeric CLI11 options whose text is read by the project's decimal parsers rather than
 * CLI11's conversion: each public overload builds a parser and the wording of the expected value,
 * and AddParsedOption attaches them through a string callback that stores the number or raises a
 * validation error.
 */
#include "cli/DecimalOption.h"

#include "command/DecimalNumber.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace tamblor {

namespace {

using Parser = std::function<std::optional<int>(std::string_view)>;

// target is captured by reference, so it must outlive the app's parsing; name, expected and parse
// are copied into the callback.
CLI::Option* AddParsedOption(CLI::App& app, const std::string& name, int& target,
                             const std::string& description, Parser parse,
                             const std::string& expected, const std::string& typeName) {
  // The text reaches the callback as typed: CLI11 converts nothing.
  CLI::Option* option = app.add_option_function<std::string>(
      name,
      [&target, name, expected, parse = std::move(parse)](const std::string& text) {
        const std::optional<int> value = parse(text);
        if (!value) {
          throw CLI::ValidationError(name, DecimalUsageError(expected, text));
        }
        target = *value;
      },
      description);
  option->type_name(typeName);
  return option;
}

} // namespace

CLI::Option* AddDecimalOption(CLI::App& app, const std::string& name, int& target,
                              const std::string& description, int low, int high) {
  return AddParsedOption(
      app, name, target, description,
      [low, high](std::string_view text) { return ParseDecimalIn(text, low, high); },
      "a number from " + std::to_string(low) + " to " + std::to_string(high),
      "N:" + std::to_string(low) + "-" + std::to_string(high));
}

CLI::Option* AddDecimalOption(CLI::App& app, const std::string& name, int& target,
                              const std::string& description, std::span<const int> members) {
  std::string typeName;
  for (const int member : members) {
    // Joins the members with commas: members 1, 2, 3 give the type name {1,2,3}.
    typeName += (typeName.empty() ? "" : ",") + std::to_string(member);
  }
  return AddParsedOption(
      app, name, target, description,
      [kept = std::vector<int>(members.begin(), members.end())](std::string_view text) {
        return ParseDecimalOf(text, kept);
      },
      MembersText(members), "{" + typeName + "}");
}

} // namespace tamblor
