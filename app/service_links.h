// What the battle and the menus do when the server client's cloud restore at login has
// been settled by the player. Called from app/; safe to call again.
#pragma once

namespace app {

void LinkServiceEvents();

}  // namespace app
