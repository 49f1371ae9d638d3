// The question loop the desktop and the page share, on a scripted window:
// the box is laid out once, drawn before each event, answered on a key's
// release; a Yes draws the board again, a No draws nothing more.
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/virtual_keys.h"
#include "platform/common/question_loop.h"

namespace vandu {
namespace {

class ScriptedScreen final : public QuestionScreen {
 public:
  struct Key {
    bool pressed;
    std::int16_t key;
  };
  std::deque<std::optional<Key>> events;  // nullopt: the wait ends with no event
  std::vector<std::string> log;

  QuestionLayout BoxLayout(const QuestionBox& box) override {
    log.push_back("layout " + box.Title());
    return QuestionLayoutFor(80, std::vector<int>(box.Lines().size(), 100), 16);
  }
  void BoxDraw(const QuestionBox& box, bool first) override {
    log.push_back(std::string(first ? "first " : "") + "draw" + (box.Pushed() ? " pushed" : ""));
  }
  std::optional<bool> BoxEventWait(QuestionBox& box) override {
    if (events.empty()) {
      ADD_FAILURE() << "the loop waited after the script's last event";
      return false;
    }
    const std::optional<Key> event = events.front();
    events.pop_front();
    log.push_back(event ? (event->pressed ? "press" : "release") : "no event");
    if (!event) return std::nullopt;
    return box.KeyHandle(event->pressed, false, event->key, 0);
  }
  void BoxClosed() override { log.push_back("closed"); }
};

TEST(QuestionLoop, AnswersOnTheReleaseAndRedrawsAfterAYes) {
  struct Case {
    std::int16_t key;
    bool yes;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {vk::kReturn,
       true,
       {"layout VANDU", "first draw", "no event", "draw", "press", "draw pushed", "release",
        "closed"}},
      {vk::kN,
       false,
       {"layout VANDU", "first draw", "no event", "draw", "press", "draw pushed", "release"}},
  };
  for (const Case& c : cases) {
    ScriptedScreen screen;
    screen.events = {std::nullopt, ScriptedScreen::Key{true, c.key},
                     ScriptedScreen::Key{false, c.key}};
    EXPECT_EQ(QuestionAsk(screen, "VANDU", "line one\rline two"), c.yes) << c.key;
    EXPECT_EQ(screen.log, c.log) << c.key;
    EXPECT_TRUE(screen.events.empty());
  }
}

}  // namespace
}  // namespace vandu
