/*
 * Advances the protocol by one step per finished frame, from the signature bytes through the
 * status byte to a stored result, and ignores frames after that.
 */
#include "tools/BlarggMonitor.h"

#include "console/NES.h"

namespace {

constexpr uint16_t kStatus = 0x6000;
constexpr uint16_t kText = 0x6004;
constexpr uint16_t kCartridgeRamEnd = 0x7FFF;
constexpr uint8_t kRunning = 0x80;
constexpr uint8_t kResetRequest = 0x81;

// The second argument is the address's top three bits: $6000 >> 13 is 3.
uint8_t Peek(NES& nes, uint16_t address) {
  return nes.console->memory.Read(address, static_cast<uint8_t>(address >> 13));
}

}  // namespace

void BlarggMonitor::AfterFrame(NES& nes) {
  if (done_ || nes.console == nullptr) return;
  // The status is not read during the countdown. A request seen in frame N presses reset after
  // frame N + 6.
  if (resetCountdown_ > 0) {
    if (--resetCountdown_ == 0) {
      nes.Reset();
      pressed_ = true;
    }
    return;
  }
  if (Peek(nes, 0x6001) != 0xDE || Peek(nes, 0x6002) != 0xB0 || Peek(nes, 0x6003) != 0x61) return;
  started_ = true;
  const uint8_t status = Peek(nes, kStatus);
  if (status == kRunning) {
    // Lets a later $81 count as a new request.
    pressed_ = false;
  } else if (status == kResetRequest) {
    if (!pressed_) resetCountdown_ = kResetDelayFrames;
  } else {
    done_ = true;
    result_ = status;
  }
}

std::string BlarggMonitor::Text(NES& nes) {
  std::string text;
  if (nes.console == nullptr) return text;
  for (uint32_t address = kText; address <= kCartridgeRamEnd; ++address) {
    const uint8_t c = Peek(nes, static_cast<uint16_t>(address));
    if (c == 0) break;
    text.push_back(static_cast<char>(c));
  }
  return text;
}
