// The system's opener of addresses: a web page in the browser or store application, a
// "mailto:" address in the mail application. The game uses the installed opener (the
// desktop one, SDL's, unless a test installed another); RecordingUrlOpener keeps every
// address for tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // False when the system could not open it.
  virtual bool Open(const std::string& url) = 0;

  static UrlOpener& Current();
  // nullptr: back to the desktop opener.
  static void Install(std::shared_ptr<UrlOpener> opener);

  // "mailto:" + the address, with a subject when one is given (percent-encoded).
  static std::string MailTo(const std::string& address, const std::string& subject = "");
};

class RecordingUrlOpener final : public UrlOpener {
 public:
  bool Open(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
  std::vector<std::string> opened;
};

// SDL's opener; a run without a display opens nothing (logged).
class DesktopUrlOpener final : public UrlOpener {
 public:
  bool Open(const std::string& url) override;
};
