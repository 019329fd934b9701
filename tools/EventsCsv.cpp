/*
 * Writes one heading line and then one line per event, all carrying the same frame number.
 */
#include "tools/EventsCsv.h"

#include <cstdint>
#include <vector>

#include "console/FrameEvents.h"
#include "debug/EventList.h"
#include "tools/OutputFile.h"

bool SaveEvents(const FrameEvents& events, uint64_t framesRun, const std::string& path,
                std::string& error) {
  OutputFile file;
  if (!file.Open(path, "w", error)) return false;
  const bool whole = events.LastFrameNumber() != 0;
  const std::vector<FrameEvent> list = whole ? events.LastFrame() : events.CurrentFrame();
  // Frame number 0 means none has ended, so the frame in progress is numbered one past those run.
  const uint64_t frame = whole ? events.LastFrameNumber() : framesRun + 1;
  file.Write(kEventCsvHeader, sizeof kEventCsvHeader - 1);
  for (const FrameEvent& event : list) {
    const std::string line = EventCsvLine(frame, event);
    // Close reports the failure.
    if (!file.Write(line.data(), line.size())) break;
  }
  return file.Close(error);
}
