// vandu-soak [TICKS] [SEED]: a seeded random player plays the real rules on
// the in-memory platform for TICKS ticks, game after game, and every key and
// every tick is followed by the checks of GameChecker. Exit status 0 when
// every check held, 1 at the first broken rule (with the state printed), 2
// for bad arguments.
#include <charconv>
#include <cstdint>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/keys.h"
#include "platform/sim/sim_platform.h"
#include "tests/soak/game_checker.h"

namespace vandu {
namespace {

// How a game is played; chosen afresh for every game.
enum class Style {
  Wander,  // any key at any time
  Home,    // the man stays home, dropping traps now and then
  Climb,   // up the centre shaft first, then any key
};

constexpr Integer kOtherKey = 65;  // A: no command, but it starts a game
constexpr double kYes = 0.93;      // most questions are answered Yes
constexpr int kClimbTicks = 25;

struct Tally {
  std::uint64_t ticks = 0, programs = 0, games = 0, eaten = 0, baseLost = 0, no = 0, warn = 0;
  std::uint64_t manDugAway = 0;  // ticks after which a digging snake had replaced the man
  Integer bestPoints = 0;
};

class Player {
 public:
  explicit Player(std::uint64_t seed) : rng_(seed) {}

  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  std::uint32_t Below(std::uint32_t n) {
    return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(rng_);
  }

  void GameBegins() {
    const std::uint32_t pick = Below(10);
    style_ = pick < 5 ? Style::Wander : pick < 7 ? Style::Home : Style::Climb;
    gameTicks_ = 0;
  }

  // The keys pressed and released before the next tick: none, one or two.
  std::vector<std::pair<bool, Integer>> Keys() {
    std::vector<std::pair<bool, Integer>> keys;
    ++gameTicks_;
    for (int k = 0; k < 2; ++k) {
      if (Chance(0.12)) keys.push_back({false, held_});
      if (Chance(0.15)) {
        held_ = KeyChosen();
        keys.push_back({true, held_});
      }
    }
    return keys;
  }

 private:
  Integer KeyChosen() {
    const bool climbing = style_ == Style::Climb && gameTicks_ < kClimbTicks;
    if (climbing) return kKeyCommands[1].keyCode;  // up
    const std::uint32_t pick = Below(style_ == Style::Home ? 3 : 10);
    if (style_ == Style::Home)
      return pick == 0 ? kOtherKey : kKeyCommands[4 + pick - 1].keyCode;  // Z, X
    if (pick < 7) return kKeyCommands[pick % 4].keyCode;                  // arrows
    if (pick < 9) return kKeyCommands[4 + pick - 7].keyCode;              // Z, X
    return kOtherKey;
  }

