// Tunes through a sound server that holds 60 or 200 ms, on a fake clock: a tune that
// starts after silence is brought forward (the silence the server holds is
// rendered again with the tune in it), its later notes are asked for early
// enough to keep their places, and a tune that follows it at once keeps the
// same shift. A server that cannot take back what it holds plays the tune a
// whole buffer late, with the same spacing. A stream corked while the
// synthesizer rests (it stops asking, and nothing is heard) plays on as one
// that asked all along.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/common/tune_messages.h"
#include "tests/synth/offline_synth.h"

namespace vandu {
namespace {

constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kSynthBlockFrames = 64;
constexpr int kRequestFrames = 240;  // the server asks for 5 ms at a time
constexpr float kAudible = 1e-4f;

// What the fake server holds: every frame from the stream's start, the
// frame heard now, and whether it takes frames back.
struct ServerState {
  bool rewrites = true;
  bool corks = false;  // stops asking while the synthesizer rests
  std::int64_t heldNs = 0;
  AudioOutput::RenderFunction render;  // empty while closed
  std::vector<float> stream;
  std::int64_t heardFrame = 0;
  int rewritten = 0;
  // The time a question to the server takes to be answered.
  std::function<void()> roundTrip;
  std::function<std::int64_t()> now;
  bool corked = false;
  int corkings = 0;
  std::int64_t corkedAtNs = 0;
  std::int64_t corkedNs = 0;  // in all, up to the last uncork
};

class FakeServer final : public AudioOutput {
 public:
  explicit FakeServer(ServerState& state) : state_(state) {}
  ~FakeServer() override { state_.render = nullptr; }
  bool Threaded() const override { return false; }
  void Start(RenderFunction render) override { state_.render = std::move(render); }
  bool Rewrite(const RewriteFunction& rewrite) override {
    if (!state_.rewrites) return false;
    state_.roundTrip();
    std::vector<float> frames;
    rewrite(state_.heardFrame, frames);
    EXPECT_LE(frames.size(), state_.stream.size());
    std::copy(frames.begin(), frames.end(),
              state_.stream.end() - static_cast<std::ptrdiff_t>(frames.size()));
    ++state_.rewritten;
    return true;
  }
  void Resume(const std::function<void()>& resumed) override {
    if (!state_.corked) return;
    resumed();
    state_.corked = false;
    state_.corkedNs += state_.now() - state_.corkedAtNs;
  }

 private:
  ServerState& state_;
};

// The game's waits and stamps as on the desktop, the server playing at the
// clock's pace and asking for frames to keep what it holds ahead of the one
// heard.
struct Server {
  bool rewrites;
  int heldMs;
  bool corks = false;
};

void PrintTo(const Server& server, std::ostream* out) {
  *out << (server.rewrites ? "rewrites, " : "keeps, ") << server.heldMs << " ms"
       << (server.corks ? ", corks" : "");
}

class ServerSynth {
 public:
  ServerSynth(const std::filesystem::path& soundfont, Server server)
      : synth_(soundfont, kOfflineRate, kSynthLatencyMarginNs,
               SynthClock{[this] { return nowNs_; }},
               [this](std::string&) { return std::make_unique<FakeServer>(server_); }) {
    server_.rewrites = server.rewrites;
    server_.corks = server.corks;
    server_.heldNs = server.heldMs * kMs;
    server_.now = [this] { return nowNs_; };
    // A busy machine's: the notes after a tune's first must not move by it.
    server_.roundTrip = [this] { nowNs_ += 3 * kMs; };
    synth_.StampSet([this] { return player_.MomentNow(); });
    player_.WaitAheadSet([this] { return synth_.SendAheadNs(); });
    player_.SentTellSet([this] { synth_.RewriteFinish(); });
  }

  void AdvanceTo(std::int64_t ns) {
    while (nowNs_ < ns) {
      nowNs_ = std::min(ns, nowNs_ + kMs);
      Serve();
    }
  }
  // Plays `fumen` from now; the frame of the stream it was started at.
  std::int64_t Play(std::string_view fumen) {
    const std::int64_t startNs = nowNs_;
    EXPECT_EQ(player_.Play(fumen), "Success");
    playedNs_ = nowNs_ - startNs;
    if (openNs_ < 0) openNs_ = startNs;
    Serve();
    return StreamFrameAt(startNs);
  }
  // The stream's frame heard at `ns`, a time it was not corked.
  std::int64_t StreamFrameAt(std::int64_t ns) const {
    return FrameAt(ns - openNs_ - server_.corkedNs);
  }
  const std::vector<float>& Stream() const { return server_.stream; }
  int Rewritten() const { return server_.rewritten; }
  int Corkings() const { return server_.corkings; }
  // How long the last Play kept the game waiting.
  std::int64_t PlayedNs() const { return playedNs_; }

 private:
  void Serve() {
    if (!server_.render) return;
    if (openNs_ < 0) openNs_ = nowNs_;
    if (server_.corked) return;  // nothing heard, nothing asked for
    server_.heardFrame = StreamFrameAt(nowNs_);
    const auto held = static_cast<std::size_t>(server_.heardFrame + FrameAt(server_.heldNs));
    while (server_.stream.size() / 2 < held) {
      const std::size_t at = server_.stream.size();
      server_.stream.resize(at + 2 * kRequestFrames);
      if (server_.render(server_.stream.data() + at, kRequestFrames) && server_.corks) {
        server_.corked = true;
        server_.corkedAtNs = nowNs_;
        ++server_.corkings;
        return;
      }
    }
  }

