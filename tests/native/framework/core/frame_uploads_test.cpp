/*
 * Checks how calls posted in several pieces are put back together. open starts a call and next
 * continues it by id; both answer with a piece or a refusal text. The caller appends the body to
 * the piece and hands it to finish, whose result says that more is awaited, that the frame is
 * whole, or that it was refused. The uploads object keeps unfinished calls between posts; clear
 * drops them even while a piece arrives, and expire drops those left idle too long.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <regex>
#include <string>
#include <variant>
#include <vector>

#include "framework/core/bridge/frame_uploads.hpp"

namespace {

using fw::FramePiece;
using fw::FramePieceEnd;
using fw::FrameUploads;
using Kind = FramePieceEnd::Kind;
using Bytes = std::vector<std::uint8_t>;

// Values wrap at 256. A byte shows its place in the call, so pieces joined in the wrong order or
// taken from another call fail the comparison.
Bytes counting(std::size_t from, std::size_t count) {
  Bytes out(count);
  for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>(from + i);
  return out;
}

// Reports the refusal text before std::get throws std::bad_variant_access, so a failing test shows
// the reason and not just the exception.
FramePiece accepted(std::variant<FramePiece, std::string> opened) {
  if (auto* refusal = std::get_if<std::string>(&opened)) ADD_FAILURE() << *refusal;
  return std::get<FramePiece>(std::move(opened));
}

// Sends `count` bytes counting on from `from` through the piece and ends its post.
FramePieceEnd send(FrameUploads& uploads, FramePiece piece, std::size_t from, std::size_t count,
                   FrameUploads::Clock::time_point now = FrameUploads::Clock::now()) {
  // The result of append is dropped, so a count that differs from the declared length comes out in
  // finish, which is what the tests of wrong lengths rely on.
  piece.append(counting(from, count));
  return uploads.finish(std::move(piece), now);
}

// An accepted piece gives a fixed text, so comparing it with an expected refusal fails readably
// instead of throwing.
std::string refusal(const std::variant<FramePiece, std::string>& opened) {
  return std::holds_alternative<std::string>(opened) ? std::get<std::string>(opened) : "(accepted)";
}

TEST(FrameUploads, JoinsPiecesInOrderIntoOneBufferOfTheCallsTotal) {
  FrameUploads uploads;
  // The call is 10 bytes in pieces of 4, 4 and 2, at offsets 0, 4 and 8. The first two leave it
  // waiting; the third reaches the total and yields the frame.
  const auto first = send(uploads, accepted(uploads.open(10, 4)), 0, 4);
  ASSERT_EQ(first.kind, Kind::More) << first.refusal;
  EXPECT_TRUE(std::regex_match(first.id, std::regex("[0-9a-f]{32}"))) << first.id;
  EXPECT_EQ(uploads.size(), 1u);
  const auto second = send(uploads, accepted(uploads.next(first.id, 10, 4, 4)), 4, 4);
  ASSERT_EQ(second.kind, Kind::More) << second.refusal;
  EXPECT_EQ(second.id, first.id);
  auto last = send(uploads, accepted(uploads.next(first.id, 10, 8, 2)), 8, 2);
  ASSERT_EQ(last.kind, Kind::Whole) << last.refusal;
  EXPECT_EQ(last.frame, counting(0, 10));
  EXPECT_EQ(last.frame.capacity(), 10u) << "the buffer grew on the way";
  EXPECT_EQ(uploads.size(), 0u);
  EXPECT_EQ(refusal(uploads.next(first.id, 10, 10, 1)),
            "Reading the page frame failed: the piece names no call on its way: it ended, was let go, or is another "
            "page's")
      << "an id serves one call only";
}

TEST(FrameUploads, EachCallGetsItsOwnId) {
  FrameUploads uploads;
  const auto a = send(uploads, accepted(uploads.open(10, 4)), 0, 4);
  // The second call's bytes start at 100 and the two calls end in the opposite order, so a
  // mixed-up buffer would show in the frame.
  const auto b = send(uploads, accepted(uploads.open(10, 4)), 100, 4);
  EXPECT_NE(a.id, b.id);
  EXPECT_EQ(send(uploads, accepted(uploads.next(b.id, 10, 4, 6)), 104, 6).frame, counting(100, 10));
  EXPECT_EQ(send(uploads, accepted(uploads.next(a.id, 10, 4, 6)), 4, 6).frame, counting(0, 10));
}

TEST(FrameUploads, APostOfTheWholeCallIsKeptNowhere) {
  const struct {
    std::uint64_t total;
    std::size_t sent;
    const char* refusal;  // null: whole
  } cases[] = {
      {10, 10, nullptr},
      {0, 0, nullptr},
      {10, 4, "Reading the page frame failed: the body ended after 4 of its declared 10 bytes"},
      {10, 11, "Reading the page frame failed: the body runs past its declared 10 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.total) + " declared, " + std::to_string(c.sent) + " sent");
    FrameUploads uploads;
    // A first piece as long as the total leaves nothing to wait for, so the call is not counted in
    // size even while its piece is out. Its refusals speak of the body, not of a piece.
    auto piece = accepted(uploads.open(c.total, c.total));
    EXPECT_EQ(uploads.size(), 0u);
    const auto end = send(uploads, std::move(piece), 0, c.sent);
    if (c.refusal) {
      EXPECT_EQ(end.kind, Kind::Refused);
      EXPECT_EQ(end.refusal, c.refusal);
    } else {
      ASSERT_EQ(end.kind, Kind::Whole) << end.refusal;
      EXPECT_EQ(end.frame, counting(0, c.sent));
    }
  }
}

// Both refusals come from open itself, before a byte is sent, and leave no call behind. A
// zero-length piece is refused because the call still needs 10 bytes; with a total of 0 it is
// accepted as the whole call.
TEST(FrameUploads, RefusesAFirstPieceThatCannotBeginTheCall) {
  FrameUploads uploads;
  EXPECT_EQ(refusal(uploads.open(10, 11)),
            "Reading the page frame failed: the piece declares 11 bytes, more than the call's 10 bytes");
  EXPECT_EQ(refusal(uploads.open(10, 0)), "Reading the page frame failed: a piece of the call carries no bytes");
  EXPECT_EQ(uploads.size(), 0u);
}

TEST(FrameUploads, RefusesALaterPieceThatIsNotTheNextAndLetsItsCallGo) {
  const struct {
    const char* name;
    bool own_id;
    std::uint64_t total, offset, length;
    const char* refusal;
  } cases[] = {
      {"unknown id", false, 10, 4, 4,
       "Reading the page frame failed: the piece names no call on its way: it ended, was let go, or is another "
       "page's"},
      {"another total", true, 11, 4, 4,
       "Reading the page frame failed: the piece declares a call of 11 bytes, not the 10 bytes it began with"},
      {"a piece again", true, 10, 0, 4,
       "Reading the page frame failed: the piece at byte 0 is out of order; the call expected byte 4"},
      {"a piece skipped", true, 10, 8, 2,
       "Reading the page frame failed: the piece at byte 8 is out of order; the call expected byte 4"},
      {"an empty piece", true, 10, 4, 0, "Reading the page frame failed: a piece of the call carries no bytes"},
      {"past the total", true, 10, 4, 7,
       "Reading the page frame failed: the piece declares 7 bytes, more than the 6 bytes left of the call"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FrameUploads uploads;
    // 4 of 10 bytes have arrived, so the piece that may follow starts at byte 4 and carries 1 to 6
    // bytes.
    const auto first = send(uploads, accepted(uploads.open(10, 4)), 0, 4);
    const std::string id = c.own_id ? first.id : std::string(32, '0');
    EXPECT_EQ(refusal(uploads.next(id, c.total, c.offset, c.length)), c.refusal);
    // A stranger's guess does not end the call; a broken sequence does.
    EXPECT_EQ(uploads.size(), c.own_id ? 0u : 1u);
  }
}

TEST(FrameUploads, RefusesAPieceWhileTheOneBeforeIsStillArriving) {
  FrameUploads uploads;
  const auto first = send(uploads, accepted(uploads.open(12, 4)), 0, 4);
  // This piece is out but not finished, so bytes 4 to 7 are not known to be complete. Byte 8 is
  // the right offset for the piece after it, yet taking that one now could leave a gap before it.
  auto arriving = accepted(uploads.next(first.id, 12, 4, 4));
  EXPECT_EQ(refusal(uploads.next(first.id, 12, 8, 4)),
            "Reading the page frame failed: the piece at byte 8 is out of order; the call expected byte 8 after the "
            "piece still arriving");
  // The overlapping piece already ended the call, so finishing the earlier one cannot revive it,
  // although its 4 bytes are correct.
  const auto end = send(uploads, std::move(arriving), 4, 4);
  EXPECT_EQ(end.kind, Kind::Refused);
  EXPECT_EQ(end.refusal,
            "Reading the page frame failed: the call was let go before its last piece: its page went away or sent no "
            "piece for 30 s");
}

// The call is longer than its first piece, so the refusal counts against the piece's 4 bytes, not
// the call's 10.
TEST(FrameUploads, RefusesAPieceOfAnotherLengthThanItDeclaredAndLetsItsCallGo) {
  const struct {
    std::size_t sent;
    const char* refusal;
  } cases[] = {
      {3, "Reading the page frame failed: the piece ended after 3 of its declared 4 bytes"},
      {5, "Reading the page frame failed: the piece runs past its declared 4 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent);
    FrameUploads uploads;
    const auto end = send(uploads, accepted(uploads.open(10, 4)), 0, c.sent);
    EXPECT_EQ(end.kind, Kind::Refused);
    EXPECT_EQ(end.refusal, c.refusal);
    EXPECT_EQ(uploads.size(), 0u);
  }
}

TEST(FrameUploads, LetsGoOfCallsWhosePageWentAwayWhileAPieceArrives) {
  FrameUploads uploads;
  auto piece = accepted(uploads.open(10, 4));
  EXPECT_TRUE(piece.append(counting(0, 2)));
  // The caller still holds the piece when its call is dropped. From then on append answers false,
  // and finish must cope with a call that is gone.
  uploads.clear();
  EXPECT_EQ(uploads.size(), 0u);
  EXPECT_FALSE(piece.append(counting(2, 2))) << "the rest need not be read";
  const auto end = uploads.finish(std::move(piece));
  EXPECT_EQ(end.kind, Kind::Refused);
  EXPECT_NE(end.refusal.find("was let go before its last piece"), std::string::npos) << end.refusal;
}

TEST(FrameUploads, LetsGoOfCallsThatWaitedTooLongForTheirNextPiece) {
  FrameUploads uploads;
  // Times are passed in, so the test needs no real waiting. idle last got a piece at start; fresh
  // gets its second one a second before the limit.
  const auto start = FrameUploads::Clock::now();
  const auto idle = send(uploads, accepted(uploads.open(10, 4, start)), 0, 4, start);
  const auto fresh = send(uploads, accepted(uploads.open(10, 4, start)), 0, 4, start);
  const auto recently = start + fw::kFramePieceWait - std::chrono::seconds(1);
  ASSERT_EQ(send(uploads, accepted(uploads.next(fresh.id, 10, 4, 4, recently)), 4, 4, recently).kind, Kind::More);
  auto arriving = accepted(uploads.open(10, 4, start));  // still arriving: never cut off mid-piece
  // By now idle has waited exactly kFramePieceWait and is dropped, so the limit is inclusive,
  // while fresh has waited 1 second. The two calls left are fresh and the one still arriving,
  // though that one was opened as long ago as idle.
  uploads.expire(start + fw::kFramePieceWait);
  EXPECT_EQ(uploads.size(), 2u);
  EXPECT_NE(refusal(uploads.next(idle.id, 10, 4, 6)).find("names no call on its way"), std::string::npos);
  EXPECT_EQ(send(uploads, accepted(uploads.next(fresh.id, 10, 8, 2)), 8, 2).kind, Kind::Whole);
  EXPECT_EQ(send(uploads, std::move(arriving), 0, 4).kind, Kind::More);
}

}  // namespace
