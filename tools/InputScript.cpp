/*
 * Parses a pad script into entries of a frame and a button state, and then answers which state
 * holds in a given frame. An entry lasts until the next one begins, so the script lists only the
 * changes. Parse keeps the frames strictly rising, and ControllerAt relies on that order.
 */
#include "tools/InputScript.h"

#include "tools/HeadlessOptions.h"

namespace {

// Letter -> controller bit; lower-case s is Select, upper-case S is Start.
bool ButtonBit(char letter, uint8_t& bit) {
  switch (letter) {
    case 'A':
      bit = 0x80;
      return true;
    case 'B':
      bit = 0x40;
      return true;
    case 's':
      bit = 0x20;
      return true;
    case 'S':
      bit = 0x10;
      return true;
    case 'U':
      bit = 0x08;
      return true;
    case 'D':
      bit = 0x04;
      return true;
    case 'L':
      bit = 0x02;
      return true;
    case 'R':
      bit = 0x01;
      return true;
    default:
      return false;
  }
}

}  // namespace

bool InputScript::Parse(const std::string& text, std::string& error) {
  entries_.clear();
  size_t start = 0;
  // With <= an empty text or a trailing comma still yields one empty item, which is refused for
  // its missing colon.
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    const std::string item = text.substr(start, end - start);
    const size_t colon = item.find(':');
    uint64_t frame = 0;
    if (colon == std::string::npos || !ParseDecimal(item.substr(0, colon), frame)) {
      error = "input entry \"" + item + "\" is not FRAME:BUTTONS";
      return false;
    }
    if (!entries_.empty() && frame <= entries_.back().frame) {
      error = "input entry \"" + item + "\" does not come after the frame before it";
      return false;
    }
    const std::string buttons = item.substr(colon + 1);
    uint8_t state = 0;
    if (buttons != "-") {
      if (buttons.empty()) {
        error = "input entry \"" + item + "\" names no buttons (use - for none)";
        return false;
      }
      for (char letter : buttons) {
        uint8_t bit = 0;
        if (!ButtonBit(letter, bit)) {
          error = std::string("input entry \"") + item + "\": unknown button '" + letter + "'";
          return false;
        }
        // Letters combine in any order: "RA" gives 0x01 | 0x80 = 0x81.
        state |= bit;
      }
    }
    entries_.push_back({frame, state});
    start = end + 1;
  }
  return true;
}

uint8_t InputScript::ControllerAt(uint64_t frame) const {
  uint8_t state = 0;
  for (const Entry& entry : entries_) {
    // With "0:-,60:S,70:-", frame 65 passes the entry at 60 and stops at 70, giving 0x10. Before
    // the first entry no button is down.
    if (entry.frame > frame) break;
    state = entry.buttons;
  }
  return state;
}
