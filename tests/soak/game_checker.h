// What every real game keeps, checked after every event a player can cause.
// The soak runs it after each key and each tick; its unit test feeds it
// broken states to show that it notices them.
#pragma once

#include <string>
#include <vector>

#include "app/frmvandu.h"

namespace vandu {

// How the event just checked ended.
enum class EventEnd {
  Running,     // the game goes on (or waits for its first key)
  Restarted,   // a game over answered Yes: a new game was set up
  EatenNo,     // the program ended on a No to the eaten question
  BaseLostNo,  // the program ended on a No to the base-lost question
};

// The event just checked: a key (press or release) or a tick.
enum class EventKind { Key, Tick };

class GameChecker {
 public:
  // A new program: `form` has just run Form_Load. Returns what is broken.
  std::vector<std::string> ProgramStarted(const frmvandu& form);
  // After an event; returns every rule the state breaks, empty when none.
  std::vector<std::string> Check(const frmvandu& form, EventKind kind, EventEnd end);
  // Takes the state as it is for the state before the next event, for a
  // state set up by hand.
  void Accept(const frmvandu& form) { Remember(form); }

 private:
  void Board(const frmvandu& f, EventEnd end, std::vector<std::string>& broken) const;
  void Progress(const frmvandu& f, EventKind kind, EventEnd end,
                std::vector<std::string>& broken) const;
  void Remember(const frmvandu& f);

  // The values before the event.
  std::string startMode_;
  Integer points_ = 0;
  Integer hiPoints_ = 0;
  Long tickCount_ = 0;
  // The captions that never change, as the program started with them.
  std::string label1_, label2_, label3_;
};

}  // namespace vandu
