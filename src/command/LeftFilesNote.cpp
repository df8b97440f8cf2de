/*
 * Builds the note about temporary files that a successful run could not remove, in three forms:
 * bare, with a closing line end, and appended to a success text. With nothing left, the first two
 * are empty and the third returns text unchanged.
 */
#include "command/LeftFilesNote.h"

namespace tamblor {

std::string LeftFilesNote(const LeftFiles& left) {
  if (left.empty()) {
    return {};
  }
  // The run itself is done: nothing depends on these files any more.
  std::string note = left.size() == 1
                         ? std::string("Note: everything is in place, but a temporary file that "
                                       "is no longer needed could not be removed; delete it:")
                         : "Note: everything is in place, but " + std::to_string(left.size()) +
                               " temporary files that are no longer needed could not be "
                               "removed; delete them:";
  // Each path goes on its own line under the heading. With two paths the note is three lines and
  // has no line end after the last one.
  for (const std::string& path : left) {
    note += '\n';
    note += path;
  }
  return note;
}

std::string LeftFilesLines(const LeftFiles& left) {
  return left.empty() ? std::string() : LeftFilesNote(left) + '\n';
}

std::string WithLeftFilesNote(std::string text, const LeftFiles& left) {
  if (!left.empty()) {
    text += '\n';
    text += LeftFilesNote(left);
  }
  return text;
}

} // namespace tamblor
