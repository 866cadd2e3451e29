/*
 * Searches names for listed words and masks what it finds. FindWord tests the lower-cased name and
 * its normalised spelling; FilterWords calls it repeatedly, masking one word per pass until none
 * is found, nothing changes or the pass limit is reached. The members run these two over their own
 * lists, the static functions over the running content's lists.
 */
#include "services/filter/profanity_filter.h"

#include <utility>

#include "engine/ui/utf8.h"
#include "services/filter/name_word_lists.h"

namespace {

// The look-alike characters of each letter, in the order they are tried.
const std::vector<std::pair<char32_t, std::u32string>>& SimilarCharacters() {
  static const std::vector<std::pair<char32_t, std::u32string>> table = {
      {U'a', U"4\u0430\u0434"},
      {U'e', U"3\u0437\u044D"},
      {U'i', U"1"},
      {U'o', U"0"},
  };
  return table;
}

bool IsSpecial(char32_t c) {
  for (char s : ProfanityFilter::allowedSpecialCharacters)
    if (c == static_cast<char32_t>(s)) return true;
  return false;
}

// Gives the letter of the first table row that holds the character; others pass unchanged. The
// table has no capitals, so callers lower-case first if those should count.
char32_t Letter(char32_t c) {
  for (const auto& [letter, alikes] : SimilarCharacters())
    if (alikes.find(c) != std::u32string::npos) return letter;
  return c;
}

// The normalised spelling and, for each of its characters, where it stands in the text.
std::u32string Normalise(const std::u32string& text, std::vector<size_t>* origin) {
  // For "b-4d" the result is "bad" with origins 0, 2 and 3.
  std::u32string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsSpecial(text[i])) continue;
    out.push_back(Letter(text[i]));
    if (origin) origin->push_back(i);
  }
  return out;
}

// Masks [from, to) of text; true when something changed.
bool Mask(std::u32string& text, size_t from, size_t to, char32_t with) {
  // Characters that already equal the mask do not count as a change, which lets FilterWords notice
  // a pass without progress.
  bool changed = false;
  for (size_t i = from; i < to && i < text.size(); ++i)
    if (text[i] != with) text[i] = with, changed = true;
  return changed;
}

}  // namespace

std::string ProfanityFilter::ConvertSpecialCharacters(std::string_view hayStack) {
  return engine::Utf8::Encode(Normalise(engine::Utf8::Decode(hayStack), nullptr));
}

namespace {
std::optional<std::string> FindWord(const ProfanityFilter::WordLists& languages, std::string_view input) {
  std::string lowered = engine::Utf8::Encode(engine::Utf8::ToLower(engine::Utf8::Decode(input)));
  // The plain spelling stays a candidate because normalising can also hide a word: a listed word
  // containing U+0430 no longer matches once that character has become "a".
  std::vector<std::string> candidates = {lowered};
  std::string normalised = ProfanityFilter::ConvertSpecialCharacters(lowered);
  if (normalised != lowered) candidates.push_back(std::move(normalised));
  // List order decides which word is returned, not its place in the name. Empty entries are
  // skipped since they would match everything.
  for (const auto& list : languages)
    for (const std::string& word : list)
      for (const std::string& candidate : candidates)
        if (!word.empty() && candidate.find(word) != std::string::npos) return word;
  return std::nullopt;
}

std::string FilterWords(const ProfanityFilter::WordLists& languages, std::string_view input, char32_t replaceWith) {
  std::u32string text = engine::Utf8::Decode(input);
  for (int pass = 0; pass < ProfanityFilter::kMaxPasses; ++pass) {
    std::optional<std::string> found = FindWord(languages, engine::Utf8::Encode(text));
    if (!found) break;
    std::u32string word = engine::Utf8::Decode(*found);
    // Lowered again each pass because the text has changed. Its positions are used directly in
    // text, so ToLower must keep one character for one character.
    std::u32string lowered = engine::Utf8::ToLower(text);
    bool changed = false;
    // Every occurrence as written, compared without regard to case.
    for (size_t at = lowered.find(word); at != std::u32string::npos; at = lowered.find(word, at + word.size()))
      changed |= Mask(text, at, at + word.size(), replaceWith);
    if (!changed) {
      // Found only in the normalised spelling: mask the stretch of the name it covers.
      std::vector<size_t> origin;
      // Origins lead back to the written name: with "bad" listed, "b-4d" matches at 0 and is
      // masked from origin 0 up to origin 3 plus 1, giving four mask characters, the dash
      // included.
      std::u32string normalised = Normalise(lowered, &origin);
      for (size_t at = normalised.find(word); at != std::u32string::npos;
           at = normalised.find(word, at + word.size()))
        changed |= Mask(text, origin[at], origin[at + word.size() - 1] + 1, replaceWith);
    }
    if (!changed) break;  // nothing left to mask: another pass would find the same word
  }
  return engine::Utf8::Encode(text);
}

}  // namespace

std::optional<std::string> ProfanityFilter::FindIn(std::string_view input) const { return FindWord(languages_, input); }

std::string ProfanityFilter::FilterIn(std::string_view input, char32_t replaceWith) const {
  return FilterWords(languages_, input, replaceWith);
}

std::optional<std::string> ProfanityFilter::Find(std::string_view input) {
  return FindWord(NameWordLists::Current().languages(), input);
}

// The step through unsigned char keeps a byte above 127 from being sign-extended into a huge code
// point where char is signed.
std::string ProfanityFilter::Filter(std::string_view input, char replaceWith) {
  return FilterWords(NameWordLists::Current().languages(), input,
                     static_cast<char32_t>(static_cast<unsigned char>(replaceWith)));
}
