#include "app/options.h"

#include "app/battle_harness.h"

#include <charconv>
#include <cmath>

namespace app {
namespace {

// The whole string must be the number: for "12x" the parse stops at the x, so p is short of the
// end and the result is false. An empty string, a leading space or plus sign, and a value too
// large for 64 bits fail too. After a failure out may already have been written (12 here), so
// callers use it only on true.
bool ToInt(const std::string& s, int64_t& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool ToDouble(const std::string& s, double& out) {
  try {
    size_t used = 0;
    out = std::stod(s, &used);
    // stod stops quietly at trailing text, so the used count must reach the end of the string. It
    // also accepts "inf" and "nan", which isfinite turns away; text without a number, or out of
    // range, throws and ends in the catch.
    return used == s.size() && std::isfinite(out);
  } catch (...) {
    return false;
  }
}

}  // namespace

const char* UsageText() {
  return "Usage: treadfire [options]\n"
         "  --headless            run without a window or sound device on a simulated clock\n"
         "  --frames N            stop after N frames (headless)\n"
         "  --seconds S           stop after S simulated seconds (headless)\n"
         "  --frame-step S        simulated seconds per frame (default 1/60)\n"
         "  --seed K              seed the gameplay and presentation random streams\n"
         "  --data-dir D          where saves and preferences live (default: the user's data folder,\n"
         "                        or TREADFIRE_DATA_DIR)\n"
         "  --content-dir D       the game's data files (default: found beside the executable)\n"
         "  --screenshot FILE     write the last frame as PNG (headless)\n"
         "  --size WxH            window or frame size (default 1280x720)\n"
         "  --battle MODE         start a battle of that mode at once (adventure, classic, bossrush,\n"
         "                        arena, arena2v2, event)\n"
         "  --booster ID          that battle's tank carries this booster (airstrike, repairKit,\n"
         "                        circleSaw, shockwave, mine, forceField, napalm)\n"
         "  --level N             that adventure or classic battle is played on level N (1-5)\n"
         "  --input-script FILE   replay timed presses of the battle buttons from a JSON file\n"
         "  --state-hash          print the battle's state hash at exit\n"
         "  --ui-script FILE      replay timed menu actions (taps by node path, keys, clicks,\n"
         "                        screenshots, dumps) from a JSON file, t in seconds since the start\n"
         "  --dump-ui FILE        write what the screens show (texts, buttons, fills) as JSON at exit\n"
         "  --validate-content    check every data file, report each problem, exit 1 on any\n"
         "  --allow-errors        a headless run that logged errors still exits 0 (experiments)\n"
         "  --help                this text\n";
}

// Expects args without the program name, because the first element is matched as an option like
// the others.
bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Captures i by reference, so taking a value also moves the loop past it: with "--frames 60
    // --seed 3", i goes from 0 to 1 here and the loop continues at 2. The next argument is taken
    // as it stands, even with a leading dash, which is how --seed can receive -5.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") o.headless = true;
    else if (a == "--validate-content") o.validateContent = true;
    else if (a == "--allow-errors") o.allowErrors = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--frames") {
      int64_t n;
      if (!value(v)) return false;
      // n has no initial value; the order of the || means it is read only after ToInt has set it.
      if (!ToInt(v, n) || n < 0) { error = "--frames takes a whole number >= 0"; return false; }
      // The optional keeps an explicit 0 apart from an option that was not given.
      o.frames = n;
    } else if (a == "--seconds") {
      double s;
      if (!value(v)) return false;
      if (!ToDouble(v, s) || s < 0) { error = "--seconds takes a number >= 0"; return false; }
      o.seconds = s;
    } else if (a == "--frame-step") {
      double s;
      if (!value(v)) return false;
      // A step of 0 is refused because simulated time would then never advance.
      if (!ToDouble(v, s) || s <= 0 || s > 1) { error = "--frame-step takes a number in (0, 1]"; return false; }
      o.frameStep = s;
    } else if (a == "--seed") {
      int64_t n;
      if (!value(v)) return false;
      if (!ToInt(v, n)) { error = "--seed takes a whole number"; return false; }
      // The conversion wraps modulo 2^64, so -1 becomes 18446744073709551615 and different inputs
      // keep different seeds.
      o.seed = static_cast<uint64_t>(n);
      o.seedGiven = true;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return false;
    } else if (a == "--content-dir") {
      if (!value(o.contentDir)) return false;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return false;
    } else if (a == "--battle") {
      if (!value(o.battleMode)) return false;
      // ParseMode serves only as a check here; the record keeps the name as text.
      if (!BattleHarness::ParseMode(o.battleMode)) {
        error = "--battle takes one of adventure, classic, bossrush, arena, arena2v2, event";
        return false;
      }
    } else if (a == "--booster") {
      if (!value(o.booster)) return false;
      if (!BattleHarness::ParseBooster(o.booster)) {
        error = "--booster takes one of airstrike, repairKit, circleSaw, shockwave, mine, forceField, napalm";
        return false;
      }
    } else if (a == "--level") {
      int64_t n;
      if (!value(v)) return false;
      // 0 cannot be given because Options::level uses it for the profile's own level.
      if (!ToInt(v, n) || n < 1 || n > 99) { error = "--level takes a level number from 1"; return false; }
      o.level = static_cast<int>(n);
    } else if (a == "--input-script") {
      if (!value(o.inputScript)) return false;
    } else if (a == "--ui-script") {
      if (!value(o.uiScript)) return false;
    } else if (a == "--dump-ui") {
      if (!value(o.dumpUi)) return false;
    } else if (a == "--state-hash") {
      o.stateHash = true;
    } else if (a == "--size") {
      if (!value(v)) return false;
      size_t x = v.find('x');
      int64_t w, h;
      // For "1280x720" x is 4, giving "1280" and "720". The npos test must come first, since npos
      // + 1 wraps to 0 and the second substr would return the whole string. "1280x" leaves an
      // empty height and "1280x720x2" leaves "720x2", both refused by ToInt. The bounds also
      // guarantee that the casts to int below lose nothing.
      if (x == std::string::npos || !ToInt(v.substr(0, x), w) || !ToInt(v.substr(x + 1), h) || w < 16 ||
          h < 16 || w > 8192 || h > 8192) {
        error = "--size takes WxH, e.g. 1280x720";
        return false;
      }
      o.width = static_cast<int>(w);
      o.height = static_cast<int>(h);
    } else {
      error = "unknown option " + a;
      return false;
    }
  }
  return true;
}

}  // namespace app
