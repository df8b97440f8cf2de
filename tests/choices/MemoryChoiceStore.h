#pragma once

// The window's remembered choices kept in memory, for the window tests: no
// test touches the user's own settings.

#include "choices/WindowChoices.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace tamblor::test {

// The texts live in a map that outlives the store: a second store on the
// same map sees what the first wrote, as a program started again sees its
// settings.
class MemoryChoiceStore : public ChoiceStore {
public:
  using Texts = std::map<std::string, std::string>;

  explicit MemoryChoiceStore(std::shared_ptr<Texts> texts) : texts_(std::move(texts)) {}

  [[nodiscard]] std::optional<std::string> Read(const std::string& key) const override {
    const auto found = texts_->find(key);
    if (found == texts_->end()) {
      return std::nullopt;
    }
    return found->second;
  }
  void Write(const std::string& key, const std::string& text) override { (*texts_)[key] = text; }

private:
  std::shared_ptr<Texts> texts_;
};

} // namespace tamblor::test
