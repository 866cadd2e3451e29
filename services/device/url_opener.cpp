/*
 * Holds one process-wide opener, made on first use, and hands addresses to SDL on the desktop.
 * Open reports each refusal in the log and as false, so callers need only the result.
 */
#include "services/device/url_opener.h"

#include <SDL2/SDL.h>

#include "engine/core/log.h"
#include "engine/net/http_client.h"

namespace {

std::shared_ptr<UrlOpener>& Installed() {
  static std::shared_ptr<UrlOpener> opener;
  return opener;
}

}  // namespace

UrlOpener& UrlOpener::Current() {
  if (!Installed()) Installed() = std::make_shared<DesktopUrlOpener>();
  return *Installed();
}

// The next Current call after a nullptr makes a fresh desktop opener.
void UrlOpener::Install(std::shared_ptr<UrlOpener> opener) { Installed() = std::move(opener); }

// Only the subject is escaped; the address goes in as given.
std::string UrlOpener::MailTo(const std::string& address, const std::string& subject) {
  std::string url = "mailto:" + address;
  return subject.empty() ? url : url + "?subject=" + engine::Http::Escape(subject);
}

bool DesktopUrlOpener::Open(const std::string& url) {
  if (url.empty()) {
    engine::Log::Warning("open: no address is set");
    return false;
  }
  // A run without a display (headless, tests) opens nothing outside the game.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    engine::Log::Info("open: no display; not opened: " + url);
    return false;
  }
  // SDL_OpenURL returns 0 on success, and SDL_GetError holds the reason otherwise.
  if (SDL_OpenURL(url.c_str()) != 0) {
    engine::Log::Warning(std::string("open: the system cannot open ") + url + ": " + SDL_GetError());
    return false;
  }
  return true;
}
