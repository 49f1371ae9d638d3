// Plays the game as a player would and checks what the sound server heard:
// records the server's monitor for the whole run, starts the program, waits
// for its window, presses Return 2 s later; once the fanfare has died away
// it holds Up for 1 s (the man climbs the shaft above the base's door, two
// or three cells, in silence), then Left for 1 s (he digs into the earth
// beside it: a tune after the stream has rested), ends the program with
// SIGTERM 6.3 s after Return, once the last dig has died away, and records
// one second more. Then it checks the recording: the six entry notes and the
// twelve notes of the start fanfare each on its place (62 ms apart) within
// 1.5 ms, the entry notes all begun before the window was mapped, the
// fanfare's first note within KEY_MS of the key (0: not checked, only
// told), the stream corked while it rested and the first dig heard within
// the tick after the Left key (400 ms) plus 40 ms, no dropout, silence
// after the end, and the stream's properties as the server lists them.
//
//   sound_probe SOURCE DIR KEY_MS PROGRAM [ARGS...]
//   sound_probe --clicks SOURCE DIR CLICK_TRACK
//   sound_probe --check DIR
//
// The second form records the reference instead: CLICK_TRACK playing five
// seconds of clicks 62 ms apart, and how far each stands from its place.
// The third checks the notes of a recording kept in DIR again (into
// DIR/onsets.txt). SOURCE is the monitor to record (PULSE_SERVER or
// PULSE_RUNTIME_PATH names the server); DIR receives recording.wav (48 kHz
// stereo floats), sink-inputs.txt and figures.txt, each note's onset among
// them. Prints one line of figures; exits 0 when
// every check holds, 1 when one fails, 2 when the run could not be made.
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>
// clang-format on
#include <pulse/error.h>
#include <pulse/simple.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/frmvandu.h"
#include "platform/common/precise_clock.h"
#include "tests/sound/recording.h"
#include "tests/synth/offline_synth.h"

namespace vandu {
namespace {

constexpr std::int64_t kMs = 1'000'000;
constexpr int kChunkFrames = 240;  // 5 ms reads
constexpr int kEntryNotes = 6;
constexpr int kFanfareNotes = 12;
constexpr double kOnsetToleranceMs = 1.5;
// A key acts on the next tick; its dig may sound this much after that.
constexpr std::int64_t kTickNs = 400 * kMs;
constexpr double kDigLateMs = 40;
// How long each arrow is held, and how long a dig rings.
constexpr std::int64_t kHoldNs = 1000 * kMs;
constexpr std::int64_t kDigRingsNs = 1500 * kMs;
constexpr float kSilentPeak = 1e-4f;  // -80 dBFS
constexpr std::int64_t kLocalNs = 250 * kMs;

// The monitor, read in small chunks, each stamped with the moment its last
// frame was captured (read time less the latency the server reports).
class Recorder {
 public:
  bool Open(const char* source, std::string& error) {
    pa_sample_spec sampleFormat{PA_SAMPLE_FLOAT32LE, static_cast<std::uint32_t>(kRecordRate), 2};
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.fragsize = kChunkFrames * 8;
    int code = 0;
    // The simple API asks for a low latency only through this variable (it
    // also sets PA_STREAM_ADJUST_LATENCY); without it the null sink hands
    // its monitor two seconds at a time; a shorter one makes it run slow.
    setenv("PULSE_LATENCY_MSEC", "20", 1);
    pa_ = pa_simple_new(nullptr, "sound_probe", PA_STREAM_RECORD, source, "monitor", &sampleFormat,
                        nullptr, &attr, &code);
    unsetenv("PULSE_LATENCY_MSEC");
    if (!pa_) error = pa_strerror(code);
    return pa_ != nullptr;
  }
  void Start() {
    thread_ = std::thread([this] { Run(); });
  }
  void Stop() {
    stop_ = true;
    thread_.join();
    pa_simple_free(pa_);
  }
  // The frame captured at `ns`: the median of the offsets from the nominal
  // rate of the chunks read within a quarter of a second of it, which no
  // single late read moves. (The server may skip time now and then: while a
  // client closes its output it stalled for up to half a second here.)
  double FrameAt(std::int64_t ns) const {
    std::vector<double> offsets;
    for (const auto& [frames, capturedNs] : stamps_) {
      if (std::abs(capturedNs - ns) > kLocalNs) continue;
      offsets.push_back(frames - static_cast<double>(capturedNs - ns) * kRecordRate / 1e9);
    }
    if (offsets.empty()) return -1;
    std::nth_element(offsets.begin(),
                     offsets.begin() + static_cast<std::ptrdiff_t>(offsets.size() / 2),
                     offsets.end());
    return offsets[offsets.size() / 2];
  }
  // The moment `frame` was captured, from the chunks read around it.
  double NsAt(double frame) const {
    std::vector<double> moments;
    for (const auto& [frames, capturedNs] : stamps_) {
      if (std::abs(frames - frame) > kLocalNs * kRecordRate / 1e9) continue;
      moments.push_back(static_cast<double>(capturedNs) - (frames - frame) * 1e9 / kRecordRate);
    }
    if (moments.empty()) return -1;
    std::nth_element(moments.begin(),
                     moments.begin() + static_cast<std::ptrdiff_t>(moments.size() / 2),
                     moments.end());
    return moments[moments.size() / 2];
  }
  const std::vector<float>& Samples() const { return samples_; }
  void StampsWrite(const std::string& path) const {
    std::ofstream out(path);
    for (const auto& [frames, ns] : stamps_) out << frames << ' ' << ns << '\n';
  }

