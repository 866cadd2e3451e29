#include "core/startup/globals.h"

#include <nlohmann/json.hpp>

#include "core/save/save_format.h"
#include "engine/content/record_fields.h"
#include "engine/core/log.h"
#include "engine/device/url_opener.h"

// No server is known until the settings name one or the embedded server starts; the
// scramble strings exist only in the settings.
std::string Globals::ServerAddress;
std::string Globals::ServerHost;
std::string Globals::LocalSaveXORKey;
std::string Globals::LocalSaveXORSalt;
std::string Globals::StoreLink;
std::string Globals::PrivacyPolicyLink;
std::string Globals::SupportEmail;
std::string Globals::ChannelId = "1008";
bool Globals::VideosReady = true;

namespace {

bool ScrambleForm(const std::string& s, size_t length) {
  if (s.size() != length) return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || c == '_')) return false;
  return true;
}

bool HostForm(const std::string& s) {
  if (s.empty()) return true;  // the game's own server
  return (s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0) && s.find(' ') == std::string::npos;
}

}  // namespace

static void Describe(engine::RecordFields& f, SettingsFile& v) {
  f.Optional("serverHost", v.serverHost)
      .Required("LocalSaveXORKey", v.LocalSaveXORKey)
      .Required("LocalSaveXORSalt", v.LocalSaveXORSalt)
      .Optional("storeLink", v.storeLink)
      .Optional("privacyPolicyLink", v.privacyPolicyLink)
      .Optional("supportEmail", v.supportEmail)
      .Optional("networkTimeHost", v.networkTimeHost)
      .Optional("channelId", v.channelId)
      .Optional("videosReady", v.videosReady);
  auto check = [&](const char* key, std::string& value, bool ok, const char* expected) {
    if (ok) return;
    f.reader().Problem(engine::JsonPath("", key), expected);
    value.clear();
  };
  check("serverHost", v.serverHost, HostForm(v.serverHost), "expected empty, or an http:// or https:// scheme and host");
  bool digits = !v.channelId.empty() && v.channelId.size() <= 9 &&
                v.channelId.find_first_not_of("0123456789") == std::string::npos;
  // The links and the address are handed to the system's opener: only web pages and a
  // plain mail address, never another scheme or a command.
  check("storeLink", v.storeLink, v.storeLink.empty() || engine::Device::IsWebAddress(v.storeLink),
        "expected empty, or an http:// or https:// address");
  check("privacyPolicyLink", v.privacyPolicyLink, v.privacyPolicyLink.empty() || engine::Device::IsWebAddress(v.privacyPolicyLink),
        "expected empty, or an http:// or https:// address");
  check("supportEmail", v.supportEmail, v.supportEmail.empty() || engine::Device::IsMailAddress(v.supportEmail),
        "expected empty, or a mail address (name@host)");
  check("channelId", v.channelId, digits, "expected a channel id of 1 to 9 digits");
  if (!digits) v.channelId = "1008";
  // A missing key or one that is no text was reported by the reader; an empty text is a
  // problem too (without both strings the game cannot start).
  auto isText = [&](const char* key) { return f.json().contains(key) && f.json()[key].is_string(); };
  check("LocalSaveXORKey", v.LocalSaveXORKey, !isText("LocalSaveXORKey") || ScrambleForm(v.LocalSaveXORKey, 36),
        "expected 36 lower-case letters and underscores");
  check("LocalSaveXORSalt", v.LocalSaveXORSalt, !isText("LocalSaveXORSalt") || ScrambleForm(v.LocalSaveXORSalt, 37),
        "expected 37 lower-case letters and underscores");
}

void GameSettings::Load(const engine::ContentFolder& folder, std::vector<engine::ContentProblem>& problems) {
  settings_ = {};
  loaded_ = false;
  nlohmann::json j;
  engine::ContentProblem p;
  if (!folder.ReadJson(kFile, j, p)) {
    problems.push_back(p);
    return;
  }
  engine::RecordReader r(kFile, problems);
  if (!j.is_object()) {
    r.Problem("", "expected an object of named settings");
    return;
  }
  loaded_ = true;
  r.Read(j, "", settings_);
}

bool Globals::Load() {
  engine::Content* content = engine::Content::Current();
  bool scramble = false;
  if (!content) {
    engine::Log::Error("Settings: no engine is running; the built-in settings stay");
  } else if (content->Get<GameSettings>().loaded()) {
    const SettingsFile& s = content->Get<GameSettings>().settings();
    ServerHost = s.serverHost;
    SetServerHost(s.serverHost);  // empty: none until the game's own server starts
    if (!s.LocalSaveXORKey.empty()) LocalSaveXORKey = s.LocalSaveXORKey;
    if (!s.LocalSaveXORSalt.empty()) LocalSaveXORSalt = s.LocalSaveXORSalt;
    StoreLink = s.storeLink;
    PrivacyPolicyLink = s.privacyPolicyLink;
    SupportEmail = s.supportEmail;
    ChannelId = s.channelId;
    VideosReady = s.videosReady;
    // Strings of the wrong form were cleared by the reader.
    scramble = !s.LocalSaveXORKey.empty() && !s.LocalSaveXORSalt.empty();
  }
  // The scramble is obfuscation, not protection: these strings ship with the game.
  if (scramble) SaveFormat::SetScrambleStrings(LocalSaveXORKey, LocalSaveXORSalt);
  return scramble;
}

void Globals::SetServerHost(const std::string& schemeAndHost) {
  std::string h = schemeAndHost;
  while (!h.empty() && h.back() == '/') h.pop_back();
  ServerAddress = h.empty() ? std::string() : h + kServerPath;
}
