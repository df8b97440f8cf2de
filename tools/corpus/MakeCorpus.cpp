// Makes the committed sprite files of tests/corpus, and the command
// fuzzers' inputs that hold one, from models through the writer: after a
// change of the record layout, run it over tests/corpus to remake them.
// Usage: tamblor-make-corpus FOLDER (writes FOLDER/spritefile/…,
// FOLDER/inspect_json/… and so on, making the folders it needs).

#include "CommandCorpus.h"
#include "SpriteFileCorpus.h"
#include "support/BitmapWriter.h"

#include <exception>
#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tamblor-make-corpus FOLDER\n";
    return 2;
  }
  try {
    const std::filesystem::path root = argv[1];
    auto files = tamblor::corpus::SpriteFileCorpus();
    for (auto& file : tamblor::corpus::CommandCorpus()) {
      files.push_back(std::move(file));
    }
    for (const auto& file : files) {
      const std::filesystem::path path = root / file.path;
      std::filesystem::create_directories(path.parent_path());
      tamblor::test::WriteBytes(path.string(), file.bytes);
    }
  } catch (const std::exception& error) {
    std::cerr << "tamblor-make-corpus: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
