#pragma once

#include <cstdint>

// The colours (0xRRGGBB) of the text toolboxes (Memory, Chips), so they look alike.
namespace textcolours {

constexpr uint32_t kBackground = 0x222222;  // as the RAM toolbox's gaps
constexpr uint32_t kText = 0xC8C8C8;
constexpr uint32_t kDim = 0x808080;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kChosen = 0x2850C8;  // a chosen space, the selected byte, a heading, a sort
constexpr uint32_t kBarPaper = 0x3C3C3C;  // buttons and headers
// A changed value's paper: green, brightest just after the change, as the RAM toolbox's cells;
// `fade` counts the refreshes left (at most 10).
constexpr uint32_t ChangedPaper(int fade) {
  return static_cast<uint32_t>(16 * fade + 48) << 8;
}

}  // namespace textcolours
