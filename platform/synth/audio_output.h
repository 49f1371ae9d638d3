// Where the synthesizer's frames go: an output that pulls interleaved stereo
// float frames from a render function on a thread of its own. The
// synthesizer opens one when a tune needs it and closes it once everything
// has died away, so that a silent game runs no audio thread at all.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vandu {

class AudioOutput {
 public:
  // Returns true when the frames after these stay silent until the next
  // message: an output may stop asking for frames until Resume.
  using RenderFunction = std::function<bool(float* out, int frames)>;

  virtual ~AudioOutput() = default;
  // Whether `render` is called on a thread of the output's own (a real
  // device), so that the caller may wait for its first buffers.
  virtual bool Threaded() const = 0;
  // `render` is called from now on until the output is destroyed.
  virtual void Start(RenderFunction render) = 0;
  // How long from now until the next frame rendered is heard, as the
  // server reports it (its own buffers included); 0 when it cannot tell.
  virtual std::int64_t HeardAfterNs() { return 0; }

  // `heardFrame` counts from the stream's start, like the frames rendered.
  using RewriteFunction = std::function<void(std::int64_t heardFrame, std::vector<float>& frames)>;
  // Replaces frames the server holds but has not played yet. Calls `rewrite`
  // (on any thread, while the caller waits) with no render running and the
  // frame heard now; the interleaved stereo
  // frames it leaves in `frames` (none, or as many as it likes) go in place
  // of the last ones rendered, so that they end where the rendered frames
  // end. False, without calling it, when the output cannot replace what it
  // handed over.
  virtual bool Rewrite(const RewriteFunction& /*rewrite*/) { return false; }
  // Whether Rewrite can replace frames at all.
  virtual bool Rewrites() const { return false; }
  // Asks for frames again if the output stopped asking after a render that
  // rested; `resumed` runs first, with no render running, only then.
  virtual void Resume(const std::function<void()>& /*resumed*/) {}
};

// Opens an output at the synthesizer's rate; nullptr with `error` set when
// there is none.
using AudioOpener = std::function<std::unique_ptr<AudioOutput>(std::string& error)>;

}  // namespace vandu