  std::mt19937_64 rng_;
  Style style_ = Style::Wander;
  Integer held_ = kOtherKey;
  int gameTicks_ = 0;
};

// What the game asked in the last event, read from the platform's trace.
EventEnd EndOf(SimPlatform& platform, std::ostringstream& trace, Tally& tally) {
  platform.TraceFlush();
  const std::string text = trace.str();
  trace.str("");
  EventEnd end = EventEnd::Running;
  for (std::size_t at = text.find("ask "); at != std::string::npos;
       at = text.find("ask ", at + 1)) {
    const std::string_view line(text.data() + at, text.find('\n', at) - at);
    const bool eaten = line.starts_with("ask eaten");
    ++(eaten ? tally.eaten : tally.baseLost);
    if (line.ends_with(" yes")) {
      end = EventEnd::Restarted;
    } else {
      ++tally.no;
      end = eaten ? EventEnd::EatenNo : EventEnd::BaseLostNo;
    }
  }
  return end;
}

void Report(const frmvandu& f, const std::vector<std::string>& broken, std::uint64_t tick) {
  const FormState& s = StateOf(f);
  std::cerr << "vandu-soak: tick " << tick << ": broken:\n";
  for (const std::string& b : broken) std::cerr << "  " << b << '\n';
  std::cerr << "state StartMode=" << s.StartMode << " ManPos=" << s.ManPos << " Points=" << s.Points
            << " HiPoints=" << s.HiPoints << " SnakeLast=" << s.SnakeLast
            << " KeyMove=" << s.KeyMove << " TrapsOut=" << s.TrapsOut << " WarnDone=" << s.WarnDone
            << " TickCount=" << s.TickCount << "\nsnakes";
  for (std::size_t i = 0; i < s.SnakePos.size(); ++i)
    std::cerr << ' ' << s.SnakePos[i] << ':' << s.SnakeStun[i];
  std::cerr << '\n';
  for (int row = kFirstBoardRow; row < kRows; ++row) {
    std::string line;
    for (int column = 0; column < kColumns; ++column) {
      const std::optional<Tile> tile = TileFromTag(f.Tag(row * kColumns + column));
      line += tile ? TileKindOf(*tile).code : '?';
    }
    std::cerr << (row < 10 ? "0" : "") << row << ' ' << line << '\n';
  }
}

// Plays programs one after another until `ticks` ticks have run; returns
// false at the first broken rule.
bool Soak(std::uint64_t ticks, std::uint64_t seed, Tally& tally) {
  Player player(seed);
  GameChecker checker;
  while (tally.ticks < ticks) {
    std::ostringstream trace;
    SimPlatform platform(trace);
    platform.LcgSeed(static_cast<std::uint32_t>((seed * 7919 + tally.programs) % (1u << 31)));
    // Now and then a program without a working MIDI output.
    const std::uint32_t midi = player.Below(20);
    if (midi == 0) platform.MidiModeSet(SimPlatform::MidiMode::None);
    if (midi == 1) platform.MidiModeSet(SimPlatform::MidiMode::Fail);
    frmvandu form(platform);
    const FormState& s = StateOf(form);
    form.Form_Load();
    ++tally.programs;
    ++tally.games;
    player.GameBegins();
    bool warned = false;
    std::vector<std::string> broken = checker.ProgramStarted(form);
    EndOf(platform, trace, tally);
    EventEnd end = EventEnd::Running;
    while (broken.empty() && tally.ticks < ticks && end != EventEnd::EatenNo &&
           end != EventEnd::BaseLostNo) {
      for (const auto& [down, key] : player.Keys()) {
        if (down) {
          form.Form_KeyDown(key, 0);
        } else {
          form.Form_KeyUp(key, 0);
        }
        EndOf(platform, trace, tally);
        broken = checker.Check(form, EventKind::Key, EventEnd::Running);
        if (!broken.empty()) break;
      }
      if (!broken.empty()) break;
      if (!platform.AnswerQueued()) platform.AnswerQueue(player.Chance(kYes), 1);
      try {
        form.Timer1_Timer();
      } catch (const ProgramEnded&) {
      }
      ++tally.ticks;
      end = EndOf(platform, trace, tally);
      broken = checker.Check(form, EventKind::Tick, end);
      warned = warned || s.WarnDone == kTrue;
      if (s.WarnDone == kTrue && end == EventEnd::Running &&
          form.Tag(s.ManPos) != TileKindOf(Tile::Man).tag)
        ++tally.manDugAway;
      if (end == EventEnd::Restarted) {
        tally.warn += warned;
        warned = false;
        ++tally.games;
        player.GameBegins();
      }
      if (s.Points > tally.bestPoints) tally.bestPoints = s.Points;
    }
    tally.warn += warned;
    if (!broken.empty()) {
      Report(form, broken, tally.ticks);
      return false;
    }
  }
  return true;
}

bool Parse(const char* text, std::uint64_t& value) {
  const std::string_view s(text);
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  return error == std::errc{} && end == s.data() + s.size();
}

}  // namespace
}  // namespace vandu

int main(int argc, char** argv) {
  std::uint64_t ticks = 1000000, seed = 1;
  if (argc > 3 || (argc > 1 && !vandu::Parse(argv[1], ticks)) ||
      (argc > 2 && !vandu::Parse(argv[2], seed))) {
    std::cerr << "usage: vandu-soak [TICKS] [SEED]\n";
    return 2;
  }
  vandu::Tally t;
  const bool held = vandu::Soak(ticks, seed, t);
  std::cout << "vandu-soak: seed " << seed << ", " << t.ticks << " ticks, " << t.programs
            << " programs, " << t.games << " games, " << t.warn << " reached the WARN stage; "
            << t.eaten << " eaten, " << t.baseLost << " bases lost, " << t.no << " answered No; "
            << t.manDugAway << " ticks with the man dug away; best score " << t.bestPoints << "; "
            << (held ? "every check held" : "a check failed") << '\n';
  return held ? 0 : 1;
}
