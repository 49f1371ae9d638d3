#include "platform/win32/message_loop.h"

#include "platform/common/precise_clock.h"
#include "platform/common/tick_schedule.h"

namespace vandu {

void Win32Run(Win32Platform& platform, frmvandu& form) {
  platform.FormAttach(form);
  form.Form_Load();
  platform.Show();
  TickSchedule schedule(platform.CreatedNs(), kTimer1PeriodNs);
  for (;;) {
    // Messages first: like a timer message, the tick waits for an empty queue.
    if (platform.PendingMessagesHandle()) {
      platform.RepaintWhenChanged();
      continue;
    }
    const std::int64_t now = MonotonicNowNs();
    if (schedule.Due(now)) {
      schedule.TickStarted(now);
      form.Timer1_Timer();
      platform.RepaintWhenChanged();
      continue;
    }
    platform.WaitUntil(schedule.DeadlineNs());
  }
}

}  // namespace vandu
