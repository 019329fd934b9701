/*
 * Passes the Logger hook's caption and text to a parentless SDL error box, which blocks until
 * dismissed.
 */
#include <SDL.h>

#include "app/platform/Dialogs.h"
#include "foundation/Logger.h"

namespace {

void ShowFatalMessageBox(const char* caption, const char* text) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr);
}

}  // namespace

void InstallFatalMessageBox() {
  Logger::Instance().fatalHook = ShowFatalMessageBox;
}
