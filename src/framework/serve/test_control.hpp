#pragma once
#include <functional>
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
/// and Origin). `<name>` is the path after the prefix:
///   POST dialog           body: a JSON array of answers, queued in order (null: the user cancels)
///   GET  dialog           {"shown": [every request, oldest first], "open": n, "queued": n}
///   POST close?label=L    the system's close of window L; {"closed": false} while its page
///                         intercepts close requests (it got "close-requested" instead)
///   GET  window?label=L   what the page asked of window L: {maximized, minimized, dragStarts,
///                         title, theme, width, height}
class TestControl {
 public:
  struct Reply {
    unsigned status = 200;
    std::string content_type = "application/json";
    std::string body;
  };
  using ControlsOf = std::function<RecordedWindowControls*(std::string_view label)>;

  TestControl(App& app, ControlsOf controls_of);

  DialogAnswerQueue& dialogs() { return dialogs_; }
  Reply handle(std::string_view method, std::string_view name, std::optional<std::string_view> label,
               std::string_view body);

 private:
  Reply push_answers(std::string_view body);
  Reply dialog_state() const;
  Reply close(std::optional<std::string_view> label);
  Reply window_state(std::optional<std::string_view> label) const;

  App& app_;
  ControlsOf controls_of_;
  DialogAnswerQueue dialogs_;
};

}  // namespace fw
