#include "apu/APU.h"

APU::APU() {
  // Every other field starts at 0 and constantVolume at 1 (ApuChannel's initialisers).
  channels[0].kind = 0;
  channels[1].kind = 0;
  channels[2].kind = 1;
  channels[3].kind = 2;
  // The triangle has no envelope: it always plays at full volume.
  channels[2].volume = 15;
}
