#!/usr/bin/env bash
# The layer check fails on a planted include in each guarded folder: the source folders
# are copied to a temporary root, the check passes there as it does here, then each case
# plants one include in a new file of its folder and the check must give the expected
# verdict, naming the planted file when it fails. An include the allowance lists, once
# gone, fails too.
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
check="$repo/scripts/check_layers.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for folder in engine core services vehicles battle menus rewards app server; do
  cp -r "$repo/$folder" "$work/$folder"
done

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

bash "$check" "$work" > "$work/out.txt" || fail "the untouched copy does not pass: $(cat "$work/out.txt")"

# case: file in which the include is planted, the include line, pass|fail
cases=(
  "engine/planted.h|#include \"core/types/shared_types.h\"|fail"
  "engine/planted.h|#include <battle/controller/tank_game.h>|fail"
  "core/planted.h|#include \"services/backend/backend_manager.h\"|fail"
  "core/player/planted.cpp|#include \"menus/main/main_menu.h\"|fail"
  "core/planted.h|#include \"services/messages/messages.h\"|pass"
  "services/planted.h|#include \"vehicles/vehicle.h\"|fail"
  "services/planted.h|#include \"server/game_server.h\"|fail"
  "vehicles/planted.h|#include \"battle/controller/tank_game.h\"|fail"
  "vehicles/planted.h|#include \"rewards/shop/shop_menu.h\"|fail"
  "battle/waves/planted.h|#include \"battle/hud/game_menu.h\"|fail"
  "battle/controller/planted.cpp|#include \"menus/loading/loading_screen.h\"|fail"
  "battle/arena/planted.cpp|#include \"battle/gameover/game_end_menu.h\"|fail"
  "battle/arena/planted.cpp|#include \"vehicles/vehicle.h\"|pass"
  "battle/hud/planted.h|#include \"menus/pause/pause_menu.h\"|pass"
  "battle/hud/planted.h|#include \"app/game_setup.h\"|fail"
  "battle/gameover/planted.h|#include \"app/main_manager.h\"|fail"
  "menus/planted.h|#include \"rewards/shop/shop_menu.h\"|pass"
  "menus/planted.h|#include \"app/game_setup.h\"|fail"
  "rewards/planted.h|#include \"app/main_manager.h\"|fail"
  "rewards/planted.h|#include \"server/game_server.h\"|fail"
  "server/planted.h|#include \"core/player/player_data_manager.h\"|fail"
  "server/planted.h|#include \"core/types/shared_types.h\"|pass"
  "server/planted.h|#include \"core/catalogue/variables_schema.h\"|pass"
  "server/planted.h|#include \"core/catalogue/variables.h\"|fail"
  "app/planted.h|#include \"server/game_server.h\"|pass"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r file line want <<< "$entry"
  printf '%s\n' "$line" > "$work/$file"
  if bash "$check" "$work" > "$work/out.txt"; then got=pass; else got=fail; fi
  if [[ "$got" != "$want" ]]; then
    fail "$file with '$line': the check says $got, expected $want"
    sed 's/^/    /' "$work/out.txt"
  elif [[ "$want" == fail ]] && ! grep -q "$file:1:" "$work/out.txt"; then
    fail "$file with '$line': the check fails without naming the planted line"
  fi
  rm "$work/$file"
done

# An allowance whose include went away fails, so the list cannot keep stale entries.
allowed="$(sed -n "/^allowance='/,/^'/p" "$check" | sed '1d;$d' | head -1)"
allowed_file="${allowed%% *}"
allowed_target="${allowed#* }"
cp "$work/$allowed_file" "$work/kept"
grep -v "\"$allowed_target\"" "$work/kept" > "$work/$allowed_file"
if bash "$check" "$work" > "$work/out.txt"; then
  fail "dropping the allowed include $allowed_target from $allowed_file still passes"
elif ! grep -q "take it off the allowance" "$work/out.txt"; then
  fail "dropping an allowed include fails for another reason: $(cat "$work/out.txt")"
fi
cp "$work/kept" "$work/$allowed_file"

if (( failures > 0 )); then
  echo "$failures case(s) failed"
  exit 1
fi
echo "the layer check passed the copy and gave the expected verdict on ${#cases[@]} planted includes"