 private:
  void Run() {
    std::vector<float> chunk(2 * kChunkFrames);
    pa_usec_t latency = 0;
    while (!stop_) {
      int code = 0;
      if (pa_simple_read(pa_, chunk.data(), chunk.size() * sizeof(float), &code) < 0) break;
      const std::int64_t now = MonotonicNowNs();
      // Asking is a round trip to the server: now and then only, or the
      // reads fall behind and the server drops what they did not take.
      if (stamps_.size() % 100 == 0) latency = pa_simple_get_latency(pa_, &code);
      samples_.insert(samples_.end(), chunk.begin(), chunk.end());
      stamps_.emplace_back(static_cast<double>(samples_.size() / 2),
                           now - static_cast<std::int64_t>(latency) * 1000);
    }
  }

  pa_simple* pa_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::vector<float> samples_;
  std::vector<std::pair<double, std::int64_t>> stamps_;
};

// A silent stream into the sink for the whole run. PulseAudio's null sink
// with no stream to play hands its monitor far fewer frames than time
// passes (1.1 s in 3 s here), and when a stream comes it catches up
// unevenly; a sound card's sink plays at its own steady rate throughout.
// Zeros added to the game's samples leave them exactly as they were.
class SilenceStream {
 public:
  bool Open(std::string& error) {
    pa_sample_spec sampleFormat{PA_SAMPLE_FLOAT32LE, static_cast<std::uint32_t>(kRecordRate), 2};
    int code = 0;
    setenv("PULSE_LATENCY_MSEC", "20", 1);
    pa_ = pa_simple_new(nullptr, "sound_probe", PA_STREAM_PLAYBACK, nullptr, "silence",
                        &sampleFormat, nullptr, nullptr, &code);
    unsetenv("PULSE_LATENCY_MSEC");
    if (!pa_) error = pa_strerror(code);
    return pa_ != nullptr;
  }
  void Start() {
    thread_ = std::thread([this] {
      const std::vector<float> zeros(2 * kChunkFrames, 0.0f);
      int code = 0;
      while (!stop_ &&
             pa_simple_write(pa_, zeros.data(), zeros.size() * sizeof(float), &code) >= 0) {
      }
    });
  }
  void Stop() {
    stop_ = true;
    thread_.join();
    pa_simple_free(pa_);
  }

