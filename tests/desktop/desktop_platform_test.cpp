// The SDL platform driven in-process on SDL's dummy video driver: what the
// window shows, where keys go, the question box, and ending at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/frmvandu.h"
#include "platform/common/cell_mask.h"
#include "platform/sdl/key_codes.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/synth/synth_midi.h"

namespace vandu {
namespace {

constexpr std::uint32_t kGreen = 0x00FF00;

void DummyVideoUse() {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
}

SDL_Event KeyEvent(bool pressed, SDL_Keycode key) {
  SDL_Event e{};
  e.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  return e;
}

void Push(const std::vector<SDL_Event>& events) {
  for (SDL_Event e : events) SDL_PushEvent(&e);
}

// Pushes events 100 ms later from another thread, so that they arrive while
// the platform waits: in the question box (started once the box is shown, which
// waits for them however late they come), or in a note or the pause, which
// last far longer; an event that comes before such a wait begins is there
// when it does, and ends it the same way. No result hangs on the timing.
class LaterPush {
 public:
  LaterPush() = default;
  LaterPush(std::vector<SDL_Event> events, int ms) { Start(std::move(events), ms); }
  void Start(std::vector<SDL_Event> events, int ms) {
    thread_ = std::thread([events = std::move(events), ms] {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      Push(events);
    });
  }
  ~LaterPush() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};

// A MIDI output that can be switched on.
class OneDeviceMidi final : public MidiApi {
 public:
  std::uint32_t devices = 0;  // none: the set-up's tunes are silent and take no time
  std::uint32_t midiOutGetNumDevs() override { return devices; }
  MidiResult midiOutOpen(MidiHandle* handle, std::uint32_t, std::uintptr_t, std::uintptr_t,
                         std::uint32_t) override {
    *handle = 1;
    return kMidiNoError;
  }
  MidiResult midiOutGetErrorTextA(MidiResult, char*, std::uint32_t) override { return 0; }
  MidiResult midiOutShortMsg(MidiHandle, std::uint32_t) override { return kMidiNoError; }
  MidiResult midiOutReset(MidiHandle) override { return kMidiNoError; }
  MidiResult midiOutClose(MidiHandle) override { return kMidiNoError; }
};

class DesktopTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { DummyVideoUse(); }
  DesktopTest() : platform_(midi_), form_(platform_) { platform_.FormAttach(form_); }

  std::vector<std::uint32_t> Picture() {
    platform_.Painter().Paint(BoardView(form_), nullptr, true);
    return platform_.Painter().PictureRead();
  }
  static std::uint32_t At(const std::vector<std::uint32_t>& p, int x, int y) {
    return p[y * 640 + x];
  }

  // Differences between a cell's 16 x 16 pixels and its picture.
  static int CellMismatches(const std::vector<std::uint32_t>& p, int cell, int picture) {
    CellMask expected{};
    if (picture != kNoPicture) expected = CellMaskOf(*PictureArtFor(picture));
    int wrong = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        const std::uint32_t want = expected[y][x] ? kGreen : 0;
        wrong += At(p, CellColumn(cell) * 16 + x, CellRow(cell) * 16 + y) != want;
      }
    }
    return wrong;
  }

  struct Extent {
    int left = 1 << 20, right = -1;  // green columns, right exclusive
  };
  static Extent GreenExtent(const std::vector<std::uint32_t>& p, LabelId id) {
    const LabelBox& b = LabelBoxOf(id);
    Extent e;
    for (int y = b.top / 15; y < (b.top + b.height) / 15; ++y) {
      for (int x = b.left / 15; x < (b.left + b.width) / 15; ++x) {
        if (At(p, x, y) & 0x00FF00) {
          e.left = std::min(e.left, x);
          e.right = std::max(e.right, x + 1);
        }
      }
    }
    return e;
  }

  OneDeviceMidi midi_;
  SdlPlatform platform_;
  frmvandu form_;
};

TEST_F(DesktopTest, StartBoardShowsEachCellsPicture) {
  form_.Form_Load();
  const std::vector<std::uint32_t> p = Picture();
  for (int cell = kFirstCell; cell <= kLastCell; ++cell) {
    const int picture = form_.CellAt(cell).Picture;
    const bool bannerShowsThrough = picture == kNoPicture && cell >= 86 && cell <= 105;
    if (bannerShowsThrough) continue;
    EXPECT_EQ(CellMismatches(p, cell, picture), 0) << "cell " << cell;
  }
}

