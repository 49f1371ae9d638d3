// The trace writer: what reaches the stream is every piece in order, byte
// for byte, across block boundaries and for pieces longer than a block, and
// only when a block is full or on Flush.
#include "platform/sim/trace_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>
#include <string>

namespace vandu {
namespace {

TEST(TraceWriter, WritesEveryPieceInOrder) {
  // Piece lengths chosen to end just before, on and after block boundaries.
  for (std::size_t length : {1u, 7u, 4095u, 65535u, 65536u, 65537u, 200000u}) {
    SCOPED_TRACE(length);
    std::ostringstream out;
    std::string expected;
    {
      TraceWriter trace(out);
      for (int k = 0; k < 5; ++k) {
        const std::string piece(length, static_cast<char>('a' + k));
        trace << piece << ' ' << k - 2 << std::numeric_limits<std::int64_t>::min() << '\n';
        expected += piece + ' ' + std::to_string(k - 2) +
                    std::to_string(std::numeric_limits<std::int64_t>::min()) + '\n';
      }
    }
    EXPECT_EQ(out.str(), expected);
  }
}

TEST(TraceWriter, HoldsTextUntilFlushed) {
  std::ostringstream out;
  TraceWriter trace(out);
  trace << "tune \"532 \" \"Success\" " << 62 << '\n';
  EXPECT_EQ(out.str(), "");
  EXPECT_TRUE(trace.Flush());
  EXPECT_EQ(out.str(), "tune \"532 \" \"Success\" 62\n");
}

TEST(TraceWriter, TellsAFailedWrite) {
  std::ostringstream out;
  TraceWriter trace(out);
  trace << "line\n";
  out.setstate(std::ios::badbit);
  EXPECT_FALSE(trace.Failed());  // nothing written to it yet
  EXPECT_FALSE(trace.Flush());
  EXPECT_TRUE(trace.Failed());
}

}  // namespace
}  // namespace vandu
