/*
 * Registers the service managers under the names the component registry knows them by, then runs
 * the registration and link steps that other service modules provide.
 */
#include "services/register_services.h"

#include "engine/scene/templates.h"
#include "services/analytics/analytics_manager.h"
#include "services/analytics/profile_analytics.h"
#include "services/analytics/state_event.h"
#include "services/backend/backend_manager.h"
#include "services/backend/cloud_sync.h"
#include "services/notifications/notification_manager.h"
#include "services/platform/platform_manager.h"
#include "services/sdk/native_share_tool.h"
#include "services/sdk/sdk_components.h"

void RegisterServiceComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<AnalyticsManager>("AnalyticsManager");
  // The only registration here that also names a field, binding "variables" to the member through
  // its pointer; the text and the member have to stay matched.
  ComponentRegistry::Register<BackendManager>("BackendManager").Field("variables", &BackendManager::variables);
  ComponentRegistry::Register<PlatformManager>("PlatformManager");
  ComponentRegistry::Register<NotificationManager>("NotificationManager");
  RegisterSdkComponents();
  NativeShareTool::Register();
  CloudSync::Link();
  LinkProfileAnalytics();
  StateEvent::Register();
}
