// Writes the sample units sheet (sheet/SampleSheet.h) that the package
// installs for users to try and that the README's preview picture shows.
// The same bytes on every run, so that builds of the package hold identical
// files.
//
// Usage: tamblor-sample-sheet FOLDER   (writes FOLDER/units.bmp and FOLDER/units_mask.bmp)

#include "bitmap/BitmapWriter.h"
#include "command/MaskLookup.h"
#include "sheet/SampleSheet.h"

#include <cstddef>
#include <exception>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

void WriteFile(const std::string& path, const std::vector<std::byte>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) {
    throw std::runtime_error("cannot write " + path);
  }
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tamblor-sample-sheet FOLDER\n";
    return 2;
  }
  const std::string folder = argv[1];
  const tamblor::SampleSheet sample = tamblor::DrawSampleSheet();
  try {
    const std::string sheetPath = folder + "/" + tamblor::kSampleSheetName;
    WriteFile(sheetPath, tamblor::SerializeBitmap(sample.sheet));
    WriteFile(tamblor::MaskPathFor(sheetPath), tamblor::SerializeBitmap(sample.mask));
  } catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return 1;
  }
  return 0;
}
