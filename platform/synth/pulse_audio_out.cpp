#include "platform/synth/pulse_audio_out.h"

#include <SDL.h>
#include <pthread.h>
#include <pulse/pulseaudio.h>
#include <sched.h>

#include <functional>

namespace vandu {

namespace {

constexpr int kChannels = 2;
// What the stream asks the server to keep: 60 ms in all, topped up 20 ms at
// a time. When the server asks, 40 ms are left: a busy machine may keep the
// audio thread off the processor that long. PulseAudio runs its sink at half
// of what the buffer holds beyond two requests (10 ms here), so while a tune
// sounds both the server and the audio thread wake about 25 times a second
// (with 30 ms topped up 10 ms at a time: the sink at 5 ms, the audio thread
// 50-60 times, most of what play costs). A tune that starts after silence
// does not wait behind the buffer (it is rendered again with the tune in
// it), so the buffer costs latency only to a tune that starts while another
// still rings: at most 60 ms. A server told to keep more
// (PULSE_LATENCY_MSEC) is obeyed.
constexpr pa_usec_t kTargetUsec = 60'000;
constexpr pa_usec_t kRequestUsec = 20'000;

bool Connecting(pa_context_state_t state) {
  return state != PA_CONTEXT_READY && PA_CONTEXT_IS_GOOD(state);
}

// Asks for real-time scheduling of the calling thread, the audio thread: at
// normal priority a busy machine keeps it off the processor longer than the
// server's buffer lasts. First the system's own call (allowed to root
// and to users given an RLIMIT_RTPRIO), one step below the sound server's
// usual priority 5; else SDL's, which on Linux asks RealtimeKit over D-Bus
// (SDL_THREAD_PRIORITY_POLICY and SDL_THREAD_FORCE_REALTIME_TIME_CRITICAL set
// by the player win over this default). When neither is allowed the thread
// stays as it was and the game plays on as before.
void RaiseAudioThreadPriority() {
  sched_param param{};
  param.sched_priority = 4;
  if (pthread_setschedparam(pthread_self(), SCHED_RR | SCHED_RESET_ON_FORK, &param) == 0) return;
  SDL_SetHintWithPriority(SDL_HINT_THREAD_FORCE_REALTIME_TIME_CRITICAL, "1", SDL_HINT_DEFAULT);
  SDL_SetThreadPriority(SDL_THREAD_PRIORITY_TIME_CRITICAL);
}

}  // namespace

std::unique_ptr<PulseAudioOut> PulseAudioOut::Open(int sampleRate, const PulseNames& names,
                                                   std::string& error) {
  std::unique_ptr<PulseAudioOut> out(new PulseAudioOut);
  if (!out->Connect(sampleRate, names, error)) return nullptr;
  return out;
}

bool PulseAudioOut::Connect(int sampleRate, const PulseNames& names, std::string& error) {
  sampleRate_ = static_cast<std::uint64_t>(sampleRate);
  loop_ = pa_threaded_mainloop_new();
  pa_proplist* props = pa_proplist_new();
  pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, names.application);
  pa_proplist_sets(props, PA_PROP_APPLICATION_ID, names.id);
  pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, names.id);
  pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "game");
  context_ =
      pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), names.application, props);
  pa_context_set_state_callback(context_, &PulseAudioOut::ContextNotify, this);
  pa_threaded_mainloop_lock(loop_);
  bool ok = pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0 &&
            pa_threaded_mainloop_start(loop_) >= 0;
  while (ok && Connecting(pa_context_get_state(context_))) pa_threaded_mainloop_wait(loop_);
  ok = ok && pa_context_get_state(context_) == PA_CONTEXT_READY;
  if (ok) {
    const pa_sample_spec sampleFormat{PA_SAMPLE_FLOAT32NE, static_cast<std::uint32_t>(sampleRate),
                                      kChannels};
    stream_ =
        pa_stream_new_with_proplist(context_, names.application, &sampleFormat, nullptr, props);
    pa_stream_set_state_callback(stream_, &PulseAudioOut::StreamNotify, this);
    pa_stream_set_write_callback(stream_, &PulseAudioOut::Write, this);
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(kTargetUsec, &sampleFormat));
    attr.minreq = static_cast<std::uint32_t>(pa_usec_to_bytes(kRequestUsec, &sampleFormat));
    attr.prebuf = static_cast<std::uint32_t>(-1);
    attr.fragsize = static_cast<std::uint32_t>(-1);
    // No timing updates of their own: the game asks for one when it needs
    // to know what is heard (a tune brought forward, set-up's last note).
    const auto flags = static_cast<pa_stream_flags_t>(
        PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING);
    ok = pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) >= 0;
    while (ok && pa_stream_get_state(stream_) == PA_STREAM_CREATING)
      pa_threaded_mainloop_wait(loop_);
    ok = ok && pa_stream_get_state(stream_) == PA_STREAM_READY;
  }
  if (!ok) error = std::string("audio: ") + pa_strerror(pa_context_errno(context_));
  pa_threaded_mainloop_unlock(loop_);
  pa_proplist_free(props);
  return ok;
}

PulseAudioOut::~PulseAudioOut() {
  if (loop_ == nullptr) return;
  pa_threaded_mainloop_lock(loop_);
  if (stream_ != nullptr) {
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
  }
  pa_context_disconnect(context_);
  pa_threaded_mainloop_unlock(loop_);
  pa_threaded_mainloop_stop(loop_);
  pa_context_unref(context_);
  pa_threaded_mainloop_free(loop_);
}

