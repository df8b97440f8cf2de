#pragma once

// The readers that a user's file reaches through a command, each run on one
// input as its fuzzer and the replay of its committed corpus run it: the
// input is cut into the files a user could hand over (InputPieces), they
// are put into a fresh folder, and the command runs on them in-process as
// tamblor-cli or the page runs it.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tamblor::fuzz {

// One input cut into pieces: each Take reads a 4-byte little-endian length
// and that many bytes (fewer when the input ends first); Rest takes what is
// left. Bytes past the end read as 0.
class InputPieces {
public:
  explicit InputPieces(std::span<const std::byte> input) : input_(input) {}
  std::uint8_t Byte();
  std::vector<std::byte> Take();
  std::vector<std::byte> Rest();

private:
  std::span<const std::byte> input_;
};

// An input as InputPieces cuts it: the leading bytes, then each of pieces,
// all but the last with its 4-byte length before it.
std::vector<std::byte> JoinInput(std::initializer_list<std::uint8_t> leading,
                                 std::initializer_list<std::vector<std::byte>> pieces);

// A command run on one input. Returns a finding, empty when the outcome is
// one the command may give: its exit code and messages as documented, its
// files as it says it left them. A crash, a sanitizer's report or an
// escaping exception is a finding of the fuzzer itself.
using CommandInput = std::string (*)(std::span<const std::byte> input);

struct CommandFuzzer {
  std::string_view name; // the fuzzer is fuzz_<name>, its corpus tests/corpus/<name>
  CommandInput run;
};

// unpack [--force] of a sprite file, with or without a file at the mask's
// name; replace of a sprite (index, options, sprite file, picture, mask);
// check of a sheet and its mask; inspect --json of a sprite file; the
// page's commands (the first byte chooses which).
const std::vector<CommandFuzzer>& CommandFuzzers();

// The fuzzer named name; nullptr when there is none.
const CommandFuzzer* FindCommandFuzzer(std::string_view name);

// The inputs that MakeSeeds writes for the fuzzer named name, built from
// the given files: a sheet and its mask, a 64 × 64 picture and its mask,
// and sprite files.
struct SeedFiles {
  std::vector<std::byte> sheet;
  std::vector<std::byte> sheetMask;
  std::vector<std::byte> picture;
  std::vector<std::byte> pictureMask;
  std::vector<std::vector<std::byte>> spriteFiles;
};
std::vector<std::vector<std::byte>> CommandSeeds(std::string_view name, const SeedFiles& files);

} // namespace tamblor::fuzz
