#pragma once

#include <SDL.h>

#include <optional>
#include <string>

// Modal open-file dialog (GTK's native file chooser) over the main window: filters
// "All supported files" and "NES files" on *.nes in any letter case, starting in "./rom/".
// Returns the chosen path, or nothing when cancelled or when GTK cannot start (an ERROR is logged).
std::optional<std::string> ShowOpenFileDialog(SDL_Window* owner);

// Modal About window: caption "Velmora: About", group "Velmora", the icon, "Velmora",
// "Version: " and 0.3, an author line; no buttons; only the window's close button ends it.
// Blocks the caller until closed.
void RunAboutWindow(SDL_Window* owner);

// Installs the Logger hook that shows FATAL lines in SDL's simple message box.
void InstallFatalMessageBox();
