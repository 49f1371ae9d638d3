// The two game-over flows, the eaten picture and the restart.
#include "app/frmvandu.h"
#include "game/eaten_picture.h"

namespace vandu {

namespace {

constexpr int kEatenPauseMs = 2500;

}  // namespace

void frmvandu::EatenDraw(Integer cell) {
  // Pictures only: every cell keeps its tag. Positions off the board are skipped.
  for (const JawCell& j : kJaws) {
    if (j.frame1 != kJawUntouched) PictureSet(cell + j.offset, j.frame1);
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
