#include "lib/dispatcher.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <thread>

#include "dispatcher_harness.hpp"
#include "framework/core/bridge/channel.hpp"
#include "framework/core/util/error.hpp"
#include "lib/commands/greet.hpp"
#include "lib/program_modules.hpp"
#include "support/temp_home.hpp"

namespace {

using velmora::Reply;
using fw::Json;

// Replies with what the body was handed, so every case shows the extracted arguments.
// The real greeting and nothing else: the features' bodies are tested in their own suites.
test::TestCommands greet_only_bodies() {
  test::TestCommands bodies;
  bodies.add(velmora::greet, &velmora::greet_body);
  return bodies;
}

std::shared_ptr<velmora::CommandTable> echo_bodies(const test::States& states) {
  auto bodies = greet_only_bodies();  // the real greeting
  auto* udp = states.udp.get();
  auto* video = states.video.get();
  auto* updates = states.updates.get();
  auto app_ok = [](fw::App& app) { return app.window("main") != nullptr; };
  auto bytes_summary = [](const std::string& path, const std::vector<std::uint8_t>& bytes) {
    return Json{{"path", path}, {"size", bytes.size()}, {"sum", std::accumulate(bytes.begin(), bytes.end(), 0u)}};
  };
  using namespace velmora;
  bodies.add(udp_send, [](const UdpSendArgs& a) -> Reply {
    return Json{{"host", a.host}, {"port", a.port}, {"message", a.message}};
  });
  bodies.add(udp_start_listening, [=](const UdpStartListeningArgs& a) -> Reply {
    return Json{{"app", app_ok(a.app)}, {"state", &a.state == udp}, {"bindAddress", a.bind_address}, {"port", a.port}};
  });
  bodies.add(udp_stop_listening, [=](const UdpStopListeningArgs& a) -> Reply {
    return Json{{"state", &a.state == udp}, {"port", a.port}};
  });
  bodies.add(video_stop, [=](const VideoStopArgs& a) -> Reply { return Json{{"state", &a.state == video}}; });
  bodies.add(video_grab_frame,
             [=](const VideoGrabFrameArgs& a) -> Reply { return Reply::bytes_or_null(std::nullopt); });
  bodies.add(video_finalize_recording, [](const VideoFinalizeRecordingArgs& a) -> Reply {
    return Json{{"stagingPath", a.staging_path}, {"finalPath", a.final_path}};
  });
  bodies.add(video_discard_staged_recording, [](const VideoDiscardStagedRecordingArgs& a) -> Reply {
    return Json{{"stagingPath", a.staging_path}};
  });
  bodies.add(write_export_file, [=](const WriteExportFileArgs& a) -> Reply { return bytes_summary(a.path, a.bytes); });
  bodies.add(updates_check, [=](const UpdatesCheckArgs& a) -> Reply {
    return Json{{"app", app_ok(a.app)}, {"state", &a.state == updates}, {"channel", a.channel}};
  });
  bodies.add(updates_download, [=](const UpdatesDownloadArgs& a) -> Reply {
    a.on_event->send(Json{{"event", "started"}});
    a.on_event->send(Json{{"event", "finished"}});
    return Json{{"state", &a.state == updates}};
  });
  bodies.add(updates_install_and_restart, [](const UpdatesInstallAndRestartArgs&) -> Reply { return Reply::none(); });
  bodies.add(video_list_avfoundation_devices, [=](const VideoListAvfoundationDevicesArgs& a) -> Reply {
    // Record keys keep the order the body wrote them in, not alphabetical order.
    return Json::array({Json{{"name", "cam0"}, {"path", "/dev/video0"}, {"index", 0}}});
  });
  bodies.add(video_start_rtsp_preview, [=](const VideoStartRtspPreviewArgs& a) -> Reply {
    return Json{{"app", app_ok(a.app)}, {"state", &a.state == video}, {"url", a.url}};
  });
  bodies.add(video_start_rtsp_recording, [=](const VideoStartRtspRecordingArgs& a) -> Reply {
    return Json{{"url", a.url}, {"recordingPath", a.recording_path}, {"state", &a.state == video}};
  });
  bodies.add(video_start_avfoundation_preview, [=](const VideoStartAvfoundationPreviewArgs& a) -> Reply {
    return Json{{"deviceName", a.device_name}, {"state", &a.state == video}};
  });
  bodies.add(video_start_avfoundation_recording, [=](const VideoStartAvfoundationRecordingArgs& a) -> Reply {
    return Json{{"deviceName", a.device_name}, {"recordingPath", a.recording_path}, {"app", app_ok(a.app)}};
  });
  bodies.add(video_open_window, [=](const VideoOpenWindowArgs& a) -> Reply { return nullptr; });
  bodies.add(probe_video_encoder, [=](const ProbeVideoEncoderArgs& a) -> Reply { return "libx264"; });
  bodies.add(encode_video_from_frames, [=](const EncodeVideoFromFramesArgs& a) -> Reply {
    return Json{{"framesDir", a.frames_dir}, {"fps", a.fps}, {"outputPath", a.output_path}};
  });
  bodies.add(bundle_copy_file, [](const BundleCopyFileArgs& a) -> Reply {
    return Json{{"from", a.from}, {"to", a.to}};
  });
  bodies.add(bundle_read_file, [](const BundleReadFileArgs& a) -> Reply { return Reply::bytes({255, 216, 255}); });
  bodies.add(bundle_write_file, [=](const BundleWriteFileArgs& a) -> Reply { return bytes_summary(a.path, a.bytes); });
  bodies.add(gebco_fetch_subset, [](const GebcoFetchSubsetArgs& a) -> Reply {
    return Json{{"latMin", a.lat_min}, {"latMax", a.lat_max}, {"lonMin", a.lon_min}, {"lonMax", a.lon_max}};
  });
  return bodies.table();
}

std::string byte_list(std::size_t count, const std::string& last = "") {
  std::string text = "[";
  for (std::size_t i = 0; i < count; ++i) text += std::to_string(i % 256) + ",";
  if (last.empty()) text.pop_back();
  else text += last;
  return text + "]";
}

struct Case {
  std::string command;
  std::string args;
  std::string value;  // the reply's value as JSON text; empty when the call is rejected
  std::string error;
};

std::vector<Case> cases() {
  const std::string big = byte_list(1000);  // long enough to arrive as a byte node
  return {
      // Names match byte for byte.
      {"Greet", R"({"name":"crew"})", "", "Command Greet not found"},
      {"greet ", R"({"name":"crew"})", "", "Command greet  not found"},
      {"udp_send2", R"({"host":"h","port":1,"message":"m"})", "", "Command udp_send2 not found"},
      {"UDP_SEND", "{}", "", "Command UDP_SEND not found"},
      {"gree", "{}", "", "Command gree not found"},
      {"", "{}", "", "Command  not found"},
      {"video_start_avfoundation_recordings", "{}", "", "Command video_start_avfoundation_recordings not found"},
      {"greet", R"({"name":"crew"})", R"("Hello, crew! You've been greeted from the native side!")", ""},
      {"greet", R"({"name":null})", "", "invalid args `name` for command `greet`: expected a string, found null"},
      {"greet", R"({"name":5})", "", "invalid args `name` for command `greet`: expected a string, found the integer 5"},
      {"greet", "{}", "", "invalid args `name` for command `greet`: command greet missing required key name"},

      // The first argument in table order wins.
      {"udp_send", "{}", "", "invalid args `host` for command `udp_send`: command udp_send missing required key host"},
      {"udp_send", R"({"port":1})", "",
       "invalid args `host` for command `udp_send`: command udp_send missing required key host"},
      {"udp_send", R"({"host":"h","message":"m"})", "",
       "invalid args `port` for command `udp_send`: command udp_send missing required key port"},
      {"udp_send", R"({"host":"h","port":"29500","message":"m"})", "",
       "invalid args `port` for command `udp_send`: expected an integer from 0 to 65535, found the string \"29500\""},
      {"udp_send", R"({"host":"h","port":1})", "",
       "invalid args `message` for command `udp_send`: command udp_send missing required key message"},
      {"udp_send", R"({"message":"m","extra":[1,2],"port":9,"host":"h"})", R"({"host":"h","port":9,"message":"m"})",
       ""},
      {"udp_start_listening", R"({"port":70000})", "",
       "invalid args `bindAddress` for command `udp_start_listening`: command udp_start_listening missing required "
       "key bindAddress"},

      // Ports.
      {"udp_start_listening", R"({"bindAddress":"0.0.0.0","port":65536})", "",
       "invalid args `port` for command `udp_start_listening`: expected an integer from 0 to 65535, found the "
       "integer 65536"},
      {"udp_start_listening", R"({"bindAddress":"0.0.0.0","port":-1})", "",
       "invalid args `port` for command `udp_start_listening`: expected an integer from 0 to 65535, found the "
       "integer -1"},
      {"udp_start_listening", R"({"bindAddress":"0.0.0.0","port":29500.5})", "",
       "invalid args `port` for command `udp_start_listening`: expected an integer from 0 to 65535, found the "
       "number 29500.5"},
      {"udp_start_listening", R"({"bindAddress":"0.0.0.0","port":29500.0})", "",
       "invalid args `port` for command `udp_start_listening`: expected an integer from 0 to 65535, found the "
       "number 29500.0"},
      {"udp_start_listening", R"({"bindAddress":"0.0.0.0","port":29500})",
       R"({"app":true,"state":true,"bindAddress":"0.0.0.0","port":29500})", ""},
      {"udp_stop_listening", R"({"port":0})", R"({"state":true,"port":0})", ""},
      {"udp_stop_listening", R"({"port":65535})", R"({"state":true,"port":65535})", ""},
      {"udp_stop_listening", R"({"port":true})", "",
       "invalid args `port` for command `udp_stop_listening`: expected an integer from 0 to 65535, found the boolean "
       "true"},

      // Commands without page arguments ignore whatever keys come.
      {"video_stop", "{}", R"({"state":true})", ""},
      {"video_stop", R"({"port":-1,"x":{"y":[1]}})", R"({"state":true})", ""},
      {"video_grab_frame", "{}", "null", ""},
      {"video_finalize_recording", R"({"stagingPath":"/a","finalPath":"/b"})",
       R"({"stagingPath":"/a","finalPath":"/b"})", ""},
      {"video_finalize_recording", R"({"stagingPath":"/a"})", "",
       "invalid args `finalPath` for command `video_finalize_recording`: command video_finalize_recording missing "
       "required key finalPath"},
      {"video_discard_staged_recording", R"({"stagingPath":"/a"})", R"({"stagingPath":"/a"})", ""},

      // Bytes, as a short array and as a byte node.
      {"write_export_file", R"({"path":"/e.bin","bytes":[]})", R"({"path":"/e.bin","size":0,"sum":0})", ""},
      {"write_export_file", R"({"path":"/e.bin","bytes":[0,255]})", R"({"path":"/e.bin","size":2,"sum":255})", ""},
      {"write_export_file", R"({"path":"/e.bin","bytes":)" + big + "}",
       R"({"path":"/e.bin","size":1000,"sum":)" + std::to_string(3 * 32640 + 231 * 232 / 2) + "}", ""},
      {"write_export_file", R"({"path":"/e.bin","bytes":[256]})", "",
       "invalid args `bytes` for command `write_export_file`: expected an array of integers from 0 to 255, found "
       "the integer 256 at index 0"},
      {"write_export_file", R"({"path":"/e.bin","bytes":[1,-1]})", "",
       "invalid args `bytes` for command `write_export_file`: expected an array of integers from 0 to 255, found "
       "the integer -1 at index 1"},
      {"write_export_file", R"({"path":"/e.bin","bytes":[1.5]})", "",
       "invalid args `bytes` for command `write_export_file`: expected an array of integers from 0 to 255, found "
       "the number 1.5 at index 0"},
      {"write_export_file", R"({"path":"/e.bin","bytes":)" + byte_list(1000, "256") + "}", "",
       "invalid args `bytes` for command `write_export_file`: expected an array of integers from 0 to 255, found "
       "the integer 256 at index 1000"},
      {"write_export_file", R"({"path":"/e.bin","bytes":"AAEC"})", "",
       "invalid args `bytes` for command `write_export_file`: expected an array of integers from 0 to 255, found "
       "the string \"AAEC\""},
      {"bundle_write_file", R"({"bytes":[1],"path":"/b"})", R"({"path":"/b","size":1,"sum":1})", ""},

      // Tasks extract the same way.
      {"updates_check", R"({"channel":"stable"})", R"({"app":true,"state":true,"channel":"stable"})", ""},
      {"updates_check", R"({"channel":["stable"]})", "",
       "invalid args `channel` for command `updates_check`: expected a string, found an array"},
      {"updates_download", R"({"onEvent":"__CHANNEL__:x"})", "",
       "invalid args `onEvent` for command `updates_download`: expected a channel value of the form "
       "\"__CHANNEL__:<id>\", found the string \"__CHANNEL__:x\""},
      {"updates_download", R"({"onEvent":3})", "",
       "invalid args `onEvent` for command `updates_download`: expected a channel value of the form "
       "\"__CHANNEL__:<id>\", found the integer 3"},
      {"video_list_avfoundation_devices", "{}", R"([{"name":"cam0","path":"/dev/video0","index":0}])", ""},
      {"video_start_rtsp_preview", R"({"url":"rtsp://127.0.0.1:8554/cam"})",
       R"({"app":true,"state":true,"url":"rtsp://127.0.0.1:8554/cam"})", ""},
      {"video_start_rtsp_recording", R"({"url":"rtsp://h/cam"})", "",
       "invalid args `recordingPath` for command `video_start_rtsp_recording`: command video_start_rtsp_recording "
       "missing required key recordingPath"},
      {"video_start_rtsp_recording", R"({"url":"rtsp://h/cam","recordingPath":"/r.mp4"})",
       R"({"url":"rtsp://h/cam","recordingPath":"/r.mp4","state":true})", ""},
      {"video_start_avfoundation_preview", R"({"deviceName":"/dev/video0"})",
       R"({"deviceName":"/dev/video0","state":true})", ""},
      {"video_start_avfoundation_recording", R"({"deviceName":"cam","recordingPath":"/r.mp4"})",
       R"({"deviceName":"cam","recordingPath":"/r.mp4","app":true})", ""},
      {"video_open_window", R"({"label":"video"})", "null", ""},
      {"probe_video_encoder", "{}", R"("libx264")", ""},
      {"encode_video_from_frames", R"({"framesDir":"/f","fps":4294967295,"outputPath":"/o.mp4"})",
       R"({"framesDir":"/f","fps":4294967295,"outputPath":"/o.mp4"})", ""},
      {"encode_video_from_frames", R"({"framesDir":"/f","fps":4294967296,"outputPath":"/o.mp4"})", "",
       "invalid args `fps` for command `encode_video_from_frames`: expected an integer from 0 to 4294967295, found "
       "the integer 4294967296"},
      {"encode_video_from_frames", R"({"framesDir":"/f","fps":29.97,"outputPath":"/o.mp4"})", "",
       "invalid args `fps` for command `encode_video_from_frames`: expected an integer from 0 to 4294967295, found "
       "the number 29.97"},
      {"encode_video_from_frames", R"({"fps":"x"})", "",
       "invalid args `framesDir` for command `encode_video_from_frames`: command encode_video_from_frames missing "
       "required key framesDir"},
      {"bundle_copy_file", R"({"from":"/a","to":"/b"})", R"({"from":"/a","to":"/b"})", ""},
      {"bundle_read_file", R"({"path":"/a"})", "[255,216,255]", ""},

      // Coordinates accept integers as their double.
      {"gebco_fetch_subset", R"({"latMin":10,"latMax":11.5,"lonMin":-20,"lonMax":-19.25})",
       R"({"latMin":10.0,"latMax":11.5,"lonMin":-20.0,"lonMax":-19.25})", ""},
      {"gebco_fetch_subset", R"({"latMin":10,"lonMin":"x"})", "",
       "invalid args `latMax` for command `gebco_fetch_subset`: command gebco_fetch_subset missing required key "
       "latMax"},
      {"gebco_fetch_subset", R"({"latMin":10,"latMax":11,"lonMin":"-20","lonMax":1})", "",
       "invalid args `lonMin` for command `gebco_fetch_subset`: expected a number, found the string \"-20\""},
  };
}

class Dispatcher : public ::testing::Test {
 protected:
  test::TempHome home_;
  test::States states_;
};

TEST_F(Dispatcher, ExtractsRefusesAndRepliesAsTheCommandTableSays) {
  const auto all = cases();
  test::Received received = test::run_app(
      states_, echo_bodies(states_),
      {[&](fw::App& app, const std::shared_ptr<fw::Window>& main) {
         for (std::size_t i = 0; i < all.size(); ++i)
           app.handle_page_message(main, nullptr, test::page_message(i + 1, all[i].command, all[i].args));
       },
       [&](const test::Received& r) { return r.reply_count() >= all.size(); }});
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Case& c = all[i];
    SCOPED_TRACE(c.command + " " + c.args.substr(0, 120));
    const Json* reply = received.reply(i + 1);
    ASSERT_NE(reply, nullptr);
    if (c.value.empty()) {
      EXPECT_EQ((*reply)["ok"], false);
      EXPECT_EQ((*reply)["error"], c.error);
    } else {
      EXPECT_EQ((*reply)["ok"], true) << (*reply).dump();
      // Compared as text: key order and integer or fractional form count. Bytes come as their kind.
      EXPECT_EQ((*reply)[reply->contains("bytes") ? "bytes" : "value"].dump(), Json::parse(c.value).dump());
    }
  }
}

TEST_F(Dispatcher, BytesGoOutAsCompactArraysAndChannelsEndBeforeTheReply) {
  test::Received received = test::run_app(
      states_, echo_bodies(states_),
      {[](fw::App& app, const std::shared_ptr<fw::Window>& main) {
         app.handle_page_message(main, nullptr, test::page_message(1, "bundle_read_file", R"({"path":"/a"})"));
         app.handle_page_message(main, nullptr,
                                 test::page_message(2, "updates_download", R"({"onEvent":"__CHANNEL__:7"})"));
       },
       [](const test::Received& r) { return r.reply_count() >= 2; }});
  EXPECT_NE(received.raw.find(R"("id":1,"ok":true,"bytes":[255,216,255]})"), std::string::npos) << received.raw;

  std::vector<std::string> download;  // what the page sees of call 2, in sequence order
  for (const auto& item : received.items) {
    if (item.contains("channel")) {
      EXPECT_EQ(item["channel"], 7);
      download.push_back(item.contains("end")
                             ? "end " + item["index"].dump()
                             : item["message"]["event"].get<std::string>() + " " + item["index"].dump());
    } else if (item["id"] == 2) {
      download.push_back("reply " + item["value"].dump());
    }
  }
  EXPECT_EQ(download, (std::vector<std::string>{"started 0", "finished 1", "end 2", R"(reply {"state":true})"}));
}

TEST_F(Dispatcher, CommandsWithoutARegisteredBodyAreNotFound) {
  test::Received received = test::run_app(
      states_, greet_only_bodies().table(),
      {[](fw::App& app, const std::shared_ptr<fw::Window>& main) {
         app.handle_page_message(main, nullptr, test::page_message(1, "udp_send", R"({"host":"h","port":1})"));
         app.handle_page_message(main, nullptr, test::page_message(2, "bundle_read_file", "{}"));
         app.handle_page_message(main, nullptr, test::page_message(3, "greet", R"({"name":"ü"})"));
       },
       [](const test::Received& r) { return r.reply_count() >= 3; }});
  EXPECT_EQ((*received.reply(1))["error"], "Command udp_send not found");
  EXPECT_EQ((*received.reply(2))["error"], "Command bundle_read_file not found");
  EXPECT_EQ((*received.reply(3))["value"], "Hello, ü! You've been greeted from the native side!");
}

// A rule that lets only calls greeting "crew" through, so one run shows both outcomes.
std::optional<std::string> crew_only(fw::App&, const fw::InvocationPtr& call) {
  if (call->args().value("name", "") == "crew") return std::nullopt;
  return "Only the crew may be greeted";
}
inline constexpr auto admitted_greet = velmora::declare_admitted<velmora::GreetArgs>(
    "greet", velmora::CommandMode::Task, &crew_only, velmora::fields::Text{"name"});

TEST_F(Dispatcher, AnAdmissionRuleRefusesBeforeAnyArgumentIsReadOrTheBodyRuns) {
  test::TestCommands bodies;
  std::atomic<int> runs{0};
  bodies.add(admitted_greet, [&](const velmora::GreetArgs& a) -> Reply {
    ++runs;
    return a.name;
  });
  test::Received received =
      test::run_app(states_, bodies.table(),
                    {[](fw::App& app, const std::shared_ptr<fw::Window>& main) {
                       app.handle_page_message(main, nullptr, test::page_message(1, "greet", R"({"name":"crew"})"));
                       app.handle_page_message(main, nullptr, test::page_message(2, "greet", R"({"name":"guest"})"));
                       app.handle_page_message(main, nullptr, test::page_message(3, "greet", "{}"));
                     },
                     [](const test::Received& r) { return r.reply_count() >= 3; }});
  EXPECT_EQ((*received.reply(1))["value"], "crew");
  EXPECT_EQ((*received.reply(2))["error"], "Only the crew may be greeted");
  EXPECT_EQ((*received.reply(3))["error"], "Only the crew may be greeted");
  EXPECT_EQ(runs, 1);
}

TEST_F(Dispatcher, ArgumentsThatAreNotAnObjectOrARawBodyAreRefusedPerKey) {
  // The page bridge always sends an object; other transports may hand over anything.
  struct Direct {
    const char* command;
    Json args;
    bool ok;
    const char* text;
  };
  const std::vector<Direct> calls = {
      {"greet", Json::array({1}), false,
       "invalid args `name` for command `greet`: command greet missing required key name"},
      {"greet", Json("crew"), false,
       "invalid args `name` for command `greet`: command greet missing required key name"},
      {"udp_send", Json::binary({1, 2, 3}), false,
       "invalid args `host` for command `udp_send`: command udp_send expected a value for key host but the IPC call "
       "used a bytes payload"},
      // Values built in C++ hold plain ints as signed numbers; they read like parsed ones.
      {"udp_stop_listening", Json{{"port", 29500}}, true, nullptr},
      {"udp_stop_listening", Json{{"port", -1}}, false,
       "invalid args `port` for command `udp_stop_listening`: expected an integer from 0 to 65535, found the integer "
       "-1"},
      {"write_export_file", Json{{"path", "/x"}, {"bytes", Json::array({0, 255})}}, true, nullptr},
      {"write_export_file", Json{{"path", "/x"}, {"bytes", Json::array({0, -255})}}, false,
       "invalid args `bytes` for command `write_export_file`: expected an array of integers from 0 to 255, found "
       "the integer -255 at index 1"},
      {"write_export_file", Json{{"path", "/x"}, {"bytes", Json::binary({7, 8})}}, true, nullptr},
      {"video_stop", Json::array({1}), true, nullptr},
      {"video_stop", Json::binary({1}), true, nullptr},
  };
  test::Received received = test::run_app(
      states_, echo_bodies(states_),
      {[&](fw::App& app, const std::shared_ptr<fw::Window>& main) {
         for (std::size_t i = 0; i < calls.size(); ++i)
           EXPECT_TRUE(velmora::app_invoke_handler(
               app, std::make_shared<fw::Invocation>(main, i + 1, calls[i].command, calls[i].args)));
       },
       [&](const test::Received& r) { return r.reply_count() >= calls.size(); }});
  for (std::size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    const Json* reply = received.reply(i + 1);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ((*reply)["ok"], calls[i].ok);
    if (!calls[i].ok) {
      EXPECT_EQ((*reply)["error"], calls[i].text);
    }
  }
}

TEST_F(Dispatcher, BodyFailuresRejectWithTheirOwnTextOnEveryThread) {
  test::TestCommands bodies;
  using namespace velmora;
  bodies.add(write_export_file, [](const WriteExportFileArgs&) -> Reply {
    throw fw::Error("Writing the export file failed: No space left on device (os error 28)");
  });
  bodies.add(bundle_read_file,
             [](const BundleReadFileArgs&) -> Reply { throw fw::Error("No such file or directory (os error 2)"); });
  bodies.add(bundle_copy_file, [](const BundleCopyFileArgs&) -> Reply { throw 42; });
  bodies.add(video_stop, [](const VideoStopArgs&) -> Reply { throw std::runtime_error("bad \xff byte"); });
  test::Received received = test::run_app(
      states_, bodies.table(),
      {[](fw::App& app, const std::shared_ptr<fw::Window>& main) {
         app.handle_page_message(main, nullptr,
                                 test::page_message(1, "write_export_file", R"({"path":"/x","bytes":[]})"));
         app.handle_page_message(main, nullptr, test::page_message(2, "bundle_read_file", R"({"path":"/x"})"));
         app.handle_page_message(main, nullptr,
                                 test::page_message(3, "bundle_copy_file", R"({"from":"/a","to":"/b"})"));
         app.handle_page_message(main, nullptr, test::page_message(4, "video_stop", "{}"));
       },
       [](const test::Received& r) { return r.reply_count() >= 4; }});
  const char* expected[] = {"Writing the export file failed: No space left on device (os error 28)",
                            "No such file or directory (os error 2)", "Command bundle_copy_file failed",
                            "bad \xef\xbf\xbd byte"};
  for (std::uint64_t id = 1; id <= 4; ++id) {
    const Json* reply = received.reply(id);
    ASSERT_NE(reply, nullptr) << id;
    EXPECT_EQ((*reply)["ok"], false);
    EXPECT_EQ((*reply)["error"], expected[id - 1]);
  }
}

/// A one-shot signal between a body and the test.
class Gate {
 public:
  void open() {
    std::scoped_lock lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  bool wait() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
};

TEST_F(Dispatcher, QuickCommandsAnswerInlineAndTasksOnAnotherThread) {
  test::TestCommands bodies;
  Gate release;
  std::atomic<bool> quick_on_loop{false}, task_on_loop{true};
  fw::App* running = nullptr;
  using namespace velmora;
  bodies.add(udp_send, [&](const UdpSendArgs&) -> Reply {
    quick_on_loop = running->loop().is_loop_thread();
    return nullptr;
  });
  bodies.add(bundle_copy_file, [&](const BundleCopyFileArgs&) -> Reply {
    task_on_loop = running->loop().is_loop_thread();
    release.wait();
    return nullptr;
  });
  bool quick_answered = false, task_answered = true;
  test::run_app(states_, bodies.table(),
                {[&](fw::App& app, const std::shared_ptr<fw::Window>& main) {
                   running = &app;
                   auto quick = std::make_shared<fw::Invocation>(main, 1, "udp_send",
                                                                 Json{{"host", "h"}, {"port", 1}, {"message", ""}});
                   auto task = std::make_shared<fw::Invocation>(main, 2, "bundle_copy_file",
                                                                Json{{"from", "/a"}, {"to", "/b"}});
                   velmora::app_invoke_handler(app, quick);
                   quick_answered = quick->answered();
                   velmora::app_invoke_handler(app, task);
                   task_answered = task->answered();
                   release.open();
                 },
                 [](const test::Received& r) { return r.reply_count() >= 2; }});
  EXPECT_TRUE(quick_answered);
  EXPECT_TRUE(quick_on_loop);
  EXPECT_FALSE(task_answered);
  EXPECT_FALSE(task_on_loop);
}

TEST_F(Dispatcher, TasksAnswerInTheOrderTheyEndAndAnArgumentErrorTouchesNoOtherCall) {
  auto bodies = greet_only_bodies();
  Gate copy_finished, release_read;
  using namespace velmora;
  bodies.add(bundle_read_file, [&](const BundleReadFileArgs&) -> Reply {
    release_read.wait();  // still in flight while the other calls come and go
    return Reply::bytes({1, 2});
  });
  bodies.add(bundle_copy_file, [&](const BundleCopyFileArgs& a) -> Reply {
    copy_finished.open();
    return Json{{"to", a.to}};
  });
  test::Received received = test::run_app(
      states_, bodies.table(),
      {[](fw::App& app, const std::shared_ptr<fw::Window>& main) {
         app.handle_page_message(main, nullptr, test::page_message(1, "bundle_read_file", R"({"path":"/slow"})"));
         app.handle_page_message(main, nullptr, test::page_message(2, "bundle_copy_file", R"({"to":"/b"})"));
         app.handle_page_message(main, nullptr,
                                 test::page_message(3, "bundle_copy_file", R"({"from":"/a","to":"/b"})"));
         app.handle_page_message(main, nullptr, test::page_message(4, "greet", R"({"name":"crew"})"));
       },
       [&](const test::Received& r) {
         // The slow read ends only once every other call has been answered.
         if (r.reply_count() == 3) release_read.open();
         return r.reply_count() >= 4;
       }});
  ASSERT_EQ(received.reply_count(), 4u);
  EXPECT_TRUE(copy_finished.wait());
  std::vector<std::uint64_t> order;
  for (const auto& item : received.items) order.push_back(item["id"]);
  EXPECT_EQ(order.back(), 1u) << "the call that ended last is answered last";
  EXPECT_EQ((*received.reply(1))["bytes"], Json::parse("[1,2]"));
  EXPECT_EQ((*received.reply(2))["error"],
            "invalid args `from` for command `bundle_copy_file`: command bundle_copy_file missing required key from");
  EXPECT_EQ((*received.reply(3))["value"], Json::parse(R"({"to":"/b"})"));
  EXPECT_EQ((*received.reply(4))["ok"], true);
}

TEST_F(Dispatcher, AnInstallThatRestartsNeverSettlesItsCall) {
  auto bodies = greet_only_bodies();
  Gate installed;
  bodies.add(velmora::updates_install_and_restart, [&](const velmora::UpdatesInstallAndRestartArgs&) -> Reply {
    installed.open();
    return Reply::none();
  });
  auto settle_time = std::chrono::steady_clock::time_point::max();
  test::Received received = test::run_app(
      states_, bodies.table(),
      {[](fw::App& app, const std::shared_ptr<fw::Window>& main) {
         app.handle_page_message(main, nullptr, test::page_message(1, "updates_install_and_restart", "{}"));
         app.handle_page_message(main, nullptr, test::page_message(2, "greet", R"({"name":"crew"})"));
       },
       [&](const test::Received& r) {
         // Give a wrongly sent answer time to arrive after the body returned.
         if (settle_time == std::chrono::steady_clock::time_point::max() && installed.wait())
           settle_time = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
         return std::chrono::steady_clock::now() > settle_time;
       }});
  EXPECT_EQ(received.reply(1), nullptr);
  ASSERT_NE(received.reply(2), nullptr);
}

// Stopping and finishing a recording wait for the encoder's own exit, so they run as tasks.
TEST(CommandTable, HoldsTheTwentySevenCommandsSevenOfThemQuick) {
  const auto table = velmora::make_program_commands();
  std::vector<std::string> quick;
  for (const auto& entry : table->all()) {
    if (entry.mode == velmora::CommandMode::Quick) quick.emplace_back(entry.name);
    EXPECT_EQ(table->find(entry.name), &entry) << entry.name;
  }
  EXPECT_EQ(table->all().size(), 27u);
  std::sort(quick.begin(), quick.end());
  EXPECT_EQ(quick, (std::vector<std::string>{"geolocation_service_host", "greet", "udp_send", "udp_start_listening",
                                             "udp_stop_listening", "video_grab_frame", "write_export_file"}));
}

TEST(CommandTable, RefusesTwoCommandsOfTheSameName) {
  auto body = [](const velmora::GreetArgs&) -> Reply { return nullptr; };
  EXPECT_THROW(velmora::CommandTable({velmora::greet.with(body), velmora::greet.with(body)}), fw::Error);
  EXPECT_EQ(velmora::CommandTable({velmora::greet.with(body)}).find("udp_send"), nullptr);
}

}  // namespace
