/*
 * Builds the menu tree and finds commands in it by identifier. What an item is follows from its
 * contents alone: empty text makes a separator, children make a sub-menu, anything else is a
 * command. The helpers fill the fields to suit, and the search relies on the same tests.
 */
#include "app/MenuIds.h"
#include "app/platform/MenuBarImpl.h"

namespace {

using Item = MenuBar::Item;

Item Command(const char* text, int id, bool enabled = true, bool checked = false) {
  Item item;
  item.text = text;
  item.id = id;
  item.enabled = enabled;
  item.checked = checked;
  return item;
}

Item Separator() {
  return Item{};
}

// The id stays 0. With an empty child list the result would count as a command, not as a sub-menu.
Item Popup(const char* text, std::vector<Item> children) {
  Item item;
  item.text = text;
  item.children = std::move(children);
  return item;
}

}  // namespace

std::vector<MenuBar::Item> BuildMainMenu() {
  // The label after a tab is display text only; HandleEvent tests its keys itself, so changing a
  // label changes no key.
  return {
      Popup("File",
            {Command("Open\tCtrl+O", kMenuOpen), Command("Close\tCtrl+Q", kMenuClose, false),
             Separator(), Command("Exit\tAlt+F4", kMenuExit)}),
      Popup("Emulation", {Command("Pause", kMenuPause, false), Separator(),
                          Command("Reset (soft)", kMenuResetSoft, false),
                          Command("Reset (hard)", kMenuResetHard, false)}),
      Popup("Options", {Popup("Sound", {Command("Enabled", kMenuSound, true, true)}), Separator(),
                        Command("Full screen\tF11", kMenuFullScreen),
                        Command("Keep aspect ratio", kMenuKeepAspect)}),
      Popup("Debug",
            {Popup("Windows", {Command("OAM", kMenuOAM), Command("Palette", kMenuPalette),
                               Command("Nametable", kMenuNametable),
                               Command("Patterntable", kMenuPatterntable), Command("RAM", kMenuRAM),
                               Command("CPU", kMenuCPU), Command("Memory", kMenuMemory),
                               Command("Events", kMenuEvents), Command("Chips", kMenuChips),
                               Command("Profiler", kMenuProfiler)})}),
      Popup("Help", {Command("About", kMenuAbout)}),
  };
}

// Depth first, and the first match wins. Sub-menus are searched but never returned; the pointer is
// good only while the tree keeps its shape.
MenuBar::Item* FindMenuItem(std::vector<MenuBar::Item>& items, int identifier) {
  for (Item& item : items) {
    if (item.IsSubmenu()) {
      if (Item* found = FindMenuItem(item.children, identifier)) return found;
    } else if (!item.IsSeparator() && item.id == identifier) {
      return &item;
    }
  }
  return nullptr;
}
