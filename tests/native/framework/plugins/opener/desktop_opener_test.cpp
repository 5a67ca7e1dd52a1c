/*
 * Runs the desktop opener against real GIO launches and a real message bus, both confined to the
 * test. TestDesktop registers scripts as applications and reads back what they logged;
 * TestSessionBus supplies a private bus, with or without a file manager. The opener answers
 * through a callback, so finish() turns the main context until that arrives. Launched scripts are
 * separate processes that may still be running then, which is why the tests poll the log with
 * started().
 */
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "framework/plugins/opener/system_opener.hpp"
#include "support/temp_home.hpp"

namespace {

using namespace std::chrono_literals;

/// A desktop of its own in a temporary home: two applications registered for addresses and
/// folders, each a script that writes what it was started with to a log, so GIO's real launch
/// path runs without touching the machine's own handlers.
class TestDesktop {
 public:
  TestDesktop() {
    // GIO finds desktop entries in the applications folder of a data directory, and the default
    // choices in mimeapps.list of the configuration directory.
    const auto apps = home_.data() / "applications";
    std::filesystem::create_directories(apps);
    std::filesystem::create_directories(home_.root() / "config");
    // The desktop entries name this script as their program, so it needs the execute bit set
    // below. It appends one line per launch, the role and then the target, as in "files
    // /some/folder".
    const auto script = home_.root() / "log-start.sh";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s %s\\n' \"$1\" \"$2\" >> '" << log_.string() << "'\n";
    ::chmod(script.c_str(), 0755);
    write_app(apps / "velmora-test-browser.desktop", script, "browser",
              "x-scheme-handler/https;x-scheme-handler/mailto;");
    write_app(apps / "velmora-test-files.desktop", script, "files", "inode/directory;");
    // Names the default application for each type. The tel scheme is left out, and the test of an
    // address without a handler relies on that.
    std::ofstream(home_.root() / "config" / "mimeapps.list") << "[Default Applications]\n"
                                                             << "x-scheme-handler/https=velmora-test-browser.desktop\n"
                                                             << "x-scheme-handler/mailto=velmora-test-browser.desktop\n"
                                                             << "inode/directory=velmora-test-files.desktop\n";
  }

  const test::TempHome& home() const { return home_; }

  /// Waits until the handlers logged `count` lines; gives back what they logged.
  std::vector<std::string> started(std::size_t count) const {
    std::vector<std::string> lines;
    // Gives up after ten seconds and returns what is there, leaving the caller's comparison to
    // fail. With a count of 0 it reads the log once and returns without waiting.
    for (auto until = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < until;) {
      // The file is read from its start on every pass. Without this, a single line seen on two
      // passes would count as two.
      lines.clear();
      std::ifstream in(log_);
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      if (lines.size() >= count) break;
      std::this_thread::sleep_for(20ms);
    }
    return lines;
  }

 private:
  static void write_app(const std::filesystem::path& file, const std::filesystem::path& script, const char* role,
                        const char* types) {
    // The role reaches the script as its first argument, and %u is replaced by the one address or
    // folder being opened, which becomes the second.
    std::ofstream(file) << "[Desktop Entry]\nType=Application\nName=" << role << "\nExec=" << script.string() << " "
                        << role << " %u\nMimeType=" << types << "\nNoDisplay=true\n";
  }

