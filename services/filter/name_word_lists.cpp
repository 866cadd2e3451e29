/*
 * Reads the word lists out of the content folder and gives access to those of the running engine.
 * Load reads each file, cleans its UTF-8 and splits it into entries, adding what goes wrong to the
 * problem list and carrying on with the next file.
 */
#include "services/filter/name_word_lists.h"

#include "engine/content/content_folder.h"
#include "engine/core/log.h"
#include "engine/ui/utf8.h"

const std::vector<std::string>& NameWordLists::ListFiles() {
  static const std::vector<std::string> files = {"profane_en.txt", "profane_ru.txt", "profane_fi.txt"};
  return files;
}

std::vector<std::string> NameWordLists::SplitLines(const std::string& text) {
  std::vector<std::string> out;
  std::string line;
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      // In "\r\n" the "\n" meets an empty line and adds nothing. The clear is needed because a
      // moved-from string has no guaranteed content.
      if (!line.empty()) out.push_back(std::move(line));
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) out.push_back(std::move(line));
  // A byte-order mark at the start is no part of the first word.
  if (!out.empty() && out[0].rfind("\xEF\xBB\xBF", 0) == 0) out[0].erase(0, 3);
  return out;
}

void NameWordLists::Load(const engine::ContentFolder& folder, std::vector<engine::ContentProblem>& problems) {
  languages_.clear();
  lexicon_.clear();
  // On an unreadable file the output stays empty and the problem is recorded.
  auto read = [&](const std::string& name, std::vector<std::string>& out) {
    std::string file = std::string(kFolder) + name, text, error;
    if (!folder.ReadText(file, text, error)) {
      problems.push_back({file, "", "word list not readable: " + error});
      return;
    }
    out = SplitLines(engine::Utf8::Sanitize(text));
    if (out.empty()) problems.push_back({file, "", "word list is empty"});
  };
  for (const std::string& name : ListFiles()) {
    std::vector<std::string> words;
    read(name, words);
    for (size_t i = 0; i < words.size(); ++i) {
      std::u32string w = engine::Utf8::Decode(words[i]);
      // Names are lower-cased before the search, so an entry with a capital could never match. It
      // is reported but kept; the index counts kept entries from 0, not lines of the file.
      if (engine::Utf8::ToLower(w) != w)
        problems.push_back({std::string(kFolder) + name, "/" + std::to_string(i),
                            "entry \"" + words[i] + "\" is not lower case"});
    }
    // Added even when the file failed, so position i here matches ListFiles()[i].
    languages_.push_back(std::move(words));
  }
  // The lexicon gets no lower-case check.
  read(kLexiconFile, lexicon_);
}

const NameWordLists& NameWordLists::Current() {
  engine::Content* content = engine::Content::Current();
  if (!content) {
    static const NameWordLists none;
    engine::Log::Error("Name word lists: no engine is running; no word is listed");
    return none;
  }
  return content->Get<NameWordLists>();
}