 private:
  pa_simple* pa_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stop_{false};
};

bool Named(Display* x, Window window, const char* name) {
  char* title = nullptr;
  const bool match = XFetchName(x, window, &title) != 0 && title && std::strcmp(title, name) == 0;
  if (title) XFree(title);
  return match;
}

// Waits up to 30 s for the window; 0 when it never came.
std::int64_t MapWait(Display* x, pid_t pid) {
  const std::int64_t end = MonotonicNowNs() + 30'000 * kMs;
  while (MonotonicNowNs() < end) {
    while (XPending(x) > 0) {
      XEvent event;
      XNextEvent(x, &event);
      if (event.type == MapNotify && Named(x, event.xmap.window, "VANDU")) return MonotonicNowNs();
    }
    if (waitpid(pid, nullptr, WNOHANG) == pid) return 0;
    SleepUntilNs(MonotonicNowNs() + kMs);
  }
  return 0;
}

std::string CommandOutput(const char* command) {
  std::string out;
  if (FILE* p = popen(command, "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

// Holds the key `sym` down for `ns`; when it went down.
std::int64_t KeyHold(Display* x, KeySym sym, std::int64_t ns) {
  const KeyCode key = XKeysymToKeycode(x, sym);
  XTestFakeKeyEvent(x, key, True, CurrentTime);
  XFlush(x);
  const std::int64_t down = MonotonicNowNs();
  SleepUntilNs(down + ns);
  XTestFakeKeyEvent(x, key, False, CurrentTime);
  XFlush(x);
  return down;
}

// What `pactl list sink-inputs` prints of the sink input whose
// application.name is VANDU; empty when there is none.
std::string GameInputOf(const std::string& listing) {
  std::size_t input = 0;
  for (;;) {
    const std::size_t next = listing.find("Sink Input #", input + 1);
    std::string block = listing.substr(input, next == std::string::npos ? next : next - input);
    if (block.find("application.name = \"VANDU\"") != std::string::npos) return block;
    if (next == std::string::npos) return "";
    input = next;
  }
}

// The value of `key` in the properties of the game's sink input.
std::string PropertyOf(const std::string& listing, const std::string& key) {
  const std::string block = GameInputOf(listing);
  const std::size_t at = block.find(key + " = \"");
  if (at == std::string::npos) return "";
  const std::size_t from = at + key.size() + 4;
  return block.substr(from, block.find('"', from) - from);
}

// The tune played `times` times as the game plays it, rendered offline:
// its moments, as the check looks for them.
std::vector<TuneMoment> MomentsOf(std::string_view tune, int times) {
  OfflineSynth synth(SystemSoundfont());
  synth.AdvanceTo(200 * kMs);
  for (int i = 0; i < times; ++i) synth.TunePlay(tune, 0);
  return TuneMomentsOf(synth.Sent());
}

// One tune's notes in a recording.
struct TuneHeard {
  std::vector<NoteOnset> onsets;
  std::vector<double> ms;  // each later note's distance from its place
  double worst = 0;
  int moved = 0;     // notes found a block or more off their places
  int unplaced = 0;  // notes the check could not place
  int offApart = 0;  // notes whose note-offs were applied in another block
};

TuneHeard TuneHear(const std::vector<float>& left, std::int64_t from, std::string_view tune,
                   int times, int notes) {
  TuneHeard heard;
  heard.onsets = NoteOnsetsFind(left, from, MomentsOf(tune, times), SystemSoundfont());
  if (heard.onsets.size() != static_cast<std::size_t>(notes)) {
    heard.onsets.clear();
    return heard;
  }
  for (std::size_t k = 0; k < heard.onsets.size(); ++k) {
    const NoteOnset& n = heard.onsets[k];
    if (!n.found) ++heard.unplaced;
    if (n.found && std::abs(n.errorMs) > kBlockMs - 1e-6) ++heard.moved;
    if (n.found && n.noteOffBlocks != 0) ++heard.offApart;
    if (k == 0) continue;
    heard.ms.push_back(n.errorMs);
    if (n.found) heard.worst = std::max(heard.worst, std::abs(n.errorMs));
  }
  return heard;
}

// What the onsets say, for the figures file: one line a note.
void OnsetsWrite(std::ostream& out, const char* name, const TuneHeard& heard) {
  for (std::size_t k = 0; k < heard.onsets.size(); ++k) {
    const NoteOnset& n = heard.onsets[k];
    out << name << " note " << k << " frame " << n.frame << " error_ms " << n.errorMs
        << " note_off_blocks " << n.noteOffBlocks << " mismatch " << n.mismatch
        << (n.found ? " found" : " NOT_PLACED") << '\n';
  }
}

// Both tunes' onsets: the entry notes from the recording's start, the
// fanfare from the key on.
struct Heard {
  TuneHeard entry, fanfare;
};
Heard OnsetsHear(const std::vector<float>& left, double keyFrame) {
  return {TuneHear(left, 0, kTuneSnakePlaced, kEntryNotes, kEntryNotes),
          TuneHear(left, static_cast<std::int64_t>(keyFrame), kTuneStart, 1, kFanfareNotes)};
}

void OnsetFailures(const TuneHeard& heard, const std::string& what,
                   std::vector<std::string>& failures) {
  if (heard.worst > kOnsetToleranceMs) failures.push_back("a" + what + " note off its place");
  if (heard.unplaced > 0) failures.push_back("a" + what + " note the check could not place");
}

// The later notes' errors on one line, then each note's figures.
void ErrorsWrite(std::ostream& out, const Heard& h) {
  out << "errors_ms";
  for (double e : h.entry.ms) out << ' ' << e;
  for (double e : h.fanfare.ms) out << ' ' << e;
  out << '\n';
  OnsetsWrite(out, "entry", h.entry);
  OnsetsWrite(out, "fanfare", h.fanfare);
}

std::string OnsetFigures(const Heard& h) {
  char line[256];
  std::snprintf(line, sizeof line,
                "entry_worst_ms=%.3f fanfare_worst_ms=%.3f moved_notes=%d unplaced_notes=%d "
                "note_offs_apart=%d",
                h.entry.worst, h.fanfare.worst, h.entry.moved + h.fanfare.moved,
                h.entry.unplaced + h.fanfare.unplaced, h.entry.offApart + h.fanfare.offApart);
  return line;
}

// The recording as a WAV file of 32-bit floats, for listening and for
// checking again.
void WavWrite(const std::string& path, const std::vector<float>& stereo) {
  const auto bytes = static_cast<std::uint32_t>(stereo.size() * sizeof(float));
  const auto rate = static_cast<std::uint32_t>(kRecordRate);
  std::ofstream out(path, std::ios::binary);
  const auto put32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  const auto put16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  put32(50 + bytes);
  out.write("WAVEfmt ", 8);
  put32(18);
  put16(3);  // IEEE float
  put16(2);
  put32(rate);
  put32(rate * 8);
  put16(8);
  put16(32);
  put16(0);
  out.write("fact", 4);  // a format other than PCM says how many frames
  put32(4);
  put32(bytes / 8);
  out.write("data", 4);
  put32(bytes);
  out.write(reinterpret_cast<const char*>(stereo.data()), bytes);
}

// The samples of a WAV file of 32-bit floats; empty when it has none.
std::vector<float> WavRead(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char riff[12];
  if (!in.read(riff, 12) || std::memcmp(riff, "RIFF", 4) != 0) return {};
  char id[4];
  std::uint32_t size = 0;
  while (in.read(id, 4) && in.read(reinterpret_cast<char*>(&size), 4)) {
    if (std::memcmp(id, "data", 4) != 0) {
      in.seekg(size + (size & 1), std::ios::cur);
      continue;
    }
    std::vector<float> samples(size / sizeof(float));
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(size));
    return samples;
  }
  return {};
}

std::vector<float> Left(const std::vector<float>& stereo) {
  std::vector<float> left;
  for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) left.push_back(stereo[i]);
  return left;
}

}  // namespace
}  // namespace vandu

namespace vandu {
namespace {

// The reference: click_track through the same server, recorded the same
// way; each click should come 2976 frames after the one before.
int ClicksCheck(const char* source, const std::string& dir, const char* clickTrack) {
  Recorder recorder;
  SilenceStream silence;
  std::string error;
  if (!recorder.Open(source, error) || !silence.Open(error)) {
    std::fprintf(stderr, "sound_probe: %s\n", error.c_str());
    return 2;
  }
  silence.Start();
  recorder.Start();
  SleepUntilNs(MonotonicNowNs() + 2500 * kMs);
  const std::string command = std::string(clickTrack) + " 5";
  const int status = std::system(command.c_str());
  SleepUntilNs(MonotonicNowNs() + 300 * kMs);
  recorder.Stop();
  silence.Stop();
  std::vector<float> left;
  for (std::size_t i = 0; i < recorder.Samples().size(); i += 2)
    left.push_back(recorder.Samples()[i]);
  std::vector<std::int64_t> clicks;
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (std::abs(left[i]) < 0.25f) continue;
    clicks.push_back(static_cast<std::int64_t>(i));
    i += 1000;
  }
  std::vector<double> errors;
  for (std::size_t k = 1; k < clicks.size(); ++k)
    errors.push_back(static_cast<double>(clicks[k] - clicks[k - 1] - 2976) * 1000 / kRecordRate);
  double worst = 0;
  for (double e : errors) worst = std::max(worst, std::abs(e));
  const Dropouts drops = DropoutsFind(left, clicks.empty() ? 0 : clicks.front());
  std::printf("clicks=%zu click_worst_ms=%.3f zero_runs=%lld discontinuities=%lld\n", clicks.size(),
              worst, static_cast<long long>(drops.zeroRuns),
              static_cast<long long>(drops.discontinuities));
  std::ofstream figures(dir + "/figures.txt");
  figures << "errors_ms";
  for (double e : errors) figures << ' ' << e;
  figures << '\n';
  return status == 0 && clicks.size() > 70 ? 0 : 1;
}

// Checks the onsets of a recording kept in DIR again, as the figures file
// beside it says where the key was; writes DIR/onsets.txt.
int OnsetsCheckAgain(const std::string& dir) {
  const std::vector<float> stereo = WavRead(dir + "/recording.wav");
  double keyFrame = -1;
  std::ifstream in(dir + "/figures.txt");
  for (std::string word; in >> word;) {
    if (word == "key_frame") in >> keyFrame;
  }
  if (stereo.empty() || keyFrame < 0) {
    std::fprintf(stderr, "sound_probe: no recording.wav and key_frame in %s\n", dir.c_str());
    return 2;
  }
  const Heard heard = OnsetsHear(Left(stereo), keyFrame);
  std::vector<std::string> failures;
  OnsetFailures(heard.entry, "n entry", failures);
  OnsetFailures(heard.fanfare, " fanfare", failures);
  if (heard.entry.onsets.empty() || heard.fanfare.onsets.empty())
    failures.push_back("a tune missing");
  const std::string line = OnsetFigures(heard);
  std::printf("%s\n", line.c_str());
  std::ofstream out(dir + "/onsets.txt");
  out << line << '\n';
  ErrorsWrite(out, heard);
  for (const std::string& f : failures) std::printf("FAIL: %s\n", f.c_str());
  return failures.empty() ? 0 : 1;
}

}  // namespace
}  // namespace vandu

