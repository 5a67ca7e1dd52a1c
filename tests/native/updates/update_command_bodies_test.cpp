#include <gtest/gtest.h>

#include <cstdlib>

#include "../lib/dispatcher/dispatcher_harness.hpp"
#include "framework/core/net/https_client.hpp"
#include "lib/program_modules.hpp"
#include "support/temp_home.hpp"
#include "update_standin.hpp"
#include "updates/update_settings.hpp"

namespace {

// The three commands are reached through the program's own bodies and the dispatcher, with the
// base address taken from the environment as the running program takes it.
TEST(UpdateCommandBodies, AnswerThroughTheDispatcher) {
  test::TempHome home;
  test::UpdateStandIn standin;
  ::setenv(velmora::kUpdateBaseUrlVariable, standin.url("status/204/velmora3").c_str(), 1);
  ::setenv(fw::kExtraCaBundleVariable, standin.ca_bundle().c_str(), 1);
  test::States states;
  // The first function sends the messages; the second tells when to stop, once four replies are
  // in, one for each message.
  test::Received received = test::run_app(
      states, velmora::make_program_commands(),
      {[&](fw::App& app, const std::shared_ptr<fw::Window>& main) {
         // Install and download are refused in whatever order the commands run, since even the
         // successful check leaves nothing pending.
         app.handle_page_message(main, nullptr, test::page_message(1, "updates_install_and_restart", "{}"));
         app.handle_page_message(main, nullptr,
                                 test::page_message(2, "updates_download", R"({"onEvent":"__CHANNEL__:4"})"));
         app.handle_page_message(main, nullptr, test::page_message(3, "updates_check", R"({"channel":"Beta"})"));
         app.handle_page_message(main, nullptr, test::page_message(4, "updates_check", R"({"channel":"stable"})"));
       },
       [](const test::Received& r) { return r.reply_count() >= 4; }});
  ::unsetenv(velmora::kUpdateBaseUrlVariable);
  ::unsetenv(fw::kExtraCaBundleVariable);

  const struct {
    std::uint64_t id;
    const char* error;  // null: success with a null value
  } want[] = {{1, "No update pending."},
              {2, "No update to download -- check for updates first."},
              {3, "Unknown update channel: Beta"},
              {4, nullptr}};
  for (const auto& w : want) {
    const fw::Json* reply = received.reply(w.id);
    // Stops the test here when a reply is absent, because the pointer is dereferenced next.
    ASSERT_NE(reply, nullptr) << w.id;
    if (w.error) {
      EXPECT_EQ((*reply)["ok"], false) << reply->dump();
      EXPECT_EQ((*reply)["error"], w.error) << w.id;
    } else {
      EXPECT_EQ((*reply)["ok"], true) << reply->dump();
      EXPECT_TRUE((*reply)["value"].is_null()) << reply->dump();
    }
  }
}

}  // namespace
