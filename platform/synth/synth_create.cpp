// Finding the system's General MIDI soundfont and starting the synthesizer
// on SDL's audio output.
#include <algorithm>
#include <cctype>
#include <system_error>

#include <cstdlib>

#include "platform/synth/pulse_audio_out.h"
#include "platform/synth/sdl_audio_out.h"
#include "platform/synth/synth_midi.h"
#include "vandu_version.h"

namespace vandu {

namespace fs = std::filesystem;

namespace {

// 256 frames are 5.3 ms at 48 kHz: a note starts well within 15 ms.
constexpr int kBufferFrames = 256;

bool IsSoundfont(const fs::path& file) {
  std::error_code error;
  const std::string ext = file.extension().string();
  return (ext == ".sf2" || ext == ".sf3") && fs::is_regular_file(file, error);
}

bool NamesGm(const fs::path& file) {
  std::string name = file.filename().string();
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return name.find("GM") != std::string::npos;
}

// The folder's soundfonts, those with GM in the name first, each group by name.
std::vector<fs::path> FolderSoundfonts(const fs::path& folder) {
  std::vector<fs::path> found;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    if (IsSoundfont(entry.path())) found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
    const bool aGm = NamesGm(a), bGm = NamesGm(b);
    return aGm != bGm ? aGm : a < b;
  });
  return found;
}

}  // namespace

std::vector<fs::path> SoundfontSearchPaths() {
  // The distributions' default GM soundfonts first (Debian and its
  // derivatives, then Fedora and Arch), then any other soundfont they hold.
  return {
      "/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2",
      "/usr/share/soundfonts/default.sf2",    "/usr/share/soundfonts",
      "/usr/share/sounds/sf3/default-GM.sf3", "/usr/share/sounds/sf3",
  };
}

fs::path SoundfontFind(const std::vector<fs::path>& searchPaths) {
  for (const fs::path& entry : searchPaths) {
    if (IsSoundfont(entry)) return entry;
    std::error_code error;
    if (!fs::is_directory(entry, error)) continue;
    const std::vector<fs::path> found = FolderSoundfonts(entry);
    if (!found.empty()) return found.front();
  }
  return {};
}

std::unique_ptr<SynthMidi> SynthMidiCreate(const std::vector<fs::path>& searchPaths) {
  const fs::path soundfont = SoundfontFind(searchPaths);
  if (soundfont.empty()) {
    return std::make_unique<SynthMidi>(
        "no General MIDI soundfont is installed (install timgm6mb-soundfont)");
  }
  // The output is opened on the calling thread when the first tune needs
  // it; only FluidSynth works on the loading thread meanwhile. The desktop's
  // sound server first, by its own protocol: SDL 2's PulseAudio output
  // cannot say how much the server holds, keeps one 256-frame buffer that
  // a busy machine lets run dry, and cannot name the stream's icon or role.
  // Without a server, or when the player chose one of SDL's drivers
  // (SDL_AUDIODRIVER), SDL's audio.
  AudioOpener open = [](std::string& error) -> std::unique_ptr<AudioOutput> {
    if (std::getenv("SDL_AUDIODRIVER") == nullptr) {
      std::string pulseError;
      if (auto out = PulseAudioOut::Open(kSynthSampleRate, {kSoundName, kAppId}, pulseError)) {
        return out;
      }
    }
    return SdlAudioOut::Open(kSynthSampleRate, kBufferFrames, error);
  };
  return std::make_unique<SynthMidi>(soundfont, kSynthSampleRate, kSynthLatencyMarginNs,
                                     SynthClock{}, std::move(open));
}

}  // namespace vandu
