/*
 * Blocks in a loop that redraws the box before each wait, so what one event changed shows before
 * the next arrives.
 */
#include "platform/common/question_loop.h"

namespace vandu {

bool QuestionAsk(QuestionScreen& screen, std::string_view title, std::string_view prompt) {
  QuestionBox box(title, prompt);
  box.LayoutSet(screen.BoxLayout(box));
  for (bool first = true;; first = false) {
    screen.BoxDraw(box, first);
    if (const std::optional<bool> answer = screen.BoxEventWait(box)) {
      if (*answer) screen.BoxClosed();
      return *answer;
    }
  }
}

}  // namespace vandu
