#pragma once

#include <atomic>
#include <thread>

// A lock for short sections taken very often by one thread and now and then by another: the
// emulation thread takes it for every sound register write (thousands a frame), where a mutex's
// lock and unlock cost more than the write itself; the audio thread holds it for one buffer.
// Taking it is one atomic exchange when free; a waiter yields its time slice until it is free.
// Usable with std::lock_guard and std::unique_lock.
class SpinLock {
 public:
  void lock() {
    while (held_.test_and_set(std::memory_order_acquire)) {
      while (held_.test(std::memory_order_relaxed)) std::this_thread::yield();
    }
  }
  bool try_lock() { return !held_.test_and_set(std::memory_order_acquire); }
  void unlock() { held_.clear(std::memory_order_release); }

 private:
  std::atomic_flag held_;  // clear at construction (C++20)
};
