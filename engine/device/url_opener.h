// Opening a web page or a store page in the device's browser. The game asks through
// Device::OpenUrl; what answers is the installed opener: in a window the system's
// browser (SdlUrlOpener, SDL_OpenURL), in headless runs one that only logs, in tests a
// recording fake. Only http and https addresses, and "mailto:" with a plain mail
// address (OpenMail), are handed on: an address from a data file or a server cannot make
// the system run something else.
#pragma once

#include <memory>
#include <string>

namespace engine {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // True when the address was handed to the browser.
  virtual bool Open(const std::string& url) = 0;
};

// The system's browser through SDL (needs SDL's video started).
class SdlUrlOpener : public UrlOpener {
 public:
  bool Open(const std::string& url) override;
};

class Device {
 public:
  // Opens an http or https address with the installed opener; false (logged) for an
  // empty address, another scheme, or an opener that failed.
  static bool OpenUrl(const std::string& url);
  static bool IsWebAddress(const std::string& url);
  // Opens a new mail to the address in the mail application ("mailto:" + address through
  // the installed opener); false (logged) unless the address is plain: name@host of
  // letters, digits and ". - _ +", nothing that could add recipients or a body.
  static bool OpenMail(const std::string& address);
  static bool IsMailAddress(const std::string& address);
  // nullptr puts back the headless one, which logs the address and opens nothing.
  static void SetUrlOpener(std::shared_ptr<UrlOpener> opener);
  static bool HasOwnUrlOpener();

 private:
  static bool Hand(const std::string& url);
};

}  // namespace engine
