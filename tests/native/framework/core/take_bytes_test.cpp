/*
 * Checks that fw::take_bytes moves the buffer out of a binary Json node, converts an array of
 * numbers, and throws for values that are not bytes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/core/bridge/arg_kinds.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(TakeBytes, TakesAByteNodesBufferOverWithoutCopyingIt) {
  fw::Json node = fw::Json::binary(Bytes(1 << 20, 7));
  // Noted before the call: the same address afterwards proves that the megabyte was moved, since a
  // copy would have a buffer of its own.
  const std::uint8_t* buffer = node.get_binary().data();
  const Bytes taken = fw::take_bytes(node);
  EXPECT_EQ(taken.data(), buffer);
  EXPECT_EQ(taken.size(), std::size_t{1} << 20);
  EXPECT_TRUE(node.get_binary().empty());
}

TEST(TakeBytes, ReadsOtherFormsAsReadBytesDoes) {
  fw::Json numbers = fw::Json::array({0, 128, 255});
  EXPECT_EQ(fw::take_bytes(numbers), (Bytes{0, 128, 255}));
  for (fw::Json refused : {fw::Json::array({256}), fw::Json("abc"), fw::Json()}) {
    SCOPED_TRACE(refused.dump());
    EXPECT_THROW(fw::take_bytes(refused), fw::KindMismatch);
  }
}

}  // namespace
