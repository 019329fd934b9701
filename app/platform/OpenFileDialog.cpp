#include "app/platform/OpenFileDialog.h"

#include <filesystem>
#include <system_error>

#include "app/platform/Dialogs.h"
#include "foundation/Logger.h"

namespace {

// GTK is started on the first dialog only; a failure (no display) is remembered, not retried.
// GTK would otherwise switch the whole process to the user's locale, changing how every printf
// formats numbers.
bool EnsureGtk() {
  static const bool started = [] {
    gtk_disable_setlocale();
    return gtk_init_check(nullptr, nullptr) == TRUE;
  }();
  return started;
}

// Lets GTK finish what closing the dialog queued (unmapping, destroying), so that its window
// really disappears before control returns to SDL's loop.
void FlushGtkEvents() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

}  // namespace

GtkFileFilter* MakeNesFileFilter(const char* name) {
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, name);
  gtk_file_filter_add_pattern(filter, kNesFilePattern);
  return filter;
}

std::string OpenDialogInitialFolder() {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::absolute("./rom/", error).lexically_normal();
  return error ? std::string("./rom/") : folder.string();
}

std::optional<std::string> ShowOpenFileDialog(SDL_Window* owner) {
  // The SDL window is not a GTK window, so it cannot be the chooser's transient parent; the
  // caller's loop stands still while the dialog runs, which keeps the dialog modal in effect.
  (void)owner;
  if (!EnsureGtk()) {
    Logger::Instance().Error("Open dialog: GTK could not be started (is a display available?)");
    return std::nullopt;
  }
  GtkFileChooserNative* native = gtk_file_chooser_native_new(
      "Open", nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, "_Open", "_Cancel");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
  GtkFileFilter* all = MakeNesFileFilter("All supported files");
  gtk_file_chooser_add_filter(chooser, all);
  gtk_file_chooser_add_filter(chooser, MakeNesFileFilter("NES files"));
  gtk_file_chooser_set_filter(chooser, all);
  gtk_file_chooser_set_current_folder(chooser, OpenDialogInitialFolder().c_str());

  std::optional<std::string> chosen;
  if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(native)) == GTK_RESPONSE_ACCEPT) {
    if (char* path = gtk_file_chooser_get_filename(chooser)) {
      chosen = path;
      g_free(path);
    }
  }
  gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(native));
  g_object_unref(native);
  FlushGtkEvents();
  return chosen;
}
