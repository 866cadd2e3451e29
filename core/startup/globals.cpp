#include "core/startup/globals.h"

#include "core/save/save_format.h"
#include "engine/core/log.h"

// No server is known until the settings name one or the embedded server starts; the
// scramble strings exist only in the settings.
std::string Globals::ServerAddress;
std::string Globals::ServerHost;
std::string Globals::LocalSaveXORKey;
std::string Globals::LocalSaveXORSalt;
std::string Globals::StoreLink;
std::string Globals::PrivacyPolicyLink;

namespace {

bool ScrambleForm(const std::string& s, size_t length) {
  if (s.size() != length) return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || c == '_')) return false;
  return true;
}

void Read(std::vector<engine::ContentProblem>& problems, bool apply) {
  nlohmann::json j;
  engine::ContentProblem p;
  if (!engine::Content::ReadJson(Globals::kSettingsFile, j, p)) {
    problems.push_back(p);
    return;
  }
  if (!j.is_object()) {
    problems.push_back({Globals::kSettingsFile, "", "expected an object of named settings"});
    return;
  }
  auto text = [&](const char* key, auto check, const char* expected) -> const std::string* {
    auto it = j.find(key);
    if (it == j.end()) return nullptr;
    if (!it->is_string() || !check(it->template get_ref<const std::string&>())) {
      problems.push_back({Globals::kSettingsFile, engine::JsonPath("", key), expected});
      return nullptr;
    }
    return &it->template get_ref<const std::string&>();
  };
  auto any = [](const std::string&) { return true; };
  auto host = [](const std::string& s) {
    if (s.empty()) return true;  // the game's own server
    return (s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0) && s.find(' ') == std::string::npos;
  };
  if (auto* v = text("serverHost", host, "expected empty, or an http:// or https:// scheme and host"); v && apply) {
    Globals::ServerHost = *v;
    if (v->empty()) Globals::ServerAddress.clear();
    else Globals::SetServerHost(*v);
  }
  if (auto* v = text("LocalSaveXORKey", [](const std::string& s) { return ScrambleForm(s, 36); },
                     "expected 36 lower-case letters and underscores");
      v && apply)
    Globals::LocalSaveXORKey = *v;
  if (auto* v = text("LocalSaveXORSalt", [](const std::string& s) { return ScrambleForm(s, 37); },
                     "expected 37 lower-case letters and underscores");
      v && apply)
    Globals::LocalSaveXORSalt = *v;
  for (const char* required : {"LocalSaveXORKey", "LocalSaveXORSalt"})
    if (!j.contains(required))
      problems.push_back({Globals::kSettingsFile, engine::JsonPath("", required), "missing setting"});
  if (auto* v = text("storeLink", any, "expected a text"); v && apply) Globals::StoreLink = *v;
  if (auto* v = text("privacyPolicyLink", any, "expected a text"); v && apply) Globals::PrivacyPolicyLink = *v;
}

}  // namespace

void Globals::Load(std::vector<engine::ContentProblem>* problems) {
  std::vector<engine::ContentProblem> found;
  Read(found, true);
  for (auto& p : found) engine::Log::Error("Settings: " + p.ToString());
  if (problems) problems->insert(problems->end(), found.begin(), found.end());
  // The scramble is obfuscation, not protection: these strings ship with the game.
  SaveFormat::SetScrambleStrings(LocalSaveXORKey, LocalSaveXORSalt);
}

void Globals::SetServerHost(const std::string& schemeAndHost) {
  std::string h = schemeAndHost;
  while (!h.empty() && h.back() == '/') h.pop_back();
  ServerAddress = h.empty() ? std::string() : h + kServerPath;
}

void Globals::Validate(std::vector<engine::ContentProblem>& problems) { Read(problems, false); }