  std::int64_t nowNs_ = 0;
  std::int64_t openNs_ = -1;
  std::int64_t playedNs_ = 0;
  ServerState server_;
  SynthMidi synth_;
  // Its waits chain within 20 ms, as the desktop's do.
  TunePlayer player_{synth_, [this] { return nowNs_; }, [this](std::int64_t ns) { AdvanceTo(ns); },
                     20 * kMs};
};

class SynthForward : public ::testing::TestWithParam<Server> {
 protected:
  void SetUp() override {
    soundfont_ = SystemSoundfont();
    if (soundfont_.empty()) GTEST_SKIP() << "no GM soundfont installed";
  }

  struct Run {
    std::vector<float> stream;
    std::int64_t sentFrame;  // where the measured tune was sent, in the stream
    int rewritten;
    int corkings;           // before the measured tune
    std::int64_t waitedNs;  // how long the measured tune kept the game waiting
  };
  // A first tune opens the stream and dies away; then `tune`, and at once
  // `then` after it.
  Run Played(std::string_view tune, std::string_view then = {}) const {
    ServerSynth s(soundfont_, GetParam());
    s.Play("U32 ");
    s.AdvanceTo(1500 * kMs);
    Run run{};
    run.corkings = s.Corkings();
    run.sentFrame = s.Play(tune);
    run.waitedNs = s.PlayedNs();
    if (!then.empty()) s.Play(then);
    s.AdvanceTo(1500 * kMs + 3000 * kMs);
    run.stream = s.Stream();
    run.rewritten = s.Rewritten();
    return run;
  }
  // The first frame where the streams of the two runs differ audibly (a
  // stream that leaves its rest early differs below hearing before that).
  static std::int64_t FirstDifference(const Run& a, const Run& b) {
    const auto [diff, unused] =
        std::mismatch(a.stream.begin(), a.stream.end(), b.stream.begin(), b.stream.end(),
                      [](float x, float y) { return std::abs(x - y) < kAudible; });
    return (diff - a.stream.begin()) / 2;
  }

  std::filesystem::path soundfont_;
};

TEST_P(SynthForward, ATuneAfterSilenceAnswersAtOnceWhenTheServerTakesBackWhatItHolds) {
  const Run tune = Played(kEntryTune), other = Played(" 04 ");
  const double afterSentMs =
      MsAtFrame(static_cast<double>(FirstDifference(tune, other) - tune.sentFrame));
  EXPECT_EQ(tune.corkings > 0, GetParam().corks);
  if (GetParam().rewrites) {
    EXPECT_GE(tune.rewritten, 1);
    EXPECT_LE(afterSentMs, static_cast<double>(kSynthRewriteMarginNs) / kMs + 1.4);
    EXPECT_GE(afterSentMs, static_cast<double>(kSynthRewriteMarginNs) / kMs - 1.4);
  } else {
    EXPECT_EQ(tune.rewritten, 0);
    EXPECT_GE(afterSentMs, GetParam().heldMs);
  }
}

TEST_P(SynthForward, LaterNotesAndATuneThatFollowsAtOnceKeepTheirPlaces) {
  struct Case {
    std::string_view tune, then, sharedUpTo, sharedThen;
    int expectedMs;  // after the first note
  };
  // kEntryTune is E16 U16 E16 G04: 125 ms notes, then 500 ms.
  const Case cases[] = {
      {kEntryTune, {}, "E16  16 ", {}, 125},
      {kEntryTune, {}, "E16 U16 E16  04 ", {}, 375},
      {kEntryTune, "E16 ", kEntryTune, "U16 ", 875},
  };
  const Run first = Played(kEntryTune), none = Played(" 04 ");
  const std::int64_t onset = FirstDifference(first, none);
  for (const Case& c : cases) {
    const Run a = Played(c.tune, c.then), b = Played(c.sharedUpTo, c.sharedThen);
    const std::int64_t at = FirstDifference(a, b) - onset;
    EXPECT_LE(std::abs(at - FrameAt(c.expectedMs * kMs)), kSynthBlockFrames)
        << c.sharedUpTo << " | " << c.sharedThen << ": " << MsAtFrame(static_cast<double>(at))
        << " ms";
  }
}

// The game goes on before the tune's end is heard by no more than the tune
// was brought forward and the room for a late wake-up: a stream that stood
// corked must not count its pause as buffered sound.
TEST_P(SynthForward, TheGameWaitsForATuneNearlyAsLongAsItSounds) {
  const Run run = Played(kEntryTune);
  const double lengthMs = 875, earlyMs = GetParam().heldMs + kSynthSendAheadNs / kMs + 5.0;
  EXPECT_GE(static_cast<double>(run.waitedNs) / kMs, lengthMs - earlyMs);
  EXPECT_LE(static_cast<double>(run.waitedNs) / kMs, lengthMs + 5.0);
}

INSTANTIATE_TEST_SUITE_P(Servers, SynthForward,
                         ::testing::Values(Server{true, 60}, Server{true, 200}, Server{false, 60},
                                           Server{true, 60, true}),
                         [](const auto& info) {
                           return std::string(info.param.rewrites ? "Rewrites" : "Keeps") +
                                  std::to_string(info.param.heldMs) + "ms" +
                                  (info.param.corks ? "Corks" : "");
                         });

}  // namespace
}  // namespace vandu