  // Must stay ahead of log_, whose initializer asks it for the root; members are initialized in
  // the order they are declared.
  test::TempHome home_;
  std::filesystem::path log_ = home_.root() / "started.log";
};

/// Runs the calling thread's main context until the opener answers.
std::optional<std::string> finish(const std::function<void(fw::SystemOpener::Done)>& start) {
  bool done = false;
  std::optional<std::string> error;
  // The callback writes to this function's locals, and done is set last, once the result is
  // stored.
  start([&](std::optional<std::string> result) {
    error = std::move(result);
    done = true;
  });
  // Each pass handles what is pending without blocking and sleeps a millisecond only if there was
  // nothing to do. That keeps the time limit in force even when no event ever comes.
  for (auto until = std::chrono::steady_clock::now() + 20s; !done && std::chrono::steady_clock::now() < until;)
    g_main_context_iteration(nullptr, FALSE) || (std::this_thread::sleep_for(1ms), true);
  // After a timeout the returned value is empty, just as for a success, so the failure has to be
  // recorded here.
  EXPECT_TRUE(done) << "the opener never answered";
  return error;
}

/// A session bus of the test's own; optionally a file manager on it that keeps what it was asked
/// to show.
class TestSessionBus {
 public:
  explicit TestSessionBus(bool with_file_manager) : bus_(g_test_dbus_new(G_TEST_DBUS_NONE)) {
    // Starts a bus daemon and puts its address into DBUS_SESSION_BUS_ADDRESS, so code that asks
    // for the session bus from now on gets this one.
    g_test_dbus_up(bus_);
    if (!with_file_manager) return;
    GError* error = nullptr;
    // The file manager has a connection of its own, apart from the process's shared session
    // connection. The message bus flag makes it register with the daemon, without which it could
    // not own a name.
    service_ =
        g_dbus_connection_new_for_address_sync(g_test_dbus_get_bus_address(bus_),
                                               GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                    G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                               nullptr, nullptr, &error);
    // A constructor cannot use ASSERT, so the failure is noted here and the check below leaves
    // early.
    EXPECT_NE(service_, nullptr) << (error ? error->message : "");
    g_clear_error(&error);
    if (!service_) return;
    static const char* kInterface =
        "<node><interface name='org.freedesktop.FileManager1'><method name='ShowItems'>"
        "<arg type='as' name='uris' direction='in'/><arg type='s' name='startup_id' direction='in'/>"
        "</method></interface></node>";
    GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kInterface, nullptr);
    static const GDBusInterfaceVTable vtable = {&TestSessionBus::on_call, nullptr, nullptr, {}};
    // Calls to the object are delivered in the main context current at registration, so on_call
    // runs while finish() turns that context. The object is registered before the name is
    // requested, so whoever finds the name also finds the object.
    g_dbus_connection_register_object(service_, "/org/freedesktop/FileManager1", info->interfaces[0], &vtable, this,
                                      nullptr, nullptr);
    // The registration holds its own reference to the interface description, so this one can go.
    g_dbus_node_info_unref(info);
    GVariant* reply =
        g_dbus_connection_call_sync(service_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                    "RequestName", g_variant_new("(su)", "org.freedesktop.FileManager1", 0u), nullptr,
                                    G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    EXPECT_NE(reply, nullptr) << (error ? error->message : "");
    g_clear_error(&error);
    if (reply) g_variant_unref(reply);
  }

  ~TestSessionBus() {
    // Null when no file manager was asked for or its connection failed. It is closed while the
    // daemon is still running.
    if (service_) {
      g_dbus_connection_close_sync(service_, nullptr, nullptr);
      g_object_unref(service_);
    }
    // This waits for the process's shared session connection to be released, so whatever holds
    // that connection should be gone first. The tests declare the opener after the bus, which
    // destroys it earlier.
    g_test_dbus_down(bus_);
    g_object_unref(bus_);
  }

  const std::vector<std::string>& shown() const { return shown_; }

 private:
  static void on_call(GDBusConnection*, const char*, const char*, const char*, const char* method, GVariant* parameters,
                      GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<TestSessionBus*>(data);
    GVariantIter* uris = nullptr;
    const char* startup = nullptr;
    // "as" hands over a new iterator that must be freed below, while "&s" only borrows the string
    // from the message.
    g_variant_get(parameters, "(as&s)", &uris, &startup);
    // The borrowed text lives no longer than the message, so it is copied into shown_.
    for (const char* uri = nullptr; g_variant_iter_next(uris, "&s", &uri);) self->shown_.push_back(uri);
    g_variant_iter_free(uris);
    // ShowItems returns nothing, but the caller still waits for this empty reply.
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }

