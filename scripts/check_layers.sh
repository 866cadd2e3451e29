#!/usr/bin/env bash
# The layers keep their direction (run by ctest and so by CI). From the ground up:
#   engine < core < services < vehicles < battle logic < screens < app
# where the battle logic is battle/ outside battle/hud/ and battle/gameover/, and the
# screens are menus/, rewards/, battle/hud/ and battle/gameover/ (screens may use each
# other). A file may include only files of its own layer or a lower one: the logic raises
# events that the screens answer, and app/ wires everything together. The vehicles reach
# the battle only through the interfaces they own (vehicles/battle_link.h and
# vehicles/ai/ai_battle_link.h), which battle/links/ implements. The wire records
# (services/messages/) are a library of their own that the game server links too: they
# stand with core/, below the rest of services/. The game server shares only them and the
# plain shared types (core/types/) with the game, and only app/ reaches the server; tests/
# and bench/ may include anything. engine/ includes engine/ files only (its libraries by
# <...>), and names no game folder in an angle include either.
#
# The crossings listed in the allowance below are known and counted; any other crossing
# fails, and so does an allowance whose include is gone (the list only shrinks).
#
# Usage: check_layers.sh [ROOT] (default: this repository). Each offending line is
# printed as file:line: include (why); the exit code is 1 on any.
set -euo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root"

# Known crossings, "file include-target" per line: the profile's calls into the services
# (the mailbox claim and the event dates of the backend, the platform's achievements and
# high scores).
allowance='
core/player/player_startup.cpp services/backend/backend_manager.h
core/player/player_progress.cpp services/backend/backend_manager.h
core/player/player_progress.cpp services/platform/platform_manager.h
'

folders=(engine core services vehicles battle menus rewards app server)
existing=()
for f in "${folders[@]}"; do [[ -d "$f" ]] && existing+=("$f"); done

problems="$(
  { grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "${existing[@]}" || true; } |
  awk -v allowance="$allowance" '
    function layer(p) {
      if (p ~ /^engine\//) return 0
      if (p ~ /^core\// || p ~ /^services\/messages\//) return 1
      if (p ~ /^services\//) return 2
      if (p ~ /^vehicles\//) return 3
      if (p ~ /^battle\/(hud|gameover)\//) return 5
      if (p ~ /^battle\//) return 4
      if (p ~ /^(menus|rewards)\//) return 5
      if (p ~ /^app\//) return 6
      if (p ~ /^server\//) return "server"
      return ""
    }
    BEGIN {
      split("engine/ core/ services/ vehicles/ battle-logic screens app/", names, " ")
      n = split(allowance, lines, "\n")
      for (i = 1; i <= n; i++) if (lines[i] != "") allowed[lines[i]] = 1
      game = "^(core|battle|vehicles|menus|rewards|services|server|app|tests|bench)/"
    }
    {
      file = $0; sub(/:.*/, "", file)
      rest = substr($0, length(file) + 2)
      number = rest; sub(/:.*/, "", number)
      text = substr(rest, length(number) + 2)
      quoted = text ~ /#[[:space:]]*include[[:space:]]*"/
      target = text
      sub(/^[^"<]*["<]/, "", target); sub(/[">].*$/, "", target)
      from = layer(file); to = layer(target)
      where = file ":" number ": " text
      if (from == 0) {
        if (quoted && target !~ /^engine\//) print where "  (engine/ includes a file outside engine/)"
        else if (!quoted && target ~ game) print where "  (engine/ includes a game folder)"
        next
      }
      if (!quoted || to == "") next  # a library header
      if (from == "server") {
        if (target !~ /^(server|services\/messages|core\/types)\//)
          print where "  (the server shares only the wire records and the shared types)"
        next
      }
      if (to == "server") {
        if (from != 6) print where "  (only app/ reaches the server)"
        next
      }
      if (to + 0 <= from + 0) next
      if ((file " " target) in allowed) { seen[file " " target] = 1; next }
      print where "  (" names[from + 1] " includes " names[to + 1] ")"
    }
    END {
      for (entry in allowed)
        if (!(entry in seen)) {
          split(entry, part, " ")
          print part[1] ": " part[2] "  (allowed, but no longer included: take it off the allowance)"
        }
    }'
)"

if [[ -n "$problems" ]]; then
  echo "an include runs against the layers:"
  printf '%s\n' "$problems" | sed 's/^/  /'
  exit 1
fi
echo "layers: every include goes the right way ($(grep -c . <<< "$allowance") known crossings allowed)"
