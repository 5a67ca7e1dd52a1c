/*
 * Checks that a window drops its unfinished frame uploads when its page reloads, disconnects or
 * closes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

#include "framework/core/event_loop.hpp"
#include "framework/core/window.hpp"

namespace {

class SilentTransport : public fw::Transport {
 public:
  void deliver(const std::string&) override {}
  void stalled() override {}
};

// A call whose first piece is in, waiting for the rest.
void begin_call(fw::Window& window) {
  // Four bytes go in where ten were announced, so finish() answers More and the upload stays open.
  auto opened = window.frame_uploads().open(10, 4);
  auto& piece = std::get<fw::FramePiece>(opened);
  piece.append(std::vector<std::uint8_t>(4));
  ASSERT_EQ(window.frame_uploads().finish(std::move(piece)).kind, fw::FramePieceEnd::Kind::More);
}

TEST(WindowFrameUploads, AreLetGoWhenThePageThatPostedThemGoes) {
  const struct {
    const char* name;
    // Connecting again while already connected stands for a reload, which replaces the page
    // without a disconnect.
    void (*leave)(fw::Window&, fw::Transport&);
  } cases[] = {
      {"reloaded", [](fw::Window& w, fw::Transport& t) { w.connect(&t); }},
      {"disconnected", [](fw::Window& w, fw::Transport& t) { w.disconnect(&t); }},
      {"closed", [](fw::Window& w, fw::Transport&) { w.shut(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fw::EventLoop loop;
    auto window = std::make_shared<fw::Window>(fw::WindowConfig{}, loop);
    SilentTransport transport;
    window->connect(&transport);
    begin_call(*window);
    // A failed ASSERT inside begin_call() returns only from that helper. Checking here makes sure
    // there is an upload to lose, as the zero below would otherwise prove nothing.
    ASSERT_EQ(window->frame_uploads().size(), 1u);
    c.leave(*window, transport);
    EXPECT_EQ(window->frame_uploads().size(), 0u);
  }
}

}  // namespace
