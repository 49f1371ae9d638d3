/*
 * Attaches the form before Show, whose Refresh composes no picture without one.
 */
#include "platform/win32/message_loop.h"

namespace vandu {

void Win32Run(Win32Platform& platform, GameEvents& form) {
  platform.FormAttach(form);
  form.Form_Load();
  platform.Show();
  Timer1Loop(platform, platform.CreatedNs(), [&form] { form.Timer1_Timer(); }).Run();
}

}  // namespace vandu
