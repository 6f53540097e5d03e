#pragma once
// Command-line options of the game executable.
#include <cstdint>
#include <string>

struct Options {
    bool headless = false;
    bool driver = false;
    bool fullscreen = false;
    int width = 1280;
    int height = 720;
    bool windowGiven = false; ///< --window was given
    double renderScale = 0;   ///< 3D resolution / window resolution; 0: picked for the device
    uint64_t seed = 0;      ///< 0: taken from the clock
    bool seedGiven = false;
    std::string dataDir;    ///< persistent data folder; empty = the platform default
    std::string today;      ///< YYYY-MM-DD for the device clock
    std::string screenshot; ///< write a PNG of the last frame and exit
    int frames = 0;         ///< frames to run before the screenshot / headless exit
    double seconds = 0;     ///< headless: seconds of game to run
    std::string scene;      ///< first scene to open
    std::string fontPath;
    std::string hostSocket; ///< a local host program's socket (--host)
    bool help = false;
};

/// Parses argv; false with a message for a bad option.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error);
const char* UsageText();
