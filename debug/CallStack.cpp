#include "debug/CallStack.h"

void CallStack::Enter(const CallFrame& frame) {
  if (frames_.size() == kMaxDepth) {
    frames_.erase(frames_.begin());
    complete_ = false;
  }
  frames_.push_back(frame);
}

void CallStack::Unwind(uint8_t sp) {
  // A frame's entry left SP below frame.sp; once SP is back at or above it, the return address
  // is gone from the stack.
  while (!frames_.empty() && sp >= frames_.back().sp) frames_.pop_back();
}

void CallStack::Clear(bool complete) {
  frames_.clear();
  complete_ = complete;
}
