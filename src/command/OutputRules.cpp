/*
 * Shared pieces of the output rules: the refusal to write onto the input file, and the wording
 * used when the output name is taken.
 */
#include "command/OutputRules.h"

#include "errors/ErrorInfo.h"

namespace tamblor {

void RefuseInputAsOutput(const std::string& outputPath, const FileState& target,
                         const std::string& inputPath, const std::string& text) {
  // File identities are compared, not names. The input is queried only when the target is an
  // ordinary file.
  if (target.kind == FileKind::Ordinary && target.identity == QueryFile(inputPath).identity) {
    throw ErrorInfo(platform_errors::kPathFileAccessError, outputPath, text);
  }
}

std::string ExistsWithoutForceText(std::string_view command) {
  std::string text = "Already exists; ";
  text += command;
  text += " replaces a file only when given --force.";
  return text;
}

} // namespace tamblor
