// The program's entry object in the start scene. When it is created it brings the
// managers up in a fixed order, so the profile is loaded before any object's first
// frame; afterwards it reacts to the application being paused, resumed and closed.
#pragma once

#include "core/startup/manager.h"

class AnalyticsManager;
class BackendManager;
class PlatformManager;
class PlayerDataManager;
class NotificationManager;

class MainManager : public Manager<MainManager> {
 public:
  engine::Handle<AnalyticsManager> analyticsManager;
  engine::Handle<BackendManager> backendManager;
  engine::Handle<PlatformManager> platformManager;
  engine::Handle<PlayerDataManager> playerDataManager;
  engine::Handle<NotificationManager> notificationManager;
  std::string variables;  // the tuning catalogue asset it holds (by name)
  std::string audioMap;   // the sound table it holds (by name)

  bool startRoutineDone = false;

  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // Registers MainManager and the profile object of the start scene.
  static void Register();

 protected:
  void Awake() override;
  void Start() override;
  // The run is over: the helpers' engine hooks go with it.
  void OnDestroy() override;

 private:
  engine::Routine StartRoutine_();
};
