#pragma once

// What reading a bitmap file gave, and whether it is what the reader's rules
// (bitmap/Bitmap.h) make of the file's bytes. Worked out apart from the
// reader, so that the corpus replay and the fuzzer have something to hold it
// to beyond not crashing.

#include "bitmap/Bitmap.h"
#include "errors/ErrorInfo.h"

#include <cstddef>
#include <span>
#include <string>
#include <variant>

namespace tamblor::test {

// The image ReadBitmap returned, or the ErrorInfo it raised.
using BitmapOutcome = std::variant<BitmapImage, ErrorInfo>;

BitmapOutcome ReadBitmapOutcome(const std::string& path);

// Empty when outcome is what the rules give for file, the bytes at path:
// either a grid of the header's size holding the stored rows, or a refusal
// with path as source whose number (513 or 514) one of the broken rules
// gives. Otherwise the first difference found. A platform failure is a
// difference too, since the file could be read.
std::string CheckBitmapOutcome(std::span<const std::byte> file, const std::string& path,
                               const BitmapOutcome& outcome);

} // namespace tamblor::test
