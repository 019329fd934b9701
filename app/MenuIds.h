#pragma once

// Command identifiers of the main menu's items.
enum MenuId : int {
  kMenuOpen = 40000,
  kMenuClose = 40001,
  kMenuResetSoft = 40002,
  kMenuExit = 40003,
  kMenuAbout = 40004,
  kMenuOAM = 40005,
  kMenuPalette = 40006,
  kMenuNametable = 40007,
  kMenuPatterntable = 40008,
  kMenuRAM = 40009,
  kMenuCPU = 40010,
  kMenuResetHard = 40011,
  kMenuPause = 40012,
  kMenuSound = 40013,
  kMenuMemory = 40014,
  kMenuEvents = 40015,
  kMenuChips = 40016,
  kMenuProfiler = 40017,
  kMenuFullScreen = 40018,
  kMenuKeepAspect = 40019,
  kMenuLast = kMenuKeepAspect,  // the highest identifier above
};
