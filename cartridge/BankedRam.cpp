/*
 * Swaps banks through a caller's window; `shown` tells both the swap and the lookup which stored
 * copy is stale.
 */
#include "cartridge/BankedRam.h"

#include <cstring>

#include "foundation/StringUtils.h"

BankedRam::BankedRam(uint32_t bankSize, uint32_t bankCount)
    : banks(static_cast<size_t>(bankSize) * bankCount, 0),
      bankSize_(bankSize),
      bankCount_(bankCount > 0 ? bankCount : 1) {}

void BankedRam::Select(uint8_t* window, uint32_t bank) {
  // With 4 banks, 5 selects bank 1; the constructor's minimum count of 1 prevents division by
  // zero.
  bank %= bankCount_;
  if (bank == shown || banks.empty()) return;
  if (window != nullptr) {
    // Saved first, because the next copy overwrites the window.
    std::memcpy(banks.data() + static_cast<size_t>(shown) * bankSize_, window, bankSize_);
    std::memcpy(window, banks.data() + static_cast<size_t>(bank) * bankSize_, bankSize_);
  }
  shown = bank;
}

uint8_t BankedRam::At(const uint8_t* window, uint32_t index) const {
  // Also returns before the divisions below when bankSize_ is 0, since banks is then empty.
  if (index >= banks.size()) return 0;
  if (window != nullptr && index / bankSize_ == shown) return window[index % bankSize_];
  return banks[index];
}

std::string BankedRam::Describe() const {
  return FormatString("bank %02X of %u", shown, bankCount_);
}
