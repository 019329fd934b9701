/*
 * Gathers a run's sound frame by frame in memory, then saves it behind a 44-byte header. A write
 * failure stays in the OutputFile, so the result of Close covers header and samples alike.
 */
#include "tools/WavWriter.h"

#include <cstdio>

#include "apu/APU.h"
#include "tools/OutputFile.h"

void WavWriter::AddFrame(void* apu) {
  // At 60 frames per second the first frame gets 367 samples and carries 30; the next has 22080 to
  // divide and gets 368, carrying 0.
  remainder_ += kSampleRate;
  const int count = remainder_ / framesPerSecond_;
  remainder_ %= framesPerSecond_;
  if (count == 0) return;
  const size_t start = samples_.size();
  samples_.resize(start + static_cast<size_t>(count));
  // The pointer is taken after resize, which may move the buffer.
  AudioCallback(apu, samples_.data() + start, count);
}

namespace {

void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  // Low byte first on any host: 22050 (0x5622) in 4 bytes gives 22 56 00 00.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutTag(std::vector<uint8_t>& out, const char* tag) {
  out.insert(out.end(), tag, tag + 4);
}

}  // namespace

bool WavWriter::Save(const std::string& path, std::string& error) const {
  const uint32_t dataSize = static_cast<uint32_t>(samples_.size());
  std::vector<uint8_t> head;
  PutTag(head, "RIFF");
  PutLE(head, 36 + dataSize, 4);
  PutTag(head, "WAVE");
  PutTag(head, "fmt ");
  PutLE(head, 16, 4);           // format chunk size
  PutLE(head, 1, 2);            // PCM
  PutLE(head, 1, 2);            // mono
  PutLE(head, kSampleRate, 4);  // samples per second
  PutLE(head, kSampleRate, 4);  // bytes per second
  PutLE(head, 1, 2);            // bytes per sample frame
  PutLE(head, 8, 2);            // bits per sample (unsigned)
  PutTag(head, "data");
  PutLE(head, dataSize, 4);

  OutputFile file;
  if (!file.Open(path, "wb", error)) return false;
  if (file.Write(head.data(), head.size())) file.Write(samples_.data(), samples_.size());
  return file.Close(error);
}
