#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The sound of a run as the desktop program's audio device would get it: AudioCallback fills
// each frame's share of a 22050 Hz stream, and the whole is written as an 8-bit mono WAV.
class WavWriter {
 public:
  static constexpr int kSampleRate = 22050;

  explicit WavWriter(bool pal) : framesPerSecond_(pal ? 50 : 60) {}

  // Renders this frame's samples from the APU through the audio callback.
  void AddFrame(void* apu);
  bool Save(const std::string& path, std::string& error) const;
  const std::vector<uint8_t>& Samples() const { return samples_; }

 private:
  int framesPerSecond_;
  int remainder_ = 0;  // sample-rate units carried over: 22050 / 60 is not a whole number
  std::vector<uint8_t> samples_;
};
