// A watch over a call that may never return: when it has not returned by its
// deadline, the program says so in one line and ends with status 1.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace vandu {

class DeadlineWatch {
 public:
  // Watches from now on: `message` (with "vandu: " before it) once `limit`
  // has passed without the watch ending.
  DeadlineWatch(std::chrono::milliseconds limit, std::string message);
  // The call returned in time.
  ~DeadlineWatch();
  DeadlineWatch(const DeadlineWatch&) = delete;
  DeadlineWatch& operator=(const DeadlineWatch&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::thread watcher_;
};

}  // namespace vandu
