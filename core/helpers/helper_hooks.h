// What the shared helpers need from the device and the localization layer: the
// clipboard, the device model, the screen size, localized terms and the running
// platform. The start scene installs the engine's screen and term tables here
// (InstallEngineHooks); tests install fakes and call Reset afterwards. An unset hook
// gives a safe desktop default.
#pragma once

#include <functional>
#include <string>

enum class RuntimePlatform { LinuxDesktop = 0, WindowsDesktop = 1, MacDesktop = 2, Android = 3, IPhone = 4 };

struct ScreenSize {
  int width = 0;   // pixels
  int height = 0;
};

class HelperHooks {
 public:
  static HelperHooks& Get();
  // Back to the defaults below.
  static void Reset();
  // The screen size from the engine's screen and terms from its term tables (the
  // current engine's, read at each call); the start scene installs them for the run and
  // removes them (back to unset) when it ends.
  static void InstallEngineHooks();
  static void RemoveEngineHooks();

  // Puts a text on the system clipboard. Unset: the text is dropped with a warning.
  std::function<void(const std::string&)> copyToClipboard;
  // The device model ("iPhone9,2", "Pixel 7"). Unset: empty.
  std::function<std::string()> deviceModel;
  // The screen in pixels. Unset: 0 by 0.
  std::function<ScreenSize()> screenSize;
  // The localized text of a term, or empty when the term is missing. Unset: empty.
  std::function<std::string(const std::string&)> localize;
  // The platform the game runs on; the build's own by default.
  RuntimePlatform platform = BuildPlatform();

  static constexpr RuntimePlatform BuildPlatform() {
#if defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(__APPLE__)
    return RuntimePlatform::MacDesktop;
#elif defined(_WIN32)
    return RuntimePlatform::WindowsDesktop;
#else
    return RuntimePlatform::LinuxDesktop;
#endif
  }
};