void PulseAudioOut::Start(RenderFunction render) {
  pa_threaded_mainloop_lock(loop_);
  render_ = std::move(render);
  // The server asked for a buffer's worth when the stream was made; it is
  // rendered now, so that the first note does not wait behind silence.
  const std::size_t asked = pa_stream_writable_size(stream_);
  if (asked != static_cast<std::size_t>(-1) && asked > 0) Write(stream_, asked, this);
  pa_operation* o = pa_stream_cork(stream_, 0, nullptr, nullptr);
  if (o != nullptr) pa_operation_unref(o);
  pa_threaded_mainloop_unlock(loop_);
}

void PulseAudioOut::TimingUpdate() {
  pa_operation* o = pa_stream_update_timing_info(
      stream_,
      [](pa_stream*, int, void* l) {
        pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(l), 0);
      },
      loop_);
  while (o != nullptr && pa_operation_get_state(o) == PA_OPERATION_RUNNING)
    pa_threaded_mainloop_wait(loop_);
  if (o != nullptr) pa_operation_unref(o);
}

std::int64_t PulseAudioOut::HeardAfterNs() {
  pa_threaded_mainloop_lock(loop_);
  TimingUpdate();
  pa_usec_t usec = 0;
  int negative = 0;
  if (pa_stream_get_latency(stream_, &usec, &negative) < 0 || negative) usec = 0;
  pa_threaded_mainloop_unlock(loop_);
  return static_cast<std::int64_t>(usec) * 1000;
}

bool PulseAudioOut::Rewrite(const RewriteFunction& rewrite) {
  // Done on the audio thread, when the server's fresh report of its timing
  // comes in: that thread may run at real-time priority, so on a busy
  // machine what is heard does not move on between the report and the
  // frames written. The game's thread waits for it meanwhile.
  struct Job {
    PulseAudioOut* out;
    const RewriteFunction* rewrite;
    bool done = false;
    bool timed = false;
  } job{this, &rewrite};
  pa_threaded_mainloop_lock(loop_);
  pa_operation* o = pa_stream_update_timing_info(
      stream_,
      [](pa_stream*, int success, void* data) {
        auto* job = static_cast<Job*>(data);
        if (success) job->timed = job->out->RewriteNow(*job->rewrite);
        job->done = true;
        pa_threaded_mainloop_signal(job->out->loop_, 0);
      },
      &job);
  while (o != nullptr && !job.done && pa_operation_get_state(o) == PA_OPERATION_RUNNING)
    pa_threaded_mainloop_wait(loop_);
  if (o != nullptr) pa_operation_unref(o);
  pa_threaded_mainloop_unlock(loop_);
  return job.timed;
}

bool PulseAudioOut::RewriteNow(const RewriteFunction& rewrite) {
  pa_usec_t usec = 0;
  if (pa_stream_get_time(stream_, &usec) < 0) return false;
  const auto heard = static_cast<std::int64_t>(usec * sampleRate_ / PA_USEC_PER_SEC);
  rewritten_.clear();
  rewrite(heard, rewritten_);
  if (!rewritten_.empty()) {
    // Written in place of the frames that end where the stream's end is:
    // a seek back from the end keeps the server's count of what it asked
    // for and the client's the same.
    const std::size_t bytes = rewritten_.size() * sizeof(float);
    pa_stream_write(stream_, rewritten_.data(), bytes, nullptr, -static_cast<std::int64_t>(bytes),
                    PA_SEEK_RELATIVE);
  }
  return true;
}

void PulseAudioOut::ContextNotify(pa_context*, void* self) {
  pa_threaded_mainloop_signal(static_cast<PulseAudioOut*>(self)->loop_, 0);
}

void PulseAudioOut::StreamNotify(pa_stream*, void* self) {
  pa_threaded_mainloop_signal(static_cast<PulseAudioOut*>(self)->loop_, 0);
}

void PulseAudioOut::Write(pa_stream* stream, std::size_t bytes, void* self) {
  auto* out = static_cast<PulseAudioOut*>(self);
  if (!out->render_) return;  // Start renders what was asked before it
  if (!out->prioritySet_ && pa_threaded_mainloop_in_thread(out->loop_)) {
    out->prioritySet_ = true;
    RaiseAudioThreadPriority();
  }
  void* data = nullptr;
  if (pa_stream_begin_write(stream, &data, &bytes) < 0 || data == nullptr) return;
  const auto frames = static_cast<int>(bytes / (kChannels * sizeof(float)));
  const bool rests = out->render_(static_cast<float*>(data), frames);
  pa_stream_write(stream, data, static_cast<std::size_t>(frames) * kChannels * sizeof(float),
                  nullptr, 0, PA_SEEK_RELATIVE);
  // Silence until the next tune: a hundred requests a second for nothing
  // would be most of what the game costs while it is played. What the
  // server holds stays; it plays on from there when uncorked.
  if (rests && !out->corked_) {
    out->corked_ = true;
    pa_operation* o = pa_stream_cork(stream, 1, nullptr, nullptr);
    if (o != nullptr) pa_operation_unref(o);
  }
}

void PulseAudioOut::Resume(const std::function<void()>& resumed) {
  pa_threaded_mainloop_lock(loop_);
  if (corked_) {
    // The server answers what is asked after this (a timing report) only
    // once the stream plays again.
    resumed();
    corked_ = false;
    pa_operation* o = pa_stream_cork(stream_, 0, nullptr, nullptr);
    if (o != nullptr) pa_operation_unref(o);
  }
  pa_threaded_mainloop_unlock(loop_);
}

}  // namespace vandu
