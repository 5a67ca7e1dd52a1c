/*
 * Exercises a store that gives a random id for a byte reply and hands the reply back once for that
 * id, unless its lifetime has run out. The lifetime test passes its own time points to the store,
 * so it never has to sleep.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "framework/core/bridge/byte_reply_store.hpp"

namespace {

using fw::ByteReplyStore;
using Bytes = std::vector<std::uint8_t>;

TEST(ByteReplyStore, HandsEachReplyOutOnceUnderItsOwnRandomId) {
  ByteReplyStore store;
  std::set<std::string> ids;
  for (int n = 0; n < 100; ++n) {
    const std::string id = store.keep(Bytes{static_cast<std::uint8_t>(n)});
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{32}"))) << id;
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 100u);
  // The set is sorted by id, so this is an arbitrary reply; the size check holds for whichever it
  // is, as each has one byte.
  const std::string id = *ids.begin();
  const auto first = store.take(id);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->size(), 1u);
  EXPECT_FALSE(store.take(id).has_value()) << "a second read";
  EXPECT_FALSE(store.take("").has_value());
  EXPECT_FALSE(store.take(id.substr(1)).has_value());
  // The failed reads must not have removed other replies.
  EXPECT_EQ(store.size(), 99u);
  store.clear();
  EXPECT_EQ(store.size(), 0u);
}

TEST(ByteReplyStore, ForgetsARepliesOnceItsLifetimeHasPassed) {
  ByteReplyStore store;
  const auto start = ByteReplyStore::Clock::now();
  const std::string late = store.keep(Bytes(10), start);
  const std::string expired = store.keep(Bytes(10), start);
  const std::string fresh = store.keep(Bytes(10), start + fw::kByteReplyLifetime);
  const auto after = start + fw::kByteReplyLifetime;
  // An age equal to the lifetime already counts as too old.
  EXPECT_FALSE(store.take(late, after).has_value()) << "read too late";
  store.expire(after);
  EXPECT_EQ(store.size(), 1u) << "expiry drops the unread one and keeps the fresh one";
  EXPECT_FALSE(store.take(expired, after).has_value());
  EXPECT_TRUE(store.take(fresh, after).has_value());
}

}  // namespace
