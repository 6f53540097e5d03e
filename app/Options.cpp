#include "app/Options.h"
#include <charconv>
#include <cmath>
#include <cstring>

namespace {
// The end test refuses "12x", where from_chars stops at the x; empty text and values too large for
// long long come back as errors. s must not be null.
bool ToInt(const char* s, long long& v) {
    auto r = std::from_chars(s, s + std::strlen(s), v);
    return r.ec == std::errc() && *r.ptr == '\0';
}
bool ToDouble(const char* s, double& v) {
    char* end = nullptr;
    v = std::strtod(s, &end);
    // end != s refuses empty text, and isfinite also refuses "1e999", which strtod turns into
    // infinity.
    return end && *end == '\0' && end != s && std::isfinite(v);  // "nan" and "inf" are no lengths
}
} // namespace

// A string literal, so the caller must not free it. ParseOptions does not read it: a new option
// has to be added in both.
const char* UsageText() {
    return "usage: tornado [options]\n"
           "  (no options)          open the game window and play\n"
           "  --headless            run without a window (null backend), exactly 1/60 s per frame\n"
           "  --driver              read JSON requests line by line on stdin, answer on stdout\n"
           "  --seed N              seed of the game's random generator\n"
           "  --data-dir DIR        folder of the save file (default: ~/.local/share/tornado)\n"
           "  --today YYYY-MM-DD    the device clock's date (daily reset)\n"
           "  --window WxH          window size (default 1280x720)\n"
           "  --fullscreen          start in fullscreen (F11 / Alt+Enter toggle)\n"
           "  --render-scale S      draw the 3D scene at S (0.25 .. 1) of the window's resolution\n"
           "                        (default: 1 on a GPU, 0.5 on a software renderer)\n"
           "  --screenshot FILE     render --frames N frames, write a PNG of the last one, exit\n"
           "  --frames N            frames to run (with --screenshot or --headless)\n"
           "  --seconds S           headless: seconds of game to run (default 5)\n"
           "  --scene NAME          first scene to open\n"
           "  --font FILE           the CJK font for the UI\n"
           "  --host PATH           connect to a host program on this local socket (ads, rewards)\n"
           "  --help                this text\n";
}

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        // Takes the next argument as it stands, even one that starts with a dash, and moves i on
        // so the loop does not read it as an option. v points into argv.
        auto value = [&](const char*& v) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        const char* v = nullptr;
        long long n = 0;
        if (a == "--headless") o.headless = true;
        else if (a == "--driver") o.driver = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--seed") {
            // error is filled only while empty, so the "needs a value" message survives; the
            // caller must therefore pass in an empty string. Negatives are refused before the
            // cast, which would wrap -1 to a huge seed.
            if (!value(v) || !ToInt(v, n) || n < 0) { if (error.empty()) error = "--seed takes a whole number >= 0"; return false; }
            o.seed = static_cast<uint64_t>(n);
            // Needed because 0 is a valid seed and also the field's default.
            o.seedGiven = true;
        } else if (a == "--data-dir") {
            if (!value(v)) return false;
            // An empty value has the same effect as leaving the option out, since main tests
            // dataDir.empty().
            o.dataDir = v;
        } else if (a == "--today") {
            if (!value(v)) return false;
            // Stored unchecked; main has Device::ParseDate judge it.
            o.today = v;
        } else if (a == "--window") {
            if (!value(v)) return false;
            std::string s = v;
            size_t x = s.find('x');
            long long w = 0, h = 0;
            // Splits at the first x: "1280x720" gives 1280 and 720, while "1280x720x2" leaves
            // "720x2", which ToInt refuses.
            if (x == std::string::npos || !ToInt(s.substr(0, x).c_str(), w) || !ToInt(s.substr(x + 1).c_str(), h) || w < 1 ||
                h < 1 || w > 16384 || h > 16384) {
                error = "--window takes WIDTHxHEIGHT, e.g. 1280x720";
                return false;
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
            // Lets main tell a requested 1280x720 from the default, which decides whether the
            // driver gets a window.
            o.windowGiven = true;
        } else if (a == "--render-scale") {
            double d = 0;
            // 0 cannot be given, so in renderScale it keeps its meaning of "picked for the
            // device".
            if (!value(v) || !ToDouble(v, d) || !(d >= 0.25 && d <= 1.0)) {
                if (error.empty()) error = "--render-scale takes a number from 0.25 to 1";
                return false;
            }
            o.renderScale = d;
        } else if (a == "--screenshot") {
            if (!value(v)) return false;
            o.screenshot = v;
        } else if (a == "--frames") {
            // The limit keeps the cast to int in range. 0 is accepted but equals the default, so
            // main then chooses the count itself.
            if (!value(v) || !ToInt(v, n) || n < 0 || n > 100000000) { if (error.empty()) error = "--frames takes a whole number"; return false; }
            o.frames = static_cast<int>(n);
        } else if (a == "--seconds") {
            double d = 0;
            // At 60 frames a second the limit makes 60,000,000 frames, which fits the int main
            // computes.
            if (!value(v) || !ToDouble(v, d) || !(d >= 0 && d <= 1e6)) { if (error.empty()) error = "--seconds takes a number"; return false; }
            o.seconds = d;
        } else if (a == "--scene") {
            if (!value(v)) return false;
            o.scene = v;
        } else if (a == "--host") {
            if (!value(v)) return false;
            o.hostSocket = v;
        } else if (a == "--font") {
            if (!value(v)) return false;
            o.fontPath = v;
        } else {
            // Stray words end up here too, as there are no positional arguments.
            error = "unknown option " + a;
            return false;
        }
    }
    return true;
}
