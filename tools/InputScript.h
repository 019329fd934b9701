#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The game pad by frame: "0:-,60:S,70:-,120:RA". Each entry gives the buttons held from its frame
// (counted from 0) until the next entry; "-" is no button. Buttons: A B s(elect) S(tart) U D L R.
class InputScript {
 public:
  // False with a reason when the text is not a script; entries must come in rising frame order.
  bool Parse(const std::string& text, std::string& error);
  // The controller byte (bit 7..0 = A B Select Start Up Down Left Right) for a frame.
  uint8_t ControllerAt(uint64_t frame) const;

 private:
  struct Entry {
    uint64_t frame;
    uint8_t buttons;
  };
  std::vector<Entry> entries_;
};
