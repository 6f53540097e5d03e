#pragma once
// The browser page around the game's canvas (emscripten builds only). A phone shows its on-screen
// keyboard only for a text element of the page, so while a text field of the game is focused the
// page focuses a hidden input element; what is typed there comes back here as SDL text events
// (and the keyboard's delete key as Backspace), exactly as a desktop keyboard's would.
#include <string>

namespace webpage {
/// Asks the page to show (focus its hidden input) or hide the on-screen keyboard.
void ShowKeyboard(bool on);
/// Text typed on the page, as SDL_TEXTINPUT events (split at character boundaries).
void TypeText(const std::string& utf8);
/// The page's delete key, as a Backspace press and release.
void PressBackspace();
/// A frame sees text and keys only as "what was typed, which keys went down": edits from the page
/// (a phone keyboard's correction deletes and retypes at once) wait in order, and each frame gets
/// the next one. Call once before each frame.
void DeliverNextEdit();
}  // namespace webpage
