/*
 * Turns edits made on the browser page into ordinary SDL events. The exported C functions queue
 * text and deletions in edits, and DeliverNextEdit takes one off and pushes its events, so SDL's
 * events must be polled after it for the frame to see them.
 */
#include "platform/backend/sdl/WebPage.h"

#ifdef __EMSCRIPTEN__
#include <SDL2/SDL.h>
#include <emscripten.h>
#include <algorithm>
#include <cstring>
#include <deque>

namespace webpage {
namespace {

struct Edit {
    bool backspace = false;
    std::string text;
};
std::deque<Edit> edits;

// An SDL2 text event holds 31 bytes and the closing zero, so 40 ASCII bytes go out as 31 and then
// 9.
void SendText(const std::string& utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    constexpr size_t room = sizeof(e.text.text) - 1;
    size_t at = 0;
    while (at < utf8.size()) {
        size_t n = std::min(room, utf8.size() - at);
        // Never cut a character: step back over continuation bytes (10xxxxxx).
        while (n > 0 && at + n < utf8.size() && (static_cast<unsigned char>(utf8[at + n]) & 0xC0) == 0x80) --n;
        // Only a malformed run of continuation bytes brings n to 0; stopping here avoids an
        // endless loop.
        if (n == 0) break;
        std::memset(e.text.text, 0, sizeof(e.text.text));
        std::memcpy(e.text.text, utf8.data() + at, n);
        SDL_PushEvent(&e);
        at += n;
    }
}

void SendBackspace() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = SDL_SCANCODE_BACKSPACE;
    e.key.keysym.sym = SDLK_BACKSPACE;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

}  // namespace

void ShowKeyboard(bool on) {
    EM_ASM({ if (window.tornadoPage) window.tornadoPage.showKeyboard(!!$0); }, on ? 1 : 0);
}

void TypeText(const std::string& utf8) {
    if (utf8.empty()) return;
    // Typing a, b, delete, c queues three edits: ab, the delete, and c.
    if (!edits.empty() && !edits.back().backspace) edits.back().text += utf8; // typing runs together
    else edits.push_back({false, utf8});
}

void PressBackspace() { edits.push_back({true, {}}); }

void DeliverNextEdit() {
    if (edits.empty()) return;
    Edit next = std::move(edits.front());
    edits.pop_front();
    if (next.backspace) SendBackspace();
    else SendText(next.text);
}

}  // namespace webpage

extern "C" {
EMSCRIPTEN_KEEPALIVE void tornado_page_text(const char* utf8) { webpage::TypeText(utf8 ? utf8 : ""); }
EMSCRIPTEN_KEEPALIVE void tornado_page_backspace() { webpage::PressBackspace(); }
}
#endif
