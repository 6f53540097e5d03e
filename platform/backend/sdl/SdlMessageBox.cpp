/*
 * Shows a modal warning box attached to the current GL window; if SDL cannot show it, the failure
 * is logged.
 */
#include "platform/backend/sdl/SdlMessageBox.h"

#include <SDL2/SDL.h>

#include "platform/device/Log.h"

void ShowSdlMessageBox(const std::string& title, const std::string& text) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title.c_str(), text.c_str(), SDL_GL_GetCurrentWindow()) != 0)
        Debug::LogWarning(std::string("cannot show a message box: ") + SDL_GetError());
}
