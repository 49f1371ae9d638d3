// The SDL platform driven in-process on SDL's dummy video driver: what the
// window shows and how it scales, where keys and a gamepad's buttons go, full
// screen, the question box, and ending at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/frmvandu.h"
#include "app/keys.h"
#include "platform/common/cell_mask.h"
#include "platform/common/changed_areas.h"
#include "platform/sdl/font_lookup.h"
#include "platform/sdl/key_codes.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/synth/synth_midi.h"

namespace vandu {
namespace {

constexpr std::uint32_t kGreen = 0x00FF00;

void DummyVideoUse() {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
}

SDL_Event KeyEvent(bool pressed, SDL_Keycode key, Uint16 modifiers = KMOD_NONE) {
  SDL_Event e{};
  e.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  e.key.keysym.mod = modifiers;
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
  // What the window shows, as 0xRRGGBB per pixel, row by row.
  std::vector<std::uint32_t> WindowPixels(int& w, int& h) {
    SDL_Surface* shown = SDL_ConvertSurfaceFormat(SDL_GetWindowSurface(platform_.Window()),
                                                  SDL_PIXELFORMAT_RGB888, 0);
    w = shown->w;
    h = shown->h;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(
          static_cast<const std::uint8_t*>(shown->pixels) + y * shown->pitch);
      for (int x = 0; x < w; ++x) pixels[y * w + x] = row[x] & 0xFFFFFF;
    }
    SDL_FreeSurface(shown);
    return pixels;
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
  FormState& state_ = StateOf(form_);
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
  state_.HiPoints = 0;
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
  EXPECT_EQ(state_.StartMode, "");  // the first key started the game
  EXPECT_EQ(state_.labelmessege.Caption, "");
  EXPECT_EQ(state_.KeyMove, -40);
  SDL_Event repeat = KeyEvent(true, SDLK_x);
  repeat.key.repeat = 1;
  Push({repeat});
  platform_.PendingEventsHandle();
  EXPECT_EQ(state_.KeyMove, 98);
  Push({KeyEvent(false, SDLK_a)});
  platform_.PendingEventsHandle();
  EXPECT_EQ(state_.KeyMove, 0);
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
  state_.StartMode.clear();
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
  EXPECT_EQ(state_.KeyMove, -1);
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

// Window sizes and the whole factor the picture is scaled by in them.
struct ScaleCase {
  int width, height, factor;
};

class DesktopScaleTest : public DesktopTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(DesktopScaleTest, PictureScalesByTheLargestWholeFactorCentredInBlack) {
  const ScaleCase& c = GetParam();
  form_.Form_Load();
  SDL_SetWindowSize(platform_.Window(), c.width, c.height);
  platform_.PendingEventsHandle();
  const std::vector<std::uint32_t> picture = Picture();
  int w = 0, h = 0;
  const std::vector<std::uint32_t> shown = WindowPixels(w, h);
  ASSERT_EQ(w, c.width);
  ASSERT_EQ(h, c.height);
  const int left = (w - 640 * c.factor) / 2, top = (h - 400 * c.factor) / 2;
  int wrong = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int px = x - left, py = y - top;  // in screen pixels from the picture's corner
      const bool inside = px >= 0 && py >= 0 && px < 640 * c.factor && py < 400 * c.factor;
      const std::uint32_t want = inside ? At(picture, px / c.factor, py / c.factor) : 0u;
      wrong += shown[y * w + x] != want;
    }
  }
  EXPECT_EQ(wrong, 0) << "picture at " << left << "," << top << " times " << c.factor;
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, DesktopScaleTest,
    ::testing::Values(ScaleCase{640, 400, 1}, ScaleCase{1279, 799, 1}, ScaleCase{1280, 800, 2},
                      ScaleCase{1500, 1000, 2}, ScaleCase{1919, 1079, 2}, ScaleCase{1920, 1080, 2},
                      ScaleCase{1920, 1200, 3}, ScaleCase{2600, 900, 2}, ScaleCase{700, 1300, 1}),
    [](const auto& info) {
      return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

// A change draws only the cells and labels that changed, and the picture
// comes out as if drawn whole: everything else the window shows (marked here
// behind the renderer's back), the black border included, stays as it was
// until the window is exposed.
TEST_F(DesktopTest, ChangeRedrawsOnlyTheChangedCellsAndLabels) {
  constexpr int kScale = 2, kLeft = 110, kTop = 100;  // 640 x 400 twice in 1500 x 1000
  constexpr std::uint32_t kMark = 0xFF00FF;
  form_.Form_Load();
  SDL_SetWindowSize(platform_.Window(), 1500, 1000);
  platform_.PendingEventsHandle();
  platform_.Paint();
  SDL_Surface* surface = SDL_GetWindowSurface(platform_.Window());
  ASSERT_NE(surface, nullptr);
  // Every tenth pixel of the window marked, border and picture alike.
  for (int y = 0; y < surface->h; y += 10) {
    for (int x = 0; x < surface->w; x += 10) {
      const SDL_Rect dot = {x, y, 1, 1};
      SDL_FillRect(surface, &dot, SDL_MapRGB(surface->format, 0xFF, 0x00, 0xFF));
    }
  }
  int w = 0, h = 0;
  const std::vector<std::uint32_t> before = WindowPixels(w, h);
  const BoardSnapshot shownBefore = BoardView(form_).Snapshot();
  // The first key takes the banner away; ticks move the snakes and the man.
  form_.Form_KeyDown(vk::kLeft, 0);
  for (int tick = 0; tick < 3; ++tick) form_.Timer1_Timer();
  state_.score.Caption = "12345";
  const std::vector<BoxRect> changed = ChangedAreas(shownBefore, BoardView(form_).Snapshot());
  ASSERT_GE(changed.size(), 3U) << "the banner, the score and a cell at least";
  platform_.Paint();
  const std::vector<std::uint32_t> picture = platform_.Painter().PictureRead();
  const std::vector<std::uint32_t> after = WindowPixels(w, h);
  int wrongInside = 0, wrongOutside = 0, marksKept = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int px = (x - kLeft) / kScale, py = (y - kTop) / kScale;
      const bool inChanged = x >= kLeft && y >= kTop &&
                             std::any_of(changed.begin(), changed.end(), [&](const BoxRect& r) {
                               return px >= r.x && px < r.x + r.w && py >= r.y && py < r.y + r.h;
                             });
      const std::uint32_t shown = after[y * w + x];
      if (inChanged) {
        wrongInside += shown != At(picture, px, py);
      } else {
        wrongOutside += shown != before[y * w + x];
        marksKept += shown == kMark;
      }
    }
  }
  EXPECT_EQ(wrongInside, 0) << "the changed areas show the new picture";
  EXPECT_EQ(wrongOutside, 0) << "nothing else was drawn";
  EXPECT_GT(marksKept, 5000);
  // The picture, drawn only where it changed, is the one drawn whole.
  EXPECT_EQ(picture, Picture());
  // Exposed, the window is drawn whole again: no mark is left.
  SDL_Event exposed{};
  exposed.type = SDL_WINDOWEVENT;
  exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
  exposed.window.windowID = SDL_GetWindowID(platform_.Window());
  platform_.EventHandle(exposed);
  platform_.Paint();
  const std::vector<std::uint32_t> redrawn = WindowPixels(w, h);
  EXPECT_EQ(std::count(redrawn.begin(), redrawn.end(), kMark), 0);
}

TEST_F(DesktopTest, ClickOnYesInAScaledWindowAnswersYes) {
  form_.Form_Load();
  SDL_SetWindowSize(platform_.Window(), 1500, 1000);  // twice, 110 and 100 pixels in
  platform_.PendingEventsHandle();
  const std::string prompt = std::string(kEatenMessage) + std::string(kTryAgain);
  // Where the box puts Yes, in the picture, and so in the window.
  const BoxRect yes = platform_.Painter().LayoutFor(QuestionBox("VANDU", prompt)).yes;
  std::vector<SDL_Event> click;
  for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(platform_.Window());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 110 + 2 * (yes.x + yes.w / 2);
    e.button.y = 100 + 2 * (yes.y + yes.h / 2);
    click.push_back(e);
  }
  // A click that comes before the box has opened belongs to the window:
  // click again until the box has answered, and after 3 s press N, so that
  // clicks that miss Yes end in a No.
  std::atomic<bool> asked{true};
  std::thread clicker([&] {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (asked && std::chrono::steady_clock::now() < end) {
      Push(click);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (asked) Push({KeyEvent(true, SDLK_n), KeyEvent(false, SDLK_n)});
  });
  const bool answer = platform_.AskYesNo("VANDU", prompt);
  asked = false;
  clicker.join();
  EXPECT_TRUE(answer);
}

struct FullscreenCase {
  const char* name;
  SDL_Keycode key;
  Uint16 modifiers;
};

class DesktopFullscreenTest : public DesktopTest,
                              public ::testing::WithParamInterface<FullscreenCase> {};

TEST_P(DesktopFullscreenTest, KeyTogglesFullScreenAndStillReachesTheGame) {
  const FullscreenCase& c = GetParam();
  form_.Form_Load();
  Push({KeyEvent(true, c.key, c.modifiers)});
  platform_.PendingEventsHandle();
  EXPECT_TRUE(platform_.Fullscreen());
  EXPECT_EQ(state_.StartMode, "") << "the key started the waiting game";
  SDL_Event repeat = KeyEvent(true, c.key, c.modifiers);
  repeat.key.repeat = 1;
  Push({KeyEvent(false, c.key, c.modifiers), repeat});
  platform_.PendingEventsHandle();
  EXPECT_TRUE(platform_.Fullscreen()) << "neither the release nor a repeat switches back";
  Push({KeyEvent(true, c.key, c.modifiers)});
  platform_.PendingEventsHandle();
  EXPECT_FALSE(platform_.Fullscreen());
  int w = 0, h = 0;
  SDL_GetWindowSize(platform_.Window(), &w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 400);
}

INSTANTIATE_TEST_SUITE_P(Keys, DesktopFullscreenTest,
                         ::testing::Values(FullscreenCase{"F11", SDLK_F11, KMOD_NONE},
                                           FullscreenCase{"AltEnter", SDLK_RETURN, KMOD_LALT}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesktopTest, ReturnWithoutAltDoesNotToggleFullScreen) {
  form_.Form_Load();
  Push({KeyEvent(true, SDLK_RETURN), KeyEvent(false, SDLK_RETURN)});
  platform_.PendingEventsHandle();
  EXPECT_FALSE(platform_.Fullscreen());
}

TEST_F(DesktopTest, SetUpInFullScreenCentresTheWindowOnceItIsAWindowAgain) {
  SDL_Rect screen;
  SDL_GetDisplayBounds(0, &screen);
  SDL_SetWindowPosition(platform_.Window(), 3, 7);
  Push({KeyEvent(true, SDLK_F11)});
  platform_.PendingEventsHandle();
  ASSERT_TRUE(platform_.Fullscreen());
  form_.Form_Load();  // a new game's set-up centres the window
  EXPECT_TRUE(platform_.Fullscreen()) << "set-up leaves a full-screen window as it is";
  Push({KeyEvent(true, SDLK_F11)});
  platform_.PendingEventsHandle();
  ASSERT_FALSE(platform_.Fullscreen());
  int x = 0, y = 0;
  SDL_GetWindowPosition(platform_.Window(), &x, &y);
  EXPECT_EQ(x, screen.w / 2 - 320);
  EXPECT_EQ(y, screen.h / 2 - 200);
}

TEST_F(DesktopTest, FullScreenAndBackWithoutASetUpKeepsThePlace) {
  form_.Form_Load();
  SDL_SetWindowPosition(platform_.Window(), 30, 40);
  for (int press = 0; press < 2; ++press) {
    Push({KeyEvent(true, SDLK_F11), KeyEvent(false, SDLK_F11)});
    platform_.PendingEventsHandle();
  }
  int x = 0, y = 0;
  SDL_GetWindowPosition(platform_.Window(), &x, &y);
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 40);
}

// A gamepad made by SDL itself, with SDL's standard button and axis numbers.
class VirtualPad {
 public:
  VirtualPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    index_ = SDL_JoystickAttachVirtualEx(&desc);
    joystick_ = SDL_JoystickOpen(index_);
  }
  ~VirtualPad() { Unplug(); }
  bool Plugged() const { return joystick_ != nullptr; }
  void Button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
  }
  void Axis(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_JoystickSetVirtualAxis(joystick_, axis, value);
  }
  void Unplug() {
    if (!joystick_) return;
    SDL_JoystickClose(joystick_);
    SDL_JoystickDetachVirtual(index_);
    joystick_ = nullptr;
  }

 private:
  int index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

