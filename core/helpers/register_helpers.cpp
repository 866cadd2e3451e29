/*
 * Ties the names that scene data uses to component classes and their public members. The strings
 * are the data's keys, so a C++ member can be renamed as long as its string stays.
 */
#include "core/helpers/register_helpers.h"

#include "core/helpers/components.h"
#include "core/helpers/time_manager.h"
#include "engine/scene/templates.h"

void RegisterHelperComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<TimeManager>("TimeManager")
      .Field("host", &TimeManager::host)
      .Field("port", &TimeManager::port)
      .Field("receiveTimeoutMs", &TimeManager::receiveTimeoutMs)
      .Field("maxRequests", &TimeManager::maxRequests)
      .Field("retryPauseSeconds", &TimeManager::retryPauseSeconds);
  ComponentRegistry::Register<DisableOnPlatform>("DisableOnPlatform").Field("platform", &DisableOnPlatform::platform);
  ComponentRegistry::Register<SafeAreaDebug>("SafeAreaDebug");
}
