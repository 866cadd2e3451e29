// The player-name filter: finds offensive words of the name word lists in a name and
// masks them. Find decides whether a name the player chooses is accepted; Filter masks
// names before they are shown (arena introduction and HUD, leaderboard rows, the name
// refusal notice).
//
// A name is searched lower-cased and also in its normalised spelling: ".", "_" and "-"
// dropped and look-alike characters read as the letter they stand for ("4" for "a",
// "3" for "e", ...). A word found only in the normalised spelling is masked where its
// letters stand in the name as written, the dropped characters between them included.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ProfanityFilter {
 public:
  using WordLists = std::vector<std::vector<std::string>>;
  static constexpr std::string_view allowedSpecialCharacters = "._-";
  static constexpr int kMaxPasses = 16;

  // A filter over the given lists (searched in order, each entry lower case).
  explicit ProfanityFilter(WordLists languages) : languages_(std::move(languages)) {}

  // The first listed word in the input, or nothing.
  std::optional<std::string> FindIn(std::string_view input) const;
  // The input with every found word masked by replaceWith, one word per pass.
  std::string FilterIn(std::string_view input, char32_t replaceWith) const;

  // The same over the word lists of the running game's content.
  static std::optional<std::string> Find(std::string_view input);
  static std::string Filter(std::string_view input, char replaceWith);

  // The normalised spelling: special characters removed, look-alikes replaced.
  static std::string ConvertSpecialCharacters(std::string_view hayStack);

 private:
  WordLists languages_;
};
