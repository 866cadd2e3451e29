// The platform's share sheet: what a share hands over (a text, a picture file, a link, a
// subject, the file's type and whether the app chooser is asked for) and the sheets that
// take it. The game uses the installed sheet (the desktop one unless a test installed
// another); RecordingShareSheet keeps every request for tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct ShareRequest {
  std::string text;
  std::string filePath;  // full path of the picture, "" for none
  std::string link;
  std::string subject;
  std::string mimeType;
  bool chooser = false;
  std::string chooserTitle;
};

class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  virtual void Share(const ShareRequest& request) = 0;

  // The installed sheet; the desktop sheet when none was installed.
  static ShareSheet& Current();
  // nullptr: back to the desktop sheet.
  static void Install(std::shared_ptr<ShareSheet> sheet);
};

class RecordingShareSheet final : public ShareSheet {
 public:
  void Share(const ShareRequest& request) override { requests.push_back(request); }
  std::vector<ShareRequest> requests;
};

// The desktop has no share sheet, so it does what a player would do with one: the
// picture is kept under "Shared/" of the data folder with a time-stamped name, the text
// goes to the clipboard, and the in-game toast names the kept file.
class DesktopShareSheet final : public ShareSheet {
 public:
  static constexpr const char* kFolder = "Shared";
  static constexpr const char* kToastTerm = "ShareSavedToast";
  static constexpr const char* kNoPictureTerm = "ShareTextCopiedToast";

  void Share(const ShareRequest& request) override;
  // The data-folder name of the last picture kept, "" when none was.
  const std::string& lastSaved() const { return lastSaved_; }

  // "Shared/<yyyy-MM-dd_HH-mm-ss>_<base>.png" for a local time, with only letters,
  // digits, '-' and '_' in the name; a name already taken gets "_2", "_3", ...
  static std::string SavedName(const std::string& sourcePath, int year, int month, int day, int hour, int minute,
                               int second);

 private:
  std::string lastSaved_;
};
