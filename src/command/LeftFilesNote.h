#pragma once

// What a command that succeeded says when it could not remove a temporary
// file it no longer needs: every front end shows it after the success text.

#include "files/FileCommit.h"

#include <string>

namespace tamblor {

// "Note: ..." naming every file in left, one a line, and that the user may
// delete them; empty when left is empty. No line end at its end.
std::string LeftFilesNote(const LeftFiles& left);

// LeftFilesNote(left) with a line end, for a front end that writes lines;
// empty when left is empty.
std::string LeftFilesLines(const LeftFiles& left);

// text, then on a line of its own LeftFilesNote(left) when that says
// something: a success box's text with its note.
std::string WithLeftFilesNote(std::string text, const LeftFiles& left);

} // namespace tamblor
