#include "ppu/SystemPalette.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <array>
#include <bit>
#include <cstring>
#include <memory>

// Each channel is one of eight levels, 255 * n / 7 rounded: 00 24 49 6D 92 B6 DB FF.
const uint32_t SystemPalette[64] = {
    0x6D6D6D, 0x002492, 0x0000DB, 0x6D49DB, 0x92006D, 0xB6006D, 0xB62400, 0x924900,
    0x6D4900, 0x244900, 0x006D24, 0x009200, 0x004949, 0x000000, 0x000000, 0x000000,
    0xB6B6B6, 0x006DDB, 0x0049FF, 0x9200FF, 0xB600FF, 0xFF0092, 0xFF0000, 0xDB6D00,
    0x926D00, 0x249200, 0x009200, 0x00B66D, 0x009292, 0x242424, 0x000000, 0x000000,
    0xFFFFFF, 0x6DB6FF, 0x9292FF, 0xDB6DFF, 0xFF00FF, 0xFF6DFF, 0xFF9200, 0xFFB600,
    0xDBDB00, 0x6DDB00, 0x00FF00, 0x49FFDB, 0x00FFFF, 0x494949, 0x000000, 0x000000,
    0xFFFFFF, 0xB6DBFF, 0xDBB6FF, 0xFFB6FF, 0xFF92FF, 0xFFB6B6, 0xFFDB92, 0xFFFF49,
    0xFFFF6D, 0xB6FF49, 0x92FF6D, 0x49FFDB, 0x92DBFF, 0x929292, 0x000000, 0x000000,
};

namespace {

static_assert(std::endian::native == std::endian::little,
              "two palette bytes are read as one 16-bit index, the first pixel in the low byte");

// The colours of every pair of palette bytes, the first pixel's in the low half: a frame is
// converted two pixels per lookup. 512 KB, built on first use; a frame touches only the few
// pairs its colours make.
const uint64_t* PairColours() {
  static const std::unique_ptr<uint64_t[]> table = [] {
    auto pairs = std::make_unique<uint64_t[]>(65536);
    for (uint32_t i = 0; i < 65536; ++i) {
      pairs[i] = SystemColor(static_cast<uint8_t>(i)) |
                 static_cast<uint64_t>(SystemColor(static_cast<uint8_t>(i >> 8))) << 32;
    }
    return pairs;
  }();
  return table.get();
}

// Converts `count` pixels; with kRefill, also leaves kEmptyFrameIndex behind in `refill` (the same
// buffer as `indices`).
template <bool kRefill>
void Convert(const uint8_t* indices, uint8_t* refill, uint32_t* pixels, size_t count) {
  const uint64_t* pairs = PairColours();
  constexpr uint32_t kEmpty = kEmptyFrameIndex * 0x01010101u;
  size_t i = 0;
  // Four pixels a round, as two pairs of one 32-bit read (taken before `refill` is written).
  for (; i + 4 <= count; i += 4) {
    uint32_t four;
    std::memcpy(&four, indices + i, 4);
    if constexpr (kRefill) std::memcpy(refill + i, &kEmpty, 4);
    std::memcpy(pixels + i, &pairs[four & 0xFFFF], 8);
    std::memcpy(pixels + i + 2, &pairs[four >> 16], 8);
  }
  for (; i < count; ++i) {
    pixels[i] = SystemColor(indices[i]);
    if constexpr (kRefill) refill[i] = kEmptyFrameIndex;
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
#define VELMORA_GATHER 1

// Every byte value's colour, for the gathering form below.
const uint32_t* ByteColours() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> colours{};
    for (uint32_t i = 0; i < 256; ++i) colours[i] = SystemColor(static_cast<uint8_t>(i));
    return colours;
  }();
  return table.data();
}

// The same with the processor's gather (AVX2): eight pixels looked up by one instruction. Only
// called where the processor has it.
template <bool kRefill>
[[gnu::target("avx2")]] void ConvertGather(const uint8_t* indices, uint8_t* refill,
                                           uint32_t* pixels, size_t count) {
  const auto* colours = reinterpret_cast<const int*>(ByteColours());
  const __m128i empty = _mm_set1_epi8(static_cast<char>(kEmptyFrameIndex));
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m128i eight = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(indices + i));
    if constexpr (kRefill) _mm_storel_epi64(reinterpret_cast<__m128i*>(refill + i), empty);
    const __m256i looked = _mm256_i32gather_epi32(colours, _mm256_cvtepu8_epi32(eight), 4);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + i), looked);
  }
  for (; i < count; ++i) {
    pixels[i] = SystemColor(indices[i]);
    if constexpr (kRefill) refill[i] = kEmptyFrameIndex;
  }
}

bool HasGather() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

template <bool kRefill>
void ConvertBest(const uint8_t* indices, uint8_t* refill, uint32_t* pixels, size_t count) {
#ifdef VELMORA_GATHER
  if (HasGather()) return ConvertGather<kRefill>(indices, refill, pixels, count);
#endif
  Convert<kRefill>(indices, refill, pixels, count);
}

}  // namespace

void ConvertFrame(const uint8_t* indices, uint32_t* pixels, size_t count) {
  ConvertBest<false>(indices, nullptr, pixels, count);
}

void TakeFrame(uint8_t* indices, uint32_t* pixels, size_t count) {
  ConvertBest<true>(indices, indices, pixels, count);
}
