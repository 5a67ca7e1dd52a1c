/*
 * Checks how a window treats a page that stops acknowledging what it is sent. Page ties a window
 * to a recording transport, sends items one at a time and drains the main loop after each, so
 * every item travels in its own batch. The recorder's sizes and sequence numbers then show how
 * much went out and whether anything was skipped, and its stall count shows when the page was
 * dropped.
 */
#include <gtest/gtest.h>
#include <glib.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/event_loop.hpp"
#include "framework/core/window.hpp"

namespace {

// Keeps what it was handed and whether the window let its page go.
class PageTransport : public fw::Transport {
 public:
  void deliver(const std::string& batch) override {
    ++batches;
    bytes += batch.size();
    sizes.push_back(batch.size());
    for (auto& item : fw::Json::parse(batch)) seqs.push_back(item["seq"].get<std::uint64_t>());
  }
  void stalled() override { ++stalls; }
  std::size_t batches = 0;
  std::size_t bytes = 0;
  std::vector<std::size_t> sizes;
  std::vector<std::uint64_t> seqs;
  int stalls = 0;
};

// A null context selects GLib's default one and FALSE forbids blocking, so this returns once no
// source is ready.
void run_posted() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

fw::Json event_of(std::size_t size) { return {{"event", "pad"}, {"payload", std::string(size, 'x')}}; }

constexpr std::size_t kLimit = 64 * 1024;

struct Page {
  fw::EventLoop loop;
  std::shared_ptr<fw::Window> window = std::make_shared<fw::Window>(fw::WindowConfig{}, loop);
  PageTransport transport;
  Page() {
    window->set_unread_limit(kLimit);
    window->connect(&transport);
  }
  // One batch per item: each is flushed before the next is sent.
  void send(std::size_t count, std::size_t size, bool acknowledging) {
    for (std::size_t i = 0; i < count; ++i) {
      window->send(event_of(size));
      run_posted();
      // The running total of batches is passed, not 1, so each call covers everything delivered so
      // far.
      if (acknowledging) window->acknowledge(&transport, transport.batches);
    }
  }
};

// The assertion ends only this helper, not the calling test.
void expect_gap_free(const std::vector<std::uint64_t>& seqs) {
  for (std::size_t i = 0; i < seqs.size(); ++i) ASSERT_EQ(seqs[i], i);
}

TEST(WindowUnread, APageThatTakesWhatItIsSentGetsEverythingFarPastTheBound) {
  Page page;
  page.send(2000, 1000, true);
  EXPECT_EQ(page.transport.seqs.size(), 2000u);
  // The payloads alone make 2,000,000 bytes, against 20 * 65,536 = 1,310,720.
  EXPECT_GT(page.transport.bytes, 20 * kLimit);
  EXPECT_EQ(page.transport.stalls, 0);
  EXPECT_TRUE(page.window->connected());
}

TEST(WindowUnread, APageThatStopsTakingIsLetGoAtTheBoundWithNoGapInWhatItGot) {
  const struct {
    const char* name;
    std::size_t taken;  // batches acknowledged before the page stops
    std::size_t size;
  } cases[] = {
      {"never acknowledged", 0, 1000},
      {"stops after a while", 300, 1000},
      {"small items", 50, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Page page;
    page.send(c.taken, c.size, true);
    // Even 10-byte items add up to 200,000 payload bytes here, so every case must reach the bound.
    page.send(20000, c.size, false);
    EXPECT_EQ(page.transport.stalls, 1);
    EXPECT_FALSE(page.window->connected());
    expect_gap_free(page.transport.seqs);
    // What it left unread never went past the bound.
    std::size_t unread = 0;
    // Batches before index c.taken were acknowledged; each later one counts its bytes plus a fixed
    // cost.
    for (std::size_t i = c.taken; i < page.transport.sizes.size(); ++i) unread += page.transport.sizes[i] + fw::Window::kBatchCost;
    EXPECT_LE(unread, kLimit);
    // One more item would have crossed the limit, allowing 100 bytes for the JSON around its
    // payload.
    EXPECT_GT(unread + c.size + 100 + fw::Window::kBatchCost, kLimit) << "let go well before the bound";
    const std::size_t got = page.transport.seqs.size();
    page.send(10, c.size, false);
    EXPECT_EQ(page.transport.seqs.size(), got) << "items went on to a page that was let go";
  }
}

TEST(WindowUnread, OneReplyLargerThanTheBoundStillGoesToAPageWithNothingUnread) {
  Page page;
  page.send(1, 4 * kLimit, false);
  EXPECT_EQ(page.transport.seqs.size(), 1u);
  EXPECT_EQ(page.transport.stalls, 0);
  // This clears the first oversized batch; the second is accepted because nothing is unread again.
  page.window->acknowledge(&page.transport, 1);
  page.send(1, 4 * kLimit, false);
  EXPECT_EQ(page.transport.seqs.size(), 2u);
  EXPECT_EQ(page.transport.stalls, 0);
}

TEST(WindowUnread, OnlyTheCurrentPagesAcknowledgementsCountAndAReloadStartsAfresh) {
  Page page;
  PageTransport old;
  page.send(40, 1000, false);
  page.window->acknowledge(&old, 40);  // an old page's word counts for nothing
  // If the old page's word had counted, these 40,000 payload bytes would stay under 65,536;
  // together with the first 40 items they pass it.
  page.send(40, 1000, false);
  EXPECT_EQ(page.transport.stalls, 1);
  // The reloaded page starts with nothing unread and numbers from 0.
  PageTransport reloaded;
  page.window->connect(&reloaded);
  page.window->send(event_of(1000));
  run_posted();
  EXPECT_EQ(reloaded.seqs, std::vector<std::uint64_t>{0});
  EXPECT_TRUE(page.window->connected());
}

}  // namespace
