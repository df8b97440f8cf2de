// The whole conversion from one input: options, a sheet file and a mask
// file, written to a private folder and converted and serialised as the
// command would. Any outcome but a SpriteFile or an ErrorInfo is a finding.

#include "errors/ErrorInfo.h"
#include "files/LittleEndian.h"
#include "sheet/GenerateSpriteFile.h"
#include "spritefile/SpriteFileWriter.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <unistd.h>

namespace {

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    auto path =
        std::filesystem::temp_directory_path() / ("tamblor-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

std::string Write(const std::string& name, std::span<const std::uint8_t> bytes) {
  const std::string path = (Folder() / name).string();
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path;
}

} // namespace

// Input: 1 byte height choice, 11 bytes of health-bar flags, 4 bytes sheet
// length (little-endian), the sheet's bytes, then the mask's bytes (none: no mask).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kHeaderSize = 16;
  if (size < kHeaderSize) {
    return 0;
  }
  tamblor::GenerationOptions options;
  options.iconHeight = tamblor::kIconHeights[data[0] % tamblor::kIconHeights.size()];
  for (std::size_t i = 0; i < options.hideHealthBar.size(); ++i) {
    options.hideHealthBar[i] = ((data[1 + i / 8] >> (i % 8)) & 1U) != 0;
  }
  const std::size_t sheetLength = std::min<std::size_t>(
      size - kHeaderSize, tamblor::LoadU32LE(std::as_bytes(std::span(data + 12, 4)).first<4>()));
  const std::uint8_t* sheet = data + kHeaderSize;
  const std::uint8_t* mask = sheet + sheetLength;
  const std::size_t maskLength = size - kHeaderSize - sheetLength;
  const std::string sheetPath = Write("units.bmp", {sheet, sheetLength});
  const std::string maskPath = maskLength == 0 ? "" : Write("units_mask.bmp", {mask, maskLength});
  try {
    const tamblor::SpriteFile file = tamblor::GenerateSpriteFile(sheetPath, maskPath, options);
    const auto bytes = tamblor::SerializeSpriteFile(file);
    if (file.sprites.size() != 81 || file.offsets.size() != 406 ||
        bytes.size() != static_cast<std::size_t>(file.dataStart + file.offsets.back())) {
      std::abort();
    }
  } catch (const tamblor::ErrorInfo&) {
  }
  return 0;
}
