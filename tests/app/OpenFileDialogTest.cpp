/*
 * Checks the open-file dialog's name filter, its starting folder, its behaviour when GTK cannot
 * start, and the hook for fatal messages. The last two tests change fields of the one Logger the
 * process shares, so each puts back or clears what it set before it ends.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/platform/Dialogs.h"
#include "app/platform/OpenFileDialog.h"
#include "foundation/Logger.h"

namespace {

// Only the display name is filled in and announced in contains, so GTK skips a rule that needs a
// path or MIME type.
bool Accepts(GtkFileFilter* filter, const char* name) {
  GtkFileFilterInfo info{};
  info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
  info.display_name = name;
  return gtk_file_filter_filter(filter, &info);
}

TEST(OpenFileDialogTest, NesFilterMatchesTheExtensionInAnyLetterCase) {
  GtkFileFilter* filter = MakeNesFileFilter("NES files");
  // A new filter has a floating reference; sinking it makes the test its owner, so the unref at
  // the end releases it.
  g_object_ref_sink(filter);
  EXPECT_STREQ(gtk_file_filter_get_name(filter), "NES files");
  for (const char* name : {"game.nes", "GAME.NES", "Game.Nes", "a.b.nEs", ".nes"}) {
    EXPECT_TRUE(Accepts(filter, name)) << name;
  }
  for (const char* name : {"game.nes.txt", "game", "game.ne", "game.nez", "gamenes", "nes"}) {
    EXPECT_FALSE(Accepts(filter, name)) << name;
  }
  g_object_unref(filter);
}

TEST(OpenFileDialogTest, StartsInTheRomFolderOfTheWorkingFolderAsAnAbsolutePath) {
  const std::filesystem::path folder = OpenDialogInitialFolder();
  EXPECT_TRUE(folder.is_absolute()) << folder;
  EXPECT_EQ(folder.parent_path().filename(), "rom") << folder;  // ".../rom/"
  // The trailing slash counts as an empty last part: the first parent of /w/rom/ is /w/rom, the
  // second is /w.
  EXPECT_EQ(folder.parent_path().parent_path(), std::filesystem::current_path());
}

TEST(OpenFileDialogTest, WithoutADisplayTheDialogReportsAndReturnsNothing) {
  // GTK is started on first use; with no display it cannot start, and the dialog must not block.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  Logger& logger = Logger::Instance();
  FILE* captured = tmpfile();
  ASSERT_NE(captured, nullptr);
  FILE* console = logger.console;
  logger.console = captured;
  EXPECT_EQ(ShowOpenFileDialog(nullptr), std::nullopt);
  EXPECT_EQ(ShowOpenFileDialog(nullptr), std::nullopt) << "a second try reports again, no crash";
  // Restored before the fclose below, so the logger never holds a closed stream.
  logger.console = console;
  rewind(captured);
  std::string text;
  for (int c; (c = fgetc(captured)) != EOF;) text += static_cast<char>(c);
  fclose(captured);
  size_t errors = 0;
  for (size_t at = text.find("[ERROR]"); at != std::string::npos;
       at = text.find("[ERROR]", at + 1)) {
    ++errors;
  }
  EXPECT_EQ(errors, 2u) << text;
  EXPECT_NE(text.find("GTK"), std::string::npos) << text;
}

TEST(OpenFileDialogTest, FatalMessageBoxHookIsInstalled) {
  Logger& logger = Logger::Instance();
  logger.fatalHook = nullptr;
  InstallFatalMessageBox();
  EXPECT_NE(logger.fatalHook, nullptr);
  logger.fatalHook = nullptr;  // no box may pop up in later tests of this process
}

}  // namespace