class DesktopPadTest : public DesktopTest {
 protected:
  void SetUp() override {
    // The dummy driver's window never has the keyboard, and SDL drops a
    // pad's presses while no window of the program does.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    form_.Form_Load();
    ASSERT_TRUE(pad_.Plugged()) << SDL_GetError();
    platform_.PendingEventsHandle();  // the platform opens the pad it was told of
  }
  // SDL reads the pad's state when the platform looks at its events.
  void Press(SDL_GameControllerButton button, bool down) {
    pad_.Button(button, down);
    platform_.PendingEventsHandle();
  }
  VirtualPad pad_;
};

TEST_F(DesktopPadTest, DpadMovesTheManLikeTheArrowAndLettingGoStopsHim) {
  Press(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  EXPECT_EQ(state_.StartMode, "") << "the first button started the game";
  EXPECT_EQ(state_.KeyMove, kCommandUp);
  form_.Timer1_Timer();
  EXPECT_EQ(form_.Tag(860), "MAN.BMP") << "up one cell, into the base's door";
  Press(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
  EXPECT_EQ(state_.KeyMove, kCommandNone);
  form_.Timer1_Timer();
  EXPECT_EQ(form_.Tag(860), "MAN.BMP") << "he stays where he stopped";
  Press(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  EXPECT_EQ(state_.KeyMove, kCommandLeft);
}

TEST_F(DesktopPadTest, FaceButtonsDropTheTraps) {
  Press(SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_EQ(state_.KeyMove, kCommandTrapLeft);
  Press(SDL_CONTROLLER_BUTTON_A, false);
  Press(SDL_CONTROLLER_BUTTON_B, true);
  EXPECT_EQ(state_.KeyMove, kCommandTrapRight);
}

TEST_F(DesktopPadTest, StickPastItsDeadZoneIsAnArrow) {
  pad_.Axis(SDL_CONTROLLER_AXIS_LEFTX, 8000);  // a quarter: resting, not pushed
  platform_.PendingEventsHandle();
  EXPECT_EQ(state_.StartMode, "start") << "nothing was pressed";
  pad_.Axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
  platform_.PendingEventsHandle();
  EXPECT_EQ(state_.KeyMove, kCommandRight);
  pad_.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  platform_.PendingEventsHandle();
  EXPECT_EQ(state_.KeyMove, kCommandNone);
}

TEST_F(DesktopPadTest, UnpluggingThePadLetsGoOfItsKeys) {
  Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  ASSERT_EQ(state_.KeyMove, kCommandDown);
  pad_.Unplug();
  platform_.PendingEventsHandle();
  EXPECT_EQ(state_.KeyMove, kCommandNone);
}

struct PadQuestionCase {
  const char* name;
  SDL_GameControllerButton button;
  bool answer;
};

class DesktopPadQuestionTest : public DesktopPadTest,
                               public ::testing::WithParamInterface<PadQuestionCase> {};

TEST_P(DesktopPadQuestionTest, ButtonAnswersTheQuestionLikeItsKey) {
  state_.StartMode.clear();
  // Pressed and released from another thread while the box waits. A press
  // that comes before the box has opened belongs to the window, so the
  // button is pressed again until the box has answered.
  std::atomic<bool> asked{true};
  const auto count = [](void* counters, SDL_Event* e) {
    auto* c = static_cast<std::atomic<int>*>(counters);
    if (e->type == SDL_CONTROLLERBUTTONDOWN) ++c[0];
    if (e->type == SDL_CONTROLLERBUTTONUP) ++c[1];
    return 0;
  };
  std::atomic<int> counters[2] = {0, 0};
  SDL_AddEventWatch(count, counters);
  const auto waitFor = [&](std::atomic<int>& counter, int value) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (counter < value && asked && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  };
  std::thread presser([&] {
    for (int round = 1; asked && round <= 20; ++round) {
      pad_.Button(GetParam().button, true);
      waitFor(counters[0], round);
      pad_.Button(GetParam().button, false);
      waitFor(counters[1], round);
    }
  });
  const bool answer =
      platform_.AskYesNo("VANDU", std::string(kEatenMessage) + std::string(kTryAgain));
  asked = false;
  presser.join();
  SDL_DelEventWatch(count, counters);
  EXPECT_EQ(answer, GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, DesktopPadQuestionTest,
    ::testing::Values(PadQuestionCase{"StartIsYes", SDL_CONTROLLER_BUTTON_START, true},
                      PadQuestionCase{"BackIsNo", SDL_CONTROLLER_BUTTON_BACK, false}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopQuestionTest,
    ::testing::Values(QuestionCase{"Return", {SDLK_RETURN}, true},
                      QuestionCase{"TabThenSpace", {SDLK_TAB, SDLK_SPACE}, false},
                      QuestionCase{"Escape", {SDLK_ESCAPE}, false},
                      QuestionCase{
                          "ArrowsThenReturn",
                          {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RETURN},
                          true},
                      QuestionCase{"TabThenArrowsThenSpace",
                                   {SDLK_TAB, SDLK_RIGHT, SDLK_LEFT, SDLK_DOWN, SDLK_SPACE},
                                   false},
                      QuestionCase{"Y", {SDLK_y}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesktopTest, EatenGameOverAnsweredYesBringsAFreshBoardWithTheBestScore) {
  form_.Form_Load();
  Push({KeyEvent(true, SDLK_UP)});  // starts the game and holds "up"
  platform_.PendingEventsHandle();
  form_.TileDraw(860, Tile::Snake);  // waiting in the base door, above the man
  state_.Points = 70;
  midi_.devices = 1;
  // Still steering into the box: the held Up repeats, other arrows are
  // pressed; none of them moves the focus off Yes.
  platform_.questionShown = [] {
    SDL_Event repeat = KeyEvent(true, SDLK_UP);
    repeat.key.repeat = 1;
    Push({repeat, KeyEvent(true, SDLK_RIGHT), KeyEvent(false, SDLK_RIGHT),
          KeyEvent(true, SDLK_LEFT), KeyEvent(false, SDLK_LEFT), KeyEvent(true, SDLK_DOWN),
          KeyEvent(false, SDLK_DOWN), KeyEvent(true, SDLK_RETURN), KeyEvent(false, SDLK_RETURN)});
  };

  form_.Timer1_Timer();

  EXPECT_EQ(state_.HiPoints, 70);
  EXPECT_EQ(state_.hiscore.Caption, "70");
  EXPECT_EQ(state_.score.Caption, "0");
  EXPECT_EQ(state_.StartMode, "start");
  EXPECT_EQ(form_.Tag(900), "MAN.BMP");
  EXPECT_EQ(form_.Tag(860), "");
  EXPECT_EQ(state_.KeyMove, -40);  // still held into the new game
  const std::vector<std::uint32_t> p = Picture();
  EXPECT_EQ(CellMismatches(p, 900, 80), 0);
  EXPECT_GT(GreenExtent(p, LabelId::hiscore).right - 416, 8);  // two digits now
}

// The labels' face when fontconfig can write no cache for the folders it
// reads: found all the same, with nothing said on standard error (fontconfig
// would say "No writable cache directories" for each folder), and the
// folder the game gave it for the run's caches gone afterwards.
TEST(FontLookup, UnwritableCachesSayNothing) {
  std::FILE* match = popen("fc-match -f '%{file}' IPAGothic:lang=ja", "r");
  ASSERT_NE(match, nullptr);
  char file[4096] = {};
  const std::size_t got = std::fread(file, 1, sizeof file - 1, match);
  pclose(match);
  ASSERT_GT(got, 0u) << "fc-match found no Japanese face";
  namespace fs = std::filesystem;
  const fs::path work = fs::temp_directory_path() / ("vandu-fc-test-" + std::to_string(getpid()));
  fs::create_directories(work / "tmp");
  // The face's own folder, whose caches can only go where no folder can be.
  std::ofstream(work / "fonts.conf")
      << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << fs::canonical(file).parent_path().string()
      << "</dir><cachedir>/dev/null/caches</cachedir></fontconfig>\n";
  EXPECT_EXIT(
      {
        setenv("FONTCONFIG_FILE", (work / "fonts.conf").c_str(), 1);
        setenv("TMPDIR", (work / "tmp").c_str(), 1);
        const std::optional<FontFile> font = JapaneseFontFind("IPAGothic");
        std::exit(font && fs::is_empty(work / "tmp") ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "^$");
  fs::remove_all(work);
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

// The same waits ended by a termination or an interrupt, which the program
// handles from its start on (DesktopStart): sent where the close would come.
TEST_P(DesktopEndingTest, TerminationOrInterruptEndsTheProgramWithStatusZero) {
  for (const int signal : {SIGTERM, SIGINT}) {
    EXPECT_EXIT(
        {
          DesktopStart();
          OneDeviceMidi midi;
          midi.devices = 1;
          SdlPlatform platform(midi);
          frmvandu form(platform);
          platform.FormAttach(form);
          const auto send = [signal] {
            std::thread([signal] {
              std::this_thread::sleep_for(std::chrono::milliseconds(100));
              kill(getpid(), signal);
            }).detach();
          };
          switch (GetParam().when) {
            case CloseWhen::Queued:
              kill(getpid(), signal);
              break;
            case CloseWhen::DuringTheWait:
              send();
              break;
            case CloseWhen::BoxShown:
              platform.questionShown = send;
              break;
          }
          GetParam().wait(platform, form);
          std::exit(3);
        },
        ::testing::ExitedWithCode(0), "")
        << "signal " << signal;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopEndingTest,
    ::testing::Values(
        // The waits last 30 s, far longer than any delay of the close.
        EndingCase{"DuringANote",
                   [](SdlPlatform&, frmvandu& f) {
                     Integer wholeNoteMs = 30000;
                     f.MusicPlay("E01 ", f.Handle(), wholeNoteMs);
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
