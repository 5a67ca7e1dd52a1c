/*
 * Checks how a posted page frame is admitted and collected. The declared length is judged against
 * the cap; a body built with that length is fed chunk by chunk through append, asked for a refusal
 * at its end, and emptied with take when there is none. The tables hold exact refusal texts, so
 * rewording a message in the code under test fails here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/bridge/frame_body.hpp"

namespace {

// The cap is inclusive: 1073741824 bytes, or 2^30, is read and one more is refused. A declared
// length of 0 is valid while a missing one is not, so the two must stay distinct.
TEST(FrameLength, OnlyADeclaredLengthUpToTheCapIsRead) {
  const struct {
    std::optional<std::uint64_t> declared;
    const char* refusal;  // null: read
  } cases[] = {
      {0, nullptr},
      {fw::kMostFrameBytes, nullptr},
      {fw::kMostFrameBytes + 1,
       "Reading the page frame failed: the call declares 1073741825 bytes, more than the 1073741824 a call may carry"},
      {UINT64_MAX,
       "Reading the page frame failed: the call declares 18446744073709551615 bytes, more than the 1073741824 a call "
       "may carry"},
      {std::nullopt, "Reading the page frame failed: the call declares no length"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.declared ? std::to_string(*c.declared) : "none");
    const auto refusal = fw::frame_length_refusal(c.declared);
    if (c.refusal) EXPECT_EQ(refusal, c.refusal);
    else EXPECT_FALSE(refusal) << *refusal;
  }
}

std::vector<std::uint8_t> bytes(std::size_t count, std::uint8_t first) {
  std::vector<std::uint8_t> out(count);
  for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>(first + i);
  return out;
}

TEST(FrameBody, HoldsTheBodyOnlyWhenItIsExactlyItsDeclaredLength) {
  const struct {
    std::size_t declared;
    std::vector<std::size_t> chunks;
    const char* refusal;  // null: whole
  } cases[] = {
      {10, {4, 6}, nullptr},
      {10, {10}, nullptr},
      {0, {}, nullptr},
      {10, {4}, "Reading the page frame failed: the body ended after 4 of its declared 10 bytes"},
      {10, {}, "Reading the page frame failed: the body ended after 0 of its declared 10 bytes"},
      {10, {4, 7}, "Reading the page frame failed: the body runs past its declared 10 bytes"},
      {10, {11, 1}, "Reading the page frame failed: the body runs past its declared 10 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.declared) + " in " + std::to_string(c.chunks.size()) + " chunks");
    fw::FrameBody body(c.declared);
    std::vector<std::uint8_t> sent;
    for (std::size_t size : c.chunks) {
      // The chunk counts on from the bytes sent before it: for 4 then 6, the second starts at 4.
      // Chunks joined in the wrong order would differ from sent.
      const auto chunk = bytes(size, static_cast<std::uint8_t>(sent.size()));
      sent.insert(sent.end(), chunk.begin(), chunk.end());
      // The result is ignored so that feeding goes on after an overrun; in the {11, 1} case the
      // refusal must outlast the further append.
      body.append(chunk);
    }
    const auto refusal = body.end_refusal();
    if (c.refusal) {
      EXPECT_EQ(refusal, c.refusal);
      continue;
    }
    ASSERT_FALSE(refusal) << *refusal;
    EXPECT_EQ(body.take(), sent);
  }
}

TEST(FrameBody, FillsOneBufferOfTheDeclaredSizeWithoutGrowingIt) {
  // The extra 3 bytes make the last chunk short: 1048579 is 256 chunks of 4096 and one of 3.
  const std::size_t declared = (1 << 20) + 3;
  fw::FrameBody body(declared);
  for (std::size_t at = 0; at < declared; at += 4096)
    ASSERT_TRUE(body.append(bytes(std::min<std::size_t>(4096, declared - at), 1)));
  ASSERT_FALSE(body.end_refusal());
  const auto whole = body.take();
  EXPECT_EQ(whole.size(), declared);
  // A buffer that had grown on the way would hold more than the body.
  EXPECT_EQ(whole.capacity(), declared);
}

}  // namespace