TEST_F(DesktopTest, LabelTextsSitWhereTheLayoutPutsThem) {
  form_.Form_Load();
  form_.HiPoints = 0;
  const std::vector<std::uint32_t> p = Picture();
  struct Expected {
    LabelId id;
    int left, right;  // green pixels lie within [left, right)
  };
  // At 18 px a half-width character is 9 px and a full-width one 18 px.
  const Expected expected[] = {
      {LabelId::Label1, 96, 96 + 22 * 9},
      {LabelId::Label3, 96 + 28 * 9, 96 + 33 * 9},  // 28 blanks, then SCORE
      {LabelId::hiscore, 416, 416 + 8},             // "0" from the box's left edge
      {LabelId::score, 416, 416 + 8},
      {LabelId::Label2, 488, 496},
      {LabelId::labelmessege, 96 + 2 * 18, 96 + 15 * 18},  // after two ideographic spaces
  };
  for (const Expected& e : expected) {
    const Extent got = GreenExtent(p, e.id);
    EXPECT_GE(got.left, e.left) << LabelBoxOf(e.id).name;
    EXPECT_LE(got.right, e.right) << LabelBoxOf(e.id).name;
    EXPECT_GT(got.right - got.left, (e.right - e.left) / 2) << LabelBoxOf(e.id).name;
  }
  // Rows 0 and 1 hold nothing but the labels.
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 640; ++x) {
      bool inLabel = false;
      for (const LabelBox& b : kLabelBoxes) {
        inLabel |= x >= b.left / 15 && x < (b.left + b.width) / 15 && y >= b.top / 15 &&
                   y < (b.top + b.height) / 15;
      }
      if (!inLabel) {
        ASSERT_EQ(At(p, x, y), 0u) << x << "," << y;
      }
    }
  }
}

TEST_F(DesktopTest, PictureInRowTwoCoversTheBanner) {
  form_.Form_Load();
  constexpr int kCell = 96;  // under the banner's letters
  const std::vector<std::uint32_t> before = Picture();
  ASSERT_GT(CellMismatches(before, kCell, kNoPicture), 0) << "the banner shows in the cell";
  form_.TileDraw(kCell, Tile::Trap);
  EXPECT_EQ(CellMismatches(Picture(), kCell, TileKindOf(Tile::Trap).picture), 0);
}

TEST_F(DesktopTest, EverySetUpCentresTheWindow) {
  SDL_Rect screen;
  SDL_GetDisplayBounds(0, &screen);
  for (int round = 0; round < 2; ++round) {
    SDL_SetWindowPosition(platform_.Window(), 3, 7);
    form_.Form_Load();
    int x = 0, y = 0;
    SDL_GetWindowPosition(platform_.Window(), &x, &y);
    EXPECT_EQ(x, screen.w / 2 - 320);
    EXPECT_EQ(y, screen.h / 2 - 200);
  }
  EXPECT_TRUE(platform_.KeyPreview());
}

TEST_F(DesktopTest, KeysReachTheFormAsVirtualKeys) {
  form_.Form_Load();
  Push({KeyEvent(true, SDLK_UP)});
  platform_.PendingEventsHandle();
  EXPECT_EQ(form_.StartMode, "");  // the first key started the game
  EXPECT_EQ(form_.labelmessege.Caption, "");
  EXPECT_EQ(form_.KeyMove, -40);
  SDL_Event repeat = KeyEvent(true, SDLK_x);
  repeat.key.repeat = 1;
  Push({repeat});
  platform_.PendingEventsHandle();
  EXPECT_EQ(form_.KeyMove, 98);
  Push({KeyEvent(false, SDLK_a)});
  platform_.PendingEventsHandle();
  EXPECT_EQ(form_.KeyMove, 0);
}

struct QuestionCase {
  const char* name;
  std::vector<SDL_Keycode> keysWhileOpen;  // each pressed and released
  bool answer;
};

class DesktopQuestionTest : public DesktopTest,
                            public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(DesktopQuestionTest, BoxTakesTheKeysPressedWhileItIsOpen) {
  form_.Form_Load();
  form_.StartMode.clear();
  // Waiting before the box opens: these still reach the window.
  Push({KeyEvent(true, SDLK_LEFT)});
  std::vector<SDL_Event> later = {KeyEvent(false, SDLK_LEFT), KeyEvent(true, SDLK_z)};
  for (SDL_Keycode key : GetParam().keysWhileOpen) {
    later.push_back(KeyEvent(true, key));
    later.push_back(KeyEvent(false, key));
  }
  LaterPush pusher;
  platform_.questionShown = [&] { pusher.Start(later, 100); };
  EXPECT_EQ(platform_.AskYesNo("VANDU", std::string(kEatenMessage) + std::string(kTryAgain)),
            GetParam().answer);
  // The left arrow is still the held command: its release went to the box.
  EXPECT_EQ(form_.KeyMove, -1);
}

