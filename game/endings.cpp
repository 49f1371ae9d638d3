// The two game-over flows, the eaten picture and the restart.
#include <array>

#include "app/frmvandu.h"

namespace vandu {

namespace {

constexpr int kEatenPauseMs = 2500;
constexpr Integer kUntouched = -1;

struct JawCell {
  int offset;  // from the man's cell
  Integer frame1, frame2;
};

constexpr Integer kCleared = kNoPicture;
constexpr Integer kEye = 30;    // hollow square
constexpr Integer kSnout = 40;  // solid block
constexpr Integer kLowerTooth = 120;
constexpr Integer kUpperTooth = kPictureUpperRightTriangle;

// The big snake head: frame 1 with the jaws open over the man, frame 2 shut.
constexpr std::array<JawCell, 12> kJaws = {{
    {-81, kEye, kCleared},
    {-80, kEye, kCleared},
    {-41, kUpperTooth, kEye},
    {-40, kUpperTooth, kEye},
    {-39, kPictureFallingDiagonal, kCleared},
    {-1, kCleared, kUpperTooth},
    {0, kUntouched, kUpperTooth},
    {1, kCleared, kPictureFallingDiagonal},
    {2, kSnout, kSnout},
    {39, kLowerTooth, kLowerTooth},
    {40, kLowerTooth, kLowerTooth},
    {41, kPictureRisingDiagonal, kPictureRisingDiagonal},
}};

}  // namespace

void frmvandu::EatenDraw(Integer cell) {
  // Pictures only: every cell keeps its tag. Positions off the board are skipped.
  for (const JawCell& j : kJaws) {
    if (j.frame1 != kUntouched) PictureSet(cell + j.offset, j.frame1);
  }
  platform_.DoEvents();
  platform_.Sleep(kEatenPauseMs);
  platform_.DoEvents();
  for (const JawCell& j : kJaws) PictureSet(cell + j.offset, j.frame2);
}

void frmvandu::GameOverAsk(Platform::GameOver why, std::string_view message) {
  platform_.GameOverTold(why);
  std::string prompt(message);
  prompt += kTryAgain;
  if (!platform_.AskYesNo(kWindowCaption, prompt)) platform_.EndProgram();
  GameRestart();
}

void frmvandu::EndEaten(Integer cell) {
  EatenDraw(cell);
  TunePlay(kTuneWarnOrEaten);
  GameOverAsk(Platform::GameOver::Eaten, kEatenMessage);
}

void frmvandu::EndBaseLost() {
  TunePlay(kTuneBaseLost);
  GameOverAsk(Platform::GameOver::BaseLost, kBaseLostMessage);
}

void frmvandu::GameRestart() {
  if (Points > HiPoints) HiPoints = Points;
  BoardClear();
  Form_Load();
}

}  // namespace vandu
