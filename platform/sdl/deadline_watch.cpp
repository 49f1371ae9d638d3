/*
 * A second thread sleeps on a condition variable until the destructor sets the shared flag or the
 * limit runs out.
 */
#include "platform/sdl/deadline_watch.h"

#include <cstdio>
#include <utility>

#include "platform/sdl/start_end.h"

namespace vandu {

DeadlineWatch::DeadlineWatch(std::chrono::milliseconds limit, std::string message) {
  watcher_ = std::thread([this, limit, message = std::move(message)] {
    std::unique_lock<std::mutex> lock(mutex_);
    // Testing done_ before sleeping catches a watch that ended before this thread got here.
    if (ended_.wait_for(lock, limit, [this] { return done_; })) return;
    std::fprintf(stderr, "vandu: %s\n", message.c_str());
    StartEnd();
  });
}

DeadlineWatch::~DeadlineWatch() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
  }
  ended_.notify_one();
  watcher_.join();
}

}  // namespace vandu
