// Fuzz target: MusicPlay on arbitrary text, with any whole-note length and
// an output that works, is missing or fails to open, on the in-memory
// platform's virtual clock. Byte 0 chooses the output, bytes 1 and 2 are the
// whole-note length (little-endian), the rest is the fumen. Besides crashes
// and sanitizer reports it checks what the player did against its status.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "app/frmvandu.h"
#include "midiapi/fumen.h"
#include "platform/sim/sim_platform.h"

namespace {

using vandu::SimPlatform;

void Require(bool ok) {
  if (!ok) std::abort();
}

// Reads "midi on K V" / "midi off K V" and "sleep MS" lines; true while the
// calls form notes and rests between one open and one reset and close.
// `slept` is the total of the sleeps.
bool NotesWellFormed(std::istringstream& calls, std::int64_t& slept) {
  std::string line;
  if (!std::getline(calls, line) || line != "midi open") return false;
  int heldKey = -1;
  while (std::getline(calls, line)) {
    std::istringstream words(line);
    std::string first, second;
    words >> first >> second;
    if (first == "sleep") {
      slept += std::stoll(second);
      continue;
    }
    if (first != "midi") return false;
    if (second == "reset") break;
    int key = 0, velocity = 0;
    words >> key >> velocity;
    if (key < vandu::kMiddleC ||
        key >= vandu::kMiddleC + static_cast<int>(vandu::kFumenKeys.size()))
      return false;
    if (second == "on" && heldKey < 0 && velocity == vandu::kNoteOnVelocity) {
      heldKey = key;
    } else if (second == "off" && key == heldKey && velocity == vandu::kNoteOffVelocity) {
      heldKey = -1;
    } else {
      return false;
    }
  }
  return heldKey < 0 && std::getline(calls, line) && line == "midi close" &&
         !std::getline(calls, line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const auto mode = static_cast<SimPlatform::MidiMode>(data[0] % 3);
  const auto wholeNote = static_cast<vandu::Integer>(data[1] | data[2] << 8);
  const std::string_view fumen(reinterpret_cast<const char*>(data + 3), size - 3);

  std::ostringstream trace;
  SimPlatform platform(trace);
  platform.MidiModeSet(mode);
  vandu::frmvandu form(platform);
  vandu::Integer kihonlong = wholeNote;
  platform.MidiCallsTrace(true);
  const std::string status = form.MusicPlay(fumen, form.Handle(), kihonlong);
  platform.MidiCallsTrace(false);
  platform.TraceFlush();

  std::istringstream calls(trace.str());
  switch (mode) {
    case SimPlatform::MidiMode::None:
      Require(status == "No MIDI Device" && trace.str().empty() && kihonlong == wholeNote);
      break;
    case SimPlatform::MidiMode::Fail:
      Require(status.starts_with("MIDI Can not Open ") && trace.str() == "midi open\n" &&
              kihonlong == wholeNote);
      break;
    case SimPlatform::MidiMode::Ok: {
      std::int64_t slept = 0;
      Require(NotesWellFormed(calls, slept));
      Require(slept == platform.NowMs());
      Require(kihonlong == (wholeNote == 0 ? vandu::kDefaultWholeNoteMs : wholeNote));
      Require(status == "Success" || status == "Fumen not True *4" ||
              status == "Fumen Can not Play ");
      // A text that is no whole number of notes plays nothing at all.
      if (status == "Fumen not True *4")
        Require(trace.str() == "midi open\nmidi reset\nmidi close\n");
      break;
    }
  }
  return 0;
}