int main(int argc, char** argv) {
  using namespace vandu;
  if (argc == 5 && std::strcmp(argv[1], "--clicks") == 0)
    return ClicksCheck(argv[2], argv[3], argv[4]);
  if (argc == 3 && std::strcmp(argv[1], "--check") == 0) return OnsetsCheckAgain(argv[2]);
  if (argc < 5) {
    std::fprintf(stderr, "usage: sound_probe SOURCE DIR KEY_MS PROGRAM [ARGS...]\n");
    return 2;
  }
  const std::string dir = argv[2];
  const double keyLimitMs = std::atof(argv[3]);
  Display* x = XOpenDisplay(nullptr);
  if (!x) {
    std::fprintf(stderr, "sound_probe: no X display\n");
    return 2;
  }
  XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
  XSync(x, False);
  Recorder recorder;
  std::string error;
  if (!recorder.Open(argv[1], error)) {
    std::fprintf(stderr, "sound_probe: cannot record %s: %s\n", argv[1], error.c_str());
    return 2;
  }
  SilenceStream silence;
  if (!silence.Open(error)) {
    std::fprintf(stderr, "sound_probe: cannot play into the sink: %s\n", error.c_str());
    return 2;
  }
  silence.Start();
  recorder.Start();
  // The null sink, started with no stream, has rendered two seconds ahead
  // into its monitor: no stream of the game would be played until that time
  // has passed. The recording runs from before the program starts.
  SleepUntilNs(MonotonicNowNs() + 2500 * kMs);

  const pid_t pid = fork();
  if (pid == 0) {
    close(ConnectionNumber(x));
    execvp(argv[4], argv + 4);
    _exit(127);
  }
  const std::int64_t mapNs = MapWait(x, pid);
  if (mapNs == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    recorder.Stop();
    silence.Stop();
    std::fprintf(stderr, "sound_probe: the window never appeared\n");
    return 2;
  }
  SleepUntilNs(mapNs + 2000 * kMs);
  const KeyCode key = XKeysymToKeycode(x, XK_Return);
  XTestFakeKeyEvent(x, key, True, CurrentTime);
  XFlush(x);
  const std::int64_t keyNs = MonotonicNowNs();
  SleepUntilNs(keyNs + 30 * kMs);
  XTestFakeKeyEvent(x, key, False, CurrentTime);
  XFlush(x);
  SleepUntilNs(keyNs + 1200 * kMs);
  const std::string inputs = CommandOutput("pactl list sink-inputs 2>&1");
  const std::string sinks = CommandOutput("pactl list sinks 2>&1");
  // By now the fanfare has died away and the stream rests. The man climbs
  // out of the base, then digs to the left, one cell a tick, each dig a
  // tune.
  SleepUntilNs(keyNs + 2300 * kMs);
  const std::string resting = CommandOutput("pactl list sink-inputs 2>&1");
  KeyHold(x, XK_Up, kHoldNs);
  const std::int64_t digKeyNs = KeyHold(x, XK_Left, kHoldNs);
  // The last dig (at most a tick after the key's release) rings about a
  // second; the program ends in silence, so that anything heard after it
  // is something it left behind. (Ended while a tail rings, PipeWire still
  // plays what it had mixed, up to -66 dBFS.)
  SleepUntilNs(digKeyNs + kHoldNs + kTickNs + kDigRingsNs);
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  const std::int64_t endNs = MonotonicNowNs();
  SleepUntilNs(endNs + 1000 * kMs);
  recorder.Stop();
  silence.Stop();

  const std::vector<float>& stereo = recorder.Samples();
  WavWrite(dir + "/recording.wav", stereo);
  std::ofstream(dir + "/sink-inputs.txt") << inputs;
  std::ofstream(dir + "/sink-inputs-resting.txt") << resting;
  std::ofstream(dir + "/sinks.txt") << sinks;
  recorder.StampsWrite(dir + "/stamps.txt");
  const std::vector<float> left = Left(stereo);
  std::vector<float> right;
  for (std::size_t i = 1; i < stereo.size(); i += 2) right.push_back(stereo[i]);

  std::vector<std::string> failures;
  const double keyFrame = recorder.FrameAt(keyNs);
  const Heard heard = OnsetsHear(left, keyFrame);
  double keyToFanfareMs = -1, sixthBeforeWindowMs = 0;
  const std::vector<NoteOnset>& entry = heard.entry.onsets;
  const std::vector<NoteOnset>& fanfare = heard.fanfare.onsets;
  if (entry.empty() || entry[0].frame > keyFrame) {
    failures.push_back("no entry notes before the key");
  } else {
    OnsetFailures(heard.entry, "n entry", failures);
    sixthBeforeWindowMs =
        (static_cast<double>(mapNs) - recorder.NsAt(static_cast<double>(entry.back().frame))) / 1e6;
    if (sixthBeforeWindowMs <= 0) failures.push_back("the window came before the sixth entry note");
  }
  if (fanfare.empty()) {
    failures.push_back("no fanfare after the key");
  } else {
    OnsetFailures(heard.fanfare, " fanfare", failures);
    keyToFanfareMs =
        (recorder.NsAt(static_cast<double>(fanfare[0].frame)) - static_cast<double>(keyNs)) / 1e6;
    if (keyLimitMs > 0 && keyToFanfareMs > keyLimitMs) failures.push_back("the fanfare came late");
  }
  const bool corked = GameInputOf(resting).find("Corked: yes") != std::string::npos;
  if (!corked) failures.push_back("the stream was not corked while it rested");
  const std::int64_t dig = FirstSound(left, static_cast<std::int64_t>(recorder.FrameAt(digKeyNs)));
  const double keyToDigMs =
      dig < 0 ? -1
              : (recorder.NsAt(static_cast<double>(dig)) - static_cast<double>(digKeyNs)) / 1e6;
  if (dig < 0 || keyToDigMs > static_cast<double>(kTickNs) / 1e6 + kDigLateMs)
    failures.push_back("no dig within its tick");
  const std::int64_t firstSound = entry.empty() ? 0 : std::max<std::int64_t>(entry[0].frame, 0);
  Dropouts drops = DropoutsFind(left, firstSound);
  const Dropouts dropsRight = DropoutsFind(right, firstSound);
  drops.zeroRuns += dropsRight.zeroRuns;
  drops.discontinuities += dropsRight.discontinuities;
  if (drops.zeroRuns + drops.discontinuities > 0) failures.push_back("the sound dropped out");
  const auto endFrame = static_cast<std::int64_t>(recorder.FrameAt(endNs + 5 * kMs));
  const float afterEnd = std::max(PeakFrom(left, endFrame), PeakFrom(right, endFrame));
  if (afterEnd > kSilentPeak) failures.push_back("sound after the program ended");
  const std::string name = PropertyOf(inputs, "application.name");
  const std::string icon = PropertyOf(inputs, "application.icon_name");
  const std::string role = PropertyOf(inputs, "media.role");
  if (name != "VANDU") failures.push_back("no stream named VANDU");
  if (icon.empty() || icon != std::getenv("VANDU_APP_ID")) failures.push_back("icon name " + icon);
  if (role != "game") failures.push_back("media role " + role);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    failures.push_back("the program did not end cleanly");

  char line[768];
  std::snprintf(line, sizeof line,
                "%s key_to_fanfare_ms=%.1f window_after_sixth_ms=%.1f corked=%d key_to_dig_ms=%.1f "
                "zero_runs=%lld discontinuities=%lld after_end_peak=%.2g icon=%s role=%s",
                OnsetFigures(heard).c_str(), keyToFanfareMs, sixthBeforeWindowMs, corked ? 1 : 0,
                keyToDigMs, static_cast<long long>(drops.zeroRuns),
                static_cast<long long>(drops.discontinuities), afterEnd, icon.c_str(),
                role.c_str());
  std::printf("%s\n", line);
  std::ofstream figures(dir + "/figures.txt");
  figures << line << '\n';
  ErrorsWrite(figures, heard);
  figures << "key_frame " << keyFrame << " map_frame " << recorder.FrameAt(mapNs) << "\nkey_ns "
          << keyNs << " map_ns " << mapNs << '\n';
  for (const std::string& f : failures) std::printf("FAIL: %s\n", f.c_str());
  return failures.empty() ? 0 : 1;
}
