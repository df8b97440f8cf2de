#pragma once

// Listing the committed inputs under tests/corpus for the replay tests.

#include <string>
#include <vector>

namespace tamblor::test {

// Names of the ordinary files in folder, sorted; empty when there is no
// such folder (the replay tests check that separately).
std::vector<std::string> CorpusFiles(const std::string& folder);

// A file name as a test name: every character other than a letter or a
// digit becomes '_' ("width-int-min.bmp" gives "width_int_min_bmp").
std::string CorpusCaseName(const std::string& fileName);

} // namespace tamblor::test
