/*
 * Counts and logs each disk-full request before asking for the popup, so both happen even if no
 * menu opens.
 */
#include "menus/popups/disk_full_popup.h"

#include "core/menu/menu_controller.h"
#include "engine/core/log.h"

int DiskFullPopup::timesShown = 0;

void DiskFullPopup::Show() {
  ++timesShown;
  engine::Log::Warning("The disk is full: free some space so the game can save your progress.");
  MenuController::ShowMenu<DiskFullPopup>();
}
