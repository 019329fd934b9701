#pragma once

#include <gtk/gtk.h>

#include <string>

// Pieces of the open-file dialog (OpenFileDialog.cpp), apart so that they can be checked without
// showing the dialog.

// Matches "nes" extensions in any letter case: GTK's patterns are case-sensitive.
inline constexpr const char* kNesFilePattern = "*.[nN][eE][sS]";

// A filter named `name` that accepts .nes files in any letter case (a floating reference, as
// gtk_file_chooser_add_filter expects).
GtkFileFilter* MakeNesFileFilter(const char* name);

// The folder the dialog starts in: "./rom/" as an absolute path.
std::string OpenDialogInitialFolder();
