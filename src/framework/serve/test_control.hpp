#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "dialog_answer_queue.hpp"
#include "recorded_window_controls.hpp"

namespace fw {

class App;

/// Where the loopback server's test endpoints live; they exist only with --test-control.
inline constexpr std::string_view kTestControlPrefix = "/__velmora/test-control/";

/// The test endpoints, reached after the same admission as the pages (token or cookie, own Host
/// and Origin), each acting only on the label whose port it was reached on. `<name>` is the path
/// after the prefix:
///   POST dialog           body: a JSON array of answers for this label's dialogs, queued in
///                         order (null: the user cancels)
///   GET  dialog           {"shown": [this label's requests, oldest first], "open": n, "queued": n}
///   POST close?label=L    the system's close of window L (this label only; L may be left out);
///                         {"closed": false} while its page intercepts close requests (it got
///                         "close-requested" instead)
///   GET  window?label=L   what the page asked of window L (this label only): {maximized,
///                         minimized, dragStarts, title, theme, width, height}
/// Built only into the test host: the program has no factory for it (install_test_control).
class TestControl {
 public:
  struct Reply {
    unsigned status = 200;
    std::string content_type = "application/json";
    std::string body;
  };
  using ControlsOf = std::function<RecordedWindowControls*(std::string_view label)>;

  TestControl(App& app, ControlsOf controls_of);
  // Virtual so the backend reaches the test code only through the object the factory made.
  virtual ~TestControl();

  /// The dialog queue of one window label.
  DialogAnswerQueue& dialogs(const std::string& label) { return dialogs_[label]; }
  void cancel_all_dialogs() {
    for (auto& [label, queue] : dialogs_) queue.cancel_all();
  }
  /// `port_label`: the label whose port the request came in on.
  virtual Reply handle(std::string_view method, std::string_view name, std::string_view port_label,
                       std::optional<std::string_view> label, std::string_view body);

 private:
  Reply push_answers(std::string_view port_label, std::string_view body);
  Reply dialog_state(std::string_view port_label);
  Reply close(std::optional<std::string_view> label);
  Reply window_state(std::optional<std::string_view> label) const;

  App& app_;
  ControlsOf controls_of_;
  std::map<std::string, DialogAnswerQueue> dialogs_;
};

using TestControlFactory = std::unique_ptr<TestControl> (*)(App& app, TestControl::ControlsOf controls_of);
/// The test host installs the factory before its backend starts; the program never does, and
/// refuses --test-control.
void install_test_control(TestControlFactory factory);
TestControlFactory installed_test_control();

}  // namespace fw
