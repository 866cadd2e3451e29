/*
 * Opens the local analytics file and then starts the publisher's front, and shuts both down in the
 * same order.
 */
#include "services/analytics/analytics_manager.h"

#include "services/analytics/analytics_file.h"
#include "services/sdk/pelmar_analytics.h"

void AnalyticsManager::Initialize() {
  instance = this;
  IsInitialized = true;
  AnalyticsFile::Open();
  PelmarAnalyticsManager::Init();
}

void AnalyticsManager::OnDestroy() {
  // An older instance that has been replaced must not close the file the current one uses.
  if (instance.Get() != this) return;
  instance.Reset();
  IsInitialized = false;
  AnalyticsFile::Close();
  PelmarAnalyticsManager::ResetStatics();
}
