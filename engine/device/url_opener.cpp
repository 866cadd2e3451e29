/*
 * Checks web and mail addresses, then passes accepted ones to the installed opener. Both public
 * open calls end in Hand, which does no checking itself, so a new caller must validate first. The
 * installed opener is one shared pointer for the process, and an empty one selects the logging
 * fallback.
 */
#include "engine/device/url_opener.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"

namespace engine {
namespace {

class LoggingUrlOpener : public UrlOpener {
 public:
  bool Open(const std::string& url) override {
    Log::Info("Device: a window would open " + url);
    // Reports success though nothing opens, so callers in headless runs follow their normal path.
    return true;
  }
};

std::shared_ptr<UrlOpener>& Installed() {
  static std::shared_ptr<UrlOpener> opener;
  return opener;
}

}  // namespace

bool SdlUrlOpener::Open(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  Log::Warning(std::string("Device: the browser did not open the address: ") + SDL_GetError());
  return false;
}

bool Device::IsWebAddress(const std::string& url) {
  // Eight characters are enough for the longer prefix, and lowering them makes the scheme test
  // ignore case.
  std::string lower(url.substr(0, 8));
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  bool scheme = lower.rfind("https://", 0) == 0 || lower.rfind("http://", 0) == 0;
  bool plain = std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
  return scheme && plain && url.size() > (lower[4] == 's' ? 8u : 7u);
}

bool Device::IsMailAddress(const std::string& address) {
  size_t at = address.find('@');
  // Requires exactly one @ with text on both sides. A dot in the host is not required, so a@b
  // passes.
  if (at == 0 || at == std::string::npos || at + 1 >= address.size() || address.find('@', at + 1) != std::string::npos)
    return false;
  return std::all_of(address.begin(), address.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == '+' || c == '@';
  });
}

bool Device::OpenMail(const std::string& address) {
  if (!IsMailAddress(address)) {
    Log::Warning("Device: not a plain mail address: " + address);
    return false;
  }
  return Hand("mailto:" + address);
}

bool Device::OpenUrl(const std::string& url) {
  if (url.empty()) {
    Log::Warning("Device: no address to open");
    return false;
  }
  if (!IsWebAddress(url)) {
    Log::Warning("Device: only http and https addresses are opened, not " + url);
    return false;
  }
  return Hand(url);
}

bool Device::Hand(const std::string& url) {
  if (!Installed()) {
    LoggingUrlOpener headless;
    return headless.Open(url);
  }
  // Returns the opener's own answer, so its failure reaches the caller.
  return Installed()->Open(url);
}

void Device::SetUrlOpener(std::shared_ptr<UrlOpener> opener) { Installed() = std::move(opener); }

bool Device::HasOwnUrlOpener() { return Installed() != nullptr; }

}  // namespace engine
