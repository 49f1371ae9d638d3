#include "platform/sdl/event_loop.h"

namespace vandu {

void DesktopRun(SdlPlatform& platform, frmvandu& form) {
  platform.FormAttach(form);
  form.Form_Load();
  platform.Show();
  Timer1Loop(platform, platform.CreatedNs(), [&form] { form.Timer1_Timer(); }).Run();
}

}  // namespace vandu
