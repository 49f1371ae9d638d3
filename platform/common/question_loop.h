// The game-over question for the layers that draw the box inside their own
// window (the desktop's and the page's): the box is laid out, drawn, and fed
// the window's events one at a time until it is answered. The layer supplies
// the drawing and its event wait.
#pragma once

#include <optional>
#include <string_view>

#include "platform/common/question_box.h"

namespace vandu {

class QuestionScreen {
 public:
  // Where the box's parts lie, measured in the layer's fonts.
  virtual QuestionLayout BoxLayout(const QuestionBox& box) = 0;
  // Draws the board with the box over it; `first` for the box's first picture.
  virtual void BoxDraw(const QuestionBox& box, bool first) = 0;
  // Waits for the window's next event and hands it to the box (or to the
  // window, if the box takes no such event); the answer once there is one.
  virtual std::optional<bool> BoxEventWait(QuestionBox& box) = 0;
  // After a Yes: the box is gone, the board is drawn again without it.
  virtual void BoxClosed() = 0;

 protected:
  ~QuestionScreen() = default;
};

// True for Yes. A No returns with nothing more drawn: the program ends next.
bool QuestionAsk(QuestionScreen& screen, std::string_view title, std::string_view prompt);

}  // namespace vandu
