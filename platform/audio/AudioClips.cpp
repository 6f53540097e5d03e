/*
 * Maps clip names to file paths under one process-wide content root, and works out a WAV's length
 * from its bytes. The root is a single string that SetContentRoot replaces, so later path lookups
 * see the change; the WAV side keeps no state.
 */
#include "platform/audio/AudioClips.h"

#include <cstdint>

namespace audio {
namespace {

std::string& ContentRoot() {
#ifdef TORNADO_CONTENT_DIR
    static std::string root = TORNADO_CONTENT_DIR;
#else
    static std::string root = "content";
#endif
    return root;
}

// Little-endian read, highest byte first; the caller makes sure that at + bytes lies within b.
uint32_t Le(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
    return v;
}

}  // namespace

std::string ClipFilePath(const std::string& clip) {
    if (clip.empty() || clip[0] == '/') return clip;
    const std::string& root = ContentRoot();
    if (root.empty()) return clip;
    return root.back() == '/' ? root + clip : root + "/" + clip;
}

void SetContentRoot(std::string folder) { ContentRoot() = std::move(folder); }

bool WavDuration(const std::string& b, double& seconds) {
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return false;
    uint32_t byteRate = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        uint32_t size = Le(b, at + 4, 4);
        size_t body = at + 8;
        if (b.compare(at, 4, "fmt ") == 0) {
            if (size < 16 || body + 16 > b.size()) return false;
            byteRate = Le(b, body + 8, 4);
        } else if (b.compare(at, 4, "data") == 0) {
            // The fmt chunk has to come before data, since the length is data bytes over byte
            // rate.
            if (byteRate == 0) return false;
            // A truncated file plays what it has.
            size_t have = b.size() - body;
            // At 88200 bytes per second, 176400 data bytes give 2 s; with only 44100 of them
            // present, 0.5 s.
            seconds = static_cast<double>(size < have ? size : have) / byteRate;
            return true;
        }
        if (size > b.size() - body) return false;
        at = body + size + (size & 1u); // chunks are padded to even sizes
    }
    return false;
}

}  // namespace audio