TEST_F(DesktopTest, NoDrawsNothingMoreYesDrawsTheBoardAgain) {
  // The last picture drawn still holds the box after a No (the program ends
  // next, with nothing more drawn) and no longer does after a Yes.
  form_.Form_Load();
  const auto boxFacePixels = [&] {
    const std::vector<std::uint32_t> p = platform_.Painter().PictureRead();
    return std::count(p.begin(), p.end(), 0xD4D0C8u);
  };
  for (const auto& [key, answer, boxStays] :
       {std::tuple{SDLK_n, false, true}, std::tuple{SDLK_y, true, false}}) {
    platform_.questionShown = [k = key] { Push({KeyEvent(true, k), KeyEvent(false, k)}); };
    EXPECT_EQ(platform_.AskYesNo("VANDU", std::string(kEatenMessage) + std::string(kTryAgain)),
              answer);
    EXPECT_EQ(boxFacePixels() > 1000, boxStays) << SDL_GetKeyName(key);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DesktopQuestionTest,
                         ::testing::Values(QuestionCase{"Return", {SDLK_RETURN}, true},
                                           QuestionCase{
                                               "TabThenSpace", {SDLK_TAB, SDLK_SPACE}, false},
                                           QuestionCase{"Escape", {SDLK_ESCAPE}, false},
                                           QuestionCase{"Y", {SDLK_y}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesktopTest, EatenGameOverAnsweredYesBringsAFreshBoardWithTheBestScore) {
  form_.Form_Load();
  Push({KeyEvent(true, SDLK_UP)});  // starts the game and holds "up"
  platform_.PendingEventsHandle();
  form_.TileDraw(860, Tile::Snake);  // waiting in the base door, above the man
  form_.Points = 70;
  midi_.devices = 1;
  platform_.questionShown = [] {
    Push({KeyEvent(true, SDLK_RETURN), KeyEvent(false, SDLK_RETURN)});
  };

  form_.Timer1_Timer();

  EXPECT_EQ(form_.HiPoints, 70);
  EXPECT_EQ(form_.hiscore.Caption, "70");
  EXPECT_EQ(form_.score.Caption, "0");
  EXPECT_EQ(form_.StartMode, "start");
  EXPECT_EQ(form_.Tag(900), "MAN.BMP");
  EXPECT_EQ(form_.Tag(860), "");
  EXPECT_EQ(form_.KeyMove, -40);  // still held into the new game
  const std::vector<std::uint32_t> p = Picture();
  EXPECT_EQ(CellMismatches(p, 900, 80), 0);
  EXPECT_GT(GreenExtent(p, LabelId::hiscore).right - 416, 8);  // two digits now
}

// Ending at once: each case runs in a child process that must exit with
// status 0 from inside the wait, long before the wait would have ended.
enum class CloseWhen {
  Queued,         // already queued when the wait begins
  DuringTheWait,  // from another thread while the platform waits
  BoxShown,       // from another thread once the question box is on screen
};

struct EndingCase {
  const char* name;
  void (*wait)(SdlPlatform&, frmvandu&);
  CloseWhen when;
};

class DesktopEndingTest : public ::testing::TestWithParam<EndingCase> {
 protected:
  static void SetUpTestSuite() { DummyVideoUse(); }
};

TEST_P(DesktopEndingTest, ClosingTheWindowEndsTheProgramWithStatusZero) {
  EXPECT_EXIT(
      {
        OneDeviceMidi midi;
        midi.devices = 1;  // a tune then waits for its notes
        SdlPlatform platform(midi);
        frmvandu form(platform);
        platform.FormAttach(form);
        SDL_Event close{};
        close.type = SDL_WINDOWEVENT;
        close.window.event = SDL_WINDOWEVENT_CLOSE;
        close.window.windowID = SDL_GetWindowID(platform.Window());
        LaterPush pusher;
        switch (GetParam().when) {
          case CloseWhen::Queued:
            Push({close});
            break;
          case CloseWhen::DuringTheWait:
            pusher.Start({close}, 100);
            break;
          case CloseWhen::BoxShown:
            platform.questionShown = [&] { pusher.Start({close}, 100); };
            break;
        }
        GetParam().wait(platform, form);
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopEndingTest,
    ::testing::Values(
        // The waits last 30 s, far longer than any delay of the close.
        EndingCase{"DuringANote",
                   [](SdlPlatform&, frmvandu& f) {
                     Integer wholeNoteMs = 30000;
                     f.MusicPlay("E01 ", f.hWnd, wholeNoteMs);
                   },
                   CloseWhen::DuringTheWait},
        EndingCase{"DuringTheEatenPause", [](SdlPlatform& p, frmvandu&) { p.Sleep(30000); },
                   CloseWhen::DuringTheWait},
        EndingCase{"InTheQuestion", [](SdlPlatform& p, frmvandu&) { p.AskYesNo("VANDU", "?"); },
                   CloseWhen::BoxShown},
        EndingCase{"InTheEventProcessing", [](SdlPlatform& p, frmvandu&) { p.DoEvents(); },
                   CloseWhen::Queued}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vandu
