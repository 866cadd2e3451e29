// Device key-value preferences: whole numbers and texts in one JSON file, "prefs.json",
// in the data folder. Changes are written at the end of the frame in which they were
// made (or at once with Save), always by atomic replace. A torn or corrupt file reads as
// empty with a logged error; the bad file is kept beside as "prefs.json.corrupt".
#pragma once

#include <string>

namespace engine {

class Prefs {
 public:
  static constexpr const char* kFileName = "prefs.json";

  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetInt(const std::string& key, int value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  static bool Save();   // writes now; false (logged) on failure
  static void Flush();  // writes when something changed since the last write
  // Forgets what is in memory and reads the file again (after the data folder changed).
  static void Reload();
  static int Count();
};

}  // namespace engine
