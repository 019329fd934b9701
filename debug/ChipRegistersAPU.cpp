/*
 * Writes the APU's state as rows: the enable bits, the sequencer step, then one block for each of
 * four channels. DescribeApu adds the rows the channels share and picks Pulse, Triangle or Noise
 * by the channel's kind; Pulse and Noise both use Volume. Every helper appends to the same list,
 * so the order of the calls is the order on screen.
 */
#include "apu/APU.h"
#include "debug/ChipRegisters.h"
#include "foundation/StringUtils.h"

namespace {

// What the audio callback needs to mix a channel in (AudioCallback.cpp's test).
bool Heard(const ApuChannel& ch) {
  // The volume is not looked at, so an enabled channel at volume 0 can still show as heard. Kind
  // 1, the triangle, also needs a linear counter that is not zero.
  if (!ch.enabled || ch.period == 0 || ch.lengthExpired) return false;
  return ch.kind != 1 || ch.linearCounter != 0;
}

std::string Length(const ApuChannel& ch) {
  std::string text = FormatString("%u", static_cast<unsigned>(ch.length));
  // Both notes can appear together, as in "0, halted, ran out".
  if (ch.halt) text += ", halted";
  if (ch.lengthExpired) text += ", ran out";
  return text;
}

void Volume(const ApuChannel& ch, ChipRows& rows) {
  // With a constant volume the envelope row is left out.
  if (ch.constantVolume) {
    rows.push_back({"  volume", FormatString("%u, constant", static_cast<unsigned>(ch.volume))});
    return;
  }
  rows.push_back({"  volume", FormatString("%u, envelope", static_cast<unsigned>(ch.volume))});
  // One flag, `halt`, appears under three names: "halted" for the length, "loop" here and
  // "control" for the triangle.
  rows.push_back(
      {"  envelope",
       FormatString("period %u, divider %u, decay %u%s%s", static_cast<unsigned>(ch.envelopePeriod),
                    static_cast<unsigned>(ch.envelopeDivider), static_cast<unsigned>(ch.decay),
                    ch.halt ? ", loop" : "", ch.envelopeStart ? ", restart" : "")});
}

void Pulse(const ApuChannel& ch, ChipRows& rows) {
  static constexpr const char* kDuty[4] = {"12.5%", "25%", "50%", "75%"};
  // The mask keeps the index inside the four names.
  rows.push_back({"  duty", FormatString("%u, %s", ch.duty & 3u, kDuty[ch.duty & 3])});
  Volume(ch, rows);
  rows.push_back(
      {"  sweep",
       FormatString("%s, period %u, shift %u, %s, divider %u%s", chiprow::OnOff(ch.sweepEnabled),
                    static_cast<unsigned>(ch.sweepPeriod), static_cast<unsigned>(ch.sweepShift),
                    ch.sweepNegate ? "down" : "up", static_cast<unsigned>(ch.sweepDivider),
                    ch.sweepReload ? ", reload" : "")});
}

void Triangle(const ApuChannel& ch, ChipRows& rows) {
  rows.push_back(
      {"  linear",
       FormatString("%u, reload %u%s%s", static_cast<unsigned>(ch.linearCounter),
                    static_cast<unsigned>(ch.linearReload),
                    ch.linearReloadFlag ? ", reloading" : "", ch.halt ? ", control" : "")});
}

void Noise(const ApuChannel& ch, ChipRows& rows) {
  rows.push_back({"  mode", ch.noiseMode ? "1, short (93 steps)" : "0, long (32767 steps)"});
  Volume(ch, rows);
}

}  // namespace

void DescribeApu(const APU& apu, ChipRows& rows) {
  static constexpr const char* kNames[4] = {"Pulse 1", "Pulse 2", "Triangle", "Noise"};
  // Channel c gives bit c: with only Pulse 1 and Noise enabled the byte is $01 | $08 = $09.
  uint8_t enabled = 0;
  for (int c = 0; c < 4; ++c)
    enabled = static_cast<uint8_t>(enabled | (apu.channels[c].enabled ? 1 << c : 0));
  rows.push_back({"$4015", chiprow::Hex2(enabled)});
  rows.push_back({"sequencer", FormatString("step %d of 4, one mode only",
                                            static_cast<int>(apu.sequencerStep))});
  for (int c = 0; c < 4; ++c) {
    // Field by field, never the whole channel: `phase` is the audio thread's.
    const ApuChannel& ch = apu.channels[c];
    rows.push_back({kNames[c], std::string(ch.enabled ? "enabled" : "disabled") +
                                   (Heard(ch) ? ", heard" : ", silent")});
    rows.push_back({"  period", FormatString("%s (%u)", chiprow::Hex4(ch.period).c_str(),
                                             static_cast<unsigned>(ch.period))});
    rows.push_back({"  length", Length(ch)});
    // Chosen by kind, not by index, so both pulse channels can share one function.
    if (ch.kind == 0) Pulse(ch, rows);
    if (ch.kind == 1) Triangle(ch, rows);
    if (ch.kind == 2) Noise(ch, rows);
  }
  rows.push_back({"DMC", "not emulated"});
}
