// Fuzz target: the soundfont reader on arbitrary bytes. Byte 0 chooses what
// the rest is: even, a whole file that SoundfontView opens; odd, a sample
// data size (4 bytes, little-endian) and the body of a pdta list that
// PresetTablesCut cuts. Besides crashes, sanitizer reports and leaks it
// checks that what comes out is never larger than what went in and that it
// is taken as it is when read again: a cut of a cut is the same cut.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/synth/soundfont_cut.h"
#include "platform/synth/soundfont_view.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Aborts, naming the check, when it fails.
#define REQUIRE(ok)                                             \
  do {                                                          \
    if (!(ok)) {                                                \
      std::fprintf(stderr, "soundfont_fuzz: %s failed\n", #ok); \
      std::abort();                                             \
    }                                                           \
  } while (false)

// The bytes as a file in memory, and the view's bytes of it (nothing when it
// is refused).
std::unique_ptr<Bytes> Viewed(const std::uint8_t* data, std::size_t size) {
  const int fd = memfd_create("soundfont", 0);
  REQUIRE(fd >= 0);
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = write(fd, data + done, size - done);
    REQUIRE(n > 0);
    done += static_cast<std::size_t>(n);
  }
  std::unique_ptr<Bytes> out;
  std::string why;
  if (const std::unique_ptr<vandu::SoundfontView> view =
          vandu::SoundfontView::Open("/proc/self/fd/" + std::to_string(fd), 0, 0, &why)) {
    REQUIRE(view->Size() >= 0 && static_cast<std::size_t>(view->Size()) <= size);
    out = std::make_unique<Bytes>(static_cast<std::size_t>(view->Size()));
    REQUIRE(view->Read(0, out->data(), view->Size()));
    // Nothing past the end, and the last byte alone.
    std::uint8_t byte = 0;
    REQUIRE(!view->Read(view->Size(), &byte, 1));
    if (view->Size() > 0) REQUIRE(view->Read(view->Size() - 1, &byte, 1) && byte == out->back());
  } else {
    REQUIRE(!why.empty());
  }
  close(fd);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  if (data[0] % 2 == 0) {
    const std::unique_ptr<Bytes> once = Viewed(data + 1, size - 1);
    if (once) {
      const std::unique_ptr<Bytes> twice = Viewed(once->data(), once->size());
      REQUIRE(twice && *twice == *once);
    }
    return 0;
  }
  if (size < 5) return 0;
  const std::uint64_t sampleDataBytes =
      data[1] | data[2] << 8 | data[3] << 16 | static_cast<std::uint64_t>(data[4]) << 24;
  const std::span<const std::uint8_t> pdta(data + 5, size - 5);
  std::string why;
  const std::optional<Bytes> cut = vandu::PresetTablesCut(pdta, 0, 0, sampleDataBytes, &why);
  if (!cut) {
    REQUIRE(!why.empty());
    return 0;
  }
  REQUIRE(cut->size() <= pdta.size());
  const std::optional<Bytes> again = vandu::PresetTablesCut(*cut, 0, 0, sampleDataBytes);
  REQUIRE(again && *again == *cut);
  return 0;
}
