#!/usr/bin/env bash
# The layers keep their direction (run by ctest and so by CI):
#  - engine/ includes nothing outside engine/ and its libraries: every quoted include
#    names a file under engine/, and no include of either form reaches a game folder.
#  - the game's logic (the profile, the save store, the catalogue) includes no screen:
#    nothing of the menu stack (core/menu/) and no file of a screen (*_menu.h,
#    *_popup.h, *_screen.h); it raises events that the screens answer.
# Each offending line is printed as file:line: include; the exit code is 1 on any.
set -euo pipefail
cd "$(dirname "$0")/.."

game_folders='core|battle|vehicles|menus|rewards|services|server|app|tests|bench'
status=0

report() {  # report <rule> <grep output>
  if [[ -n "$2" ]]; then
    echo "$1:"
    echo "$2" | sed 's/^/  /'
    status=1
  fi
}

report "engine/ includes a file outside engine/" \
  "$(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' engine |
     grep -vE '#[[:space:]]*include[[:space:]]*"engine/' || true)"
report "engine/ includes a game folder" \
  "$(grep -rnE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]*<($game_folders)/" engine || true)"

report "game logic includes a screen" \
  "$(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' core/player core/save core/catalogue |
     grep -E '"(core/menu/[^"]*|[^"]*_(menu|popup|screen)\.h)"' || true)"

if [[ $status -eq 0 ]]; then echo "layers: every include goes the right way"; fi
exit $status
