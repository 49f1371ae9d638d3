// The few things the web layer asks of its page (platform/web/page/vandu-page.js):
// waits that hand the thread back to the browser, text rasterised with the
// canvas's fonts, the picture put on the canvas, MIDI messages for the
// synthesizer, and the end of the program. Each is a small EM_JS function.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vandu::page {

// Milliseconds on the page's monotonic clock (performance.now()).
double NowMs();
// Gives the thread back to the browser until `deadlineMs` (never, for
// infinity). With `events` on, a queued page event ends the wait early and a
// hidden page sets no timer: its ticks stall until it is shown again.
void Wait(double deadlineMs, bool events);
// Ends a Wait that listens for events; the wait returns once the browser's
// current task is over, never inside it.
void Wake();
// The face the labels ask for, tried before the page's Japanese fallbacks.
void FontFaceSet(std::string_view face);
// The width of `text` in the labels' font at `px` pixels, and that font's line height.
int TextWidth(const std::string& text, int px);
int LineHeight(int px);
// Draws `text` at the top left of a `w` x `h` box in the labels' font and
// writes its coverage (0..255 per pixel, row by row, cut to the box) into `out`.
void TextMask(const std::string& text, int px, int w, int h, std::uint8_t* out);
// Puts the 640 x 400 RGBA picture (`bytes` long) on the canvas.
void PicturePut(const std::uint8_t* rgba, int bytes);
// The canvas's size in CSS pixels, for mapping mouse positions.
void CanvasCssSize(double& w, double& h);
// The synthesizer: whether it has loaded, and one short message to it,
// sent at `stampMs` on the page's clock.
bool SynthReady();
void SynthGainSet(double gain);
// When the synthesizer's output counts as died away: every voice off and its
// peak under `silentPeak` for `afterMs`. Then the page suspends its audio.
void SynthRestSet(double silentPeak, double afterMs);
// Resumes the page's audio for a tune; the tune's messages keep their moments.
void SynthWake();
void SynthSend(int status, int data1, int data2, double stampMs);
// Told as each tick starts, how late after its deadline; the page keeps
// the figures for measuring.
void TickStarted(double lateMs);
// The key the player pressed to start the page, 0 for a click.
int GateKey();
// For screen readers: `words` said in the page's live region; the question's
// Yes and No as the page's own buttons while it is open, its words said.
void Say(const std::string& words);
void QuestionShow(const std::string& words);
void QuestionHide();
// Stops every timer, the synthesizer and the listeners; shows the closing line.
void ProgramEnd();
// A wait that never ends: what runs after the program has ended.
[[noreturn]] void Halt();

}  // namespace vandu::page