  GTestDBus* bus_;
  GDBusConnection* service_ = nullptr;
  std::vector<std::string> shown_;
};

// Escapes the path as GIO does: a file named "dive 1.mp4" ends in "dive%201.mp4". The text is
// copied before GIO's buffer is freed.
std::string uri_of(const std::filesystem::path& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  char* uri = g_file_get_uri(file);
  std::string text = uri;
  g_free(uri);
  g_object_unref(file);
  return text;
}

TEST(DesktopOpener, HandsAnAddressToTheDefaultApplicationOfItsScheme) {
  TestDesktop desktop;
  auto opener = fw::make_desktop_opener();
  // Holds a space, an "&" and a letter outside ASCII, all of which must reach the application
  // unchanged.
  const std::string url = "https://www.gebco.net/data products/?q=a&b=ü#top";
  EXPECT_EQ(finish([&](auto done) { opener->open_url(url, std::move(done)); }), std::nullopt);
  EXPECT_EQ(finish([&](auto done) { opener->open_url("mailto:ops@example.com", std::move(done)); }), std::nullopt);
  // Each launch is a process of its own; the second can write its line first.
  auto started = desktop.started(2);
  std::sort(started.begin(), started.end());
  EXPECT_EQ(started, (std::vector<std::string>{"browser " + url, "browser mailto:ops@example.com"}));
}

TEST(DesktopOpener, AnAddressWithoutAHandlerFailsWithTheSystemsReason) {
  TestDesktop desktop;
  auto opener = fw::make_desktop_opener();
  // No application of the test desktop takes this scheme.
  const auto error = finish([&](auto done) { opener->open_url("tel:+33123456789", std::move(done)); });
  ASSERT_TRUE(error.has_value());
  // Compares the beginning only, because the reason after it is the system's own wording.
  EXPECT_EQ(error->rfind("Opening tel:+33123456789 failed: ", 0), 0u) << *error;
}

TEST(DesktopOpener, ShowsItemsThroughTheFileManagersBusInterface) {
  TestDesktop desktop;
  TestSessionBus bus(true);
  // The space in the name makes the address differ from the path, so the comparison also covers
  // the escaping.
  const auto item = desktop.home().root() / "exports" / "dive 1.mp4";
  std::filesystem::create_directories(item.parent_path());
  std::ofstream(item) << "x";
  auto opener = fw::make_desktop_opener();
  EXPECT_EQ(finish([&](auto done) { opener->reveal_items({item}, std::move(done)); }), std::nullopt);
  // on_call ran on this same thread inside finish(), so the list can be read at once.
  EXPECT_EQ(bus.shown(), std::vector<std::string>{uri_of(item)});
  // Gives a folder launched by mistake time to reach the log before the single look at it.
  std::this_thread::sleep_for(200ms);
  EXPECT_TRUE(desktop.started(0).empty()) << "the folder opened as well";
}

TEST(DesktopOpener, WithoutAFileManagerOnTheBusOpensEachItemsFolder) {
  TestDesktop desktop;
  TestSessionBus bus(false);
  const auto first = desktop.home().root() / "a" / "one.pdf";
  const auto second = desktop.home().root() / "b" / "two.pdf";
  // Shares its folder with the first item, so three items must lead to two launches, one for a and
  // one for b.
  const auto beside = desktop.home().root() / "a" / "three.pdf";
  for (const auto& path : {first, second, beside}) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "x";
  }
  auto opener = fw::make_desktop_opener();
  EXPECT_EQ(finish([&](auto done) { opener->reveal_items({first, second, beside}, std::move(done)); }), std::nullopt);
  // GIO hands a local folder to its application as a path; each launch is a process of its own,
  // so their lines can come in either order.
  auto started = desktop.started(2);
  std::sort(started.begin(), started.end());
  EXPECT_EQ(started, (std::vector<std::string>{"files " + first.parent_path().string(),
                                               "files " + second.parent_path().string()}));
}

TEST(DesktopOpener, WithoutASessionBusOpensTheFolderToo) {
  // The address set next names a socket that was never created, so connecting to the session bus
  // fails outright, unlike a bus that merely lacks a file manager.
  TestDesktop desktop;
  ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (desktop.home().root() / "no-bus").string()).c_str(), 1);
  const auto item = desktop.home().root() / "survey.tif";
  std::ofstream(item) << "x";
  auto opener = fw::make_desktop_opener();
  EXPECT_EQ(finish([&](auto done) { opener->reveal_items({item}, std::move(done)); }), std::nullopt);
  EXPECT_EQ(desktop.started(1), std::vector<std::string>{"files " + desktop.home().root().string()});
}

// Neither a file manager nor a folder application: the launch error is reported once and freed
// once (it used to be freed twice and kill the process).
TEST(DesktopOpener, WithNothingToShowTheFolderFailsWithTheSystemsReason) {
  // A bare home without the test desktop, so no folder application is registered in it.
  test::TempHome home;
  const char* old_dirs = std::getenv("XDG_DATA_DIRS");
  // Copied now, because changing the variable may invalidate the text getenv pointed to. Later
  // old_dirs only tells whether the variable was set at all.
  const std::string saved = old_dirs ? old_dirs : "";
  // Hides the applications installed on the machine, which could otherwise open the folder.
  test::TempHome::set("XDG_DATA_DIRS", home.root() / "no-system-data");
  TestSessionBus bus(false);
  const auto item = home.root() / "dive.mp4";
  std::ofstream(item) << "x";
  auto opener = fw::make_desktop_opener();
  // The same opener is used throughout, so anything a failed call leaves behind meets the next
  // one.
  for (int round = 0; round < 3; ++round) {
    const auto error = finish([&](auto done) { opener->reveal_items({item}, std::move(done)); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->rfind("Revealing " + item.string() + " failed: ", 0), 0u) << *error;
  }
  if (old_dirs) ::setenv("XDG_DATA_DIRS", saved.c_str(), 1);
  else ::unsetenv("XDG_DATA_DIRS");
}

}  // namespace
