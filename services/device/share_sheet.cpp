/*
 * Keeps one process-wide sheet and carries out a share on the desktop. Share puts the text on the
 * clipboard first, then reads the whole picture into memory, picks a free name through SavedName
 * and writes the bytes there. A missing, unreadable or unwritable picture ends the share early
 * with a toast, leaving the text copied.
 */
#include "services/device/share_sheet.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "core/helpers/date_time.h"
#include "core/helpers/extensions.h"
#include "engine/core/log.h"
#include "engine/i18n/localization.h"
#include "engine/storage/filesystem.h"
#include "services/sdk/sdk.h"

namespace {

// Empty until the first Current call, and again after Install(nullptr). Replacing the pointer
// drops this holder's share of the old sheet, so a reference from Current must not be kept across
// an Install.
std::shared_ptr<ShareSheet>& Installed() {
  static std::shared_ptr<ShareSheet> sheet;
  return sheet;
}

std::string SafeBase(const std::string& sourcePath) {
  size_t slash = sourcePath.find_last_of("/\\");
  std::string base = slash == std::string::npos ? sourcePath : sourcePath.substr(slash + 1);
  // Cuts at the last dot only: "a.b.png" leaves "a.b", which becomes "a_b" below. A bare ".png"
  // leaves nothing and ends up as "screenshot".
  if (size_t dot = base.rfind('.'); dot != std::string::npos) base.resize(dot);
  std::string safe;
  for (char c : base) {
    // Works byte by byte, so a two-byte UTF-8 letter turns into two underscores.
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    safe += ok ? c : '_';
  }
  // Only ASCII is left by now, so the cut cannot split a character.
  if (safe.size() > 48) safe.resize(48);
  return safe.empty() ? "screenshot" : safe;
}

}  // namespace

ShareSheet& ShareSheet::Current() {
  if (!Installed()) Installed() = std::make_shared<DesktopShareSheet>();
  return *Installed();
}

void ShareSheet::Install(std::shared_ptr<ShareSheet> sheet) { Installed() = std::move(sheet); }

std::string DesktopShareSheet::SavedName(const std::string& sourcePath, int year, int month, int day, int hour,
                                         int minute, int second) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d_%02d-%02d-%02d", year, month, day, hour, minute, second);
  std::string stem = std::string(kFolder) + "/" + stamp + "_" + SafeBase(sourcePath);
  std::string name = stem + ".png";
  // The plain name counts as the first, so the numbering starts at "_2"; the bound ends the search
  // at "_999".
  for (int n = 2; engine::Files::Exists(name) && n < 1000; ++n) name = stem + "_" + std::to_string(n) + ".png";
  return name;
}

void DesktopShareSheet::Share(const ShareRequest& request) {
  // Cleared first so that every early return below leaves lastSaved() empty instead of naming an
  // earlier picture.
  lastSaved_.clear();
  if (!request.text.empty()) Extensions::CopyToClipboard(request.text);
  if (request.filePath.empty()) {
    SDK::Instance()->AndroidToast(engine::Localization::Get(kNoPictureTerm));
    return;
  }
  std::ifstream in(request.filePath, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) bytes.clear();
  // An empty file is treated like one that could not be read.
  if (bytes.empty()) {
    engine::Log::Warning("share: the picture " + request.filePath + " cannot be read; only the text was shared");
    SDK::Instance()->AndroidToast(engine::Localization::Get(kNoPictureTerm));
    return;
  }
  DateTime now = DateTime::Now();
  std::string name = SavedName(request.filePath, now.Year(), now.Month(), now.Day(), now.Hour(), now.Minute(),
                               now.Second());
  engine::Files::fs().CreateDirectories(engine::Files::PathFor(kFolder));
  if (engine::IoResult written = engine::Files::WriteAtomic(name, bytes); !written.ok) {
    engine::Log::Warning("share: cannot keep the picture: " + written.message);
    SDK::Instance()->AndroidToast(engine::Localization::Get(kNoPictureTerm));
    return;
  }
  // Set only after the write has succeeded.
  lastSaved_ = name;
  engine::Log::Info("share: picture kept as " + engine::Files::PathFor(name));
  SDK::Instance()->AndroidToast(engine::Localization::Get(kToastTerm, {{"PATH", engine::Files::PathFor(name)}}));
}
