// The word lists of player names, read from data/names/: the three lists of offensive
// words the name filter searches, in order ("profane_en.txt", "profane_ru.txt",
// "profane_fi.txt"), and the name entry's masking lexicon ("2021.7.15.txt"). One entry
// per line; empty lines are dropped. Entries of the offensive lists are lower case.
#pragma once

#include <string>
#include <vector>

#include "engine/content/content.h"

class NameWordLists : public engine::ContentKind {
 public:
  static constexpr const char* kFolder = "names/";
  static const std::vector<std::string>& ListFiles();  // the offensive lists, in search order
  static constexpr const char* kLexiconFile = "2021.7.15.txt";

  void Load(const engine::ContentFolder& folder, std::vector<engine::ContentProblem>& problems) override;

  const std::vector<std::vector<std::string>>& languages() const { return languages_; }
  const std::vector<std::string>& lexicon() const { return lexicon_; }

  // The lists of the running engine's content (empty, logged, without one).
  static const NameWordLists& Current();

  // The entries of a text: split at every "\r" and "\n", empty entries dropped.
  static std::vector<std::string> SplitLines(const std::string& text);

 private:
  std::vector<std::vector<std::string>> languages_;
  std::vector<std::string> lexicon_;
};
