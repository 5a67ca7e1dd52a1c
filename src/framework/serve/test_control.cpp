/*
 * Turns test requests into actions on one window label and reports the result as JSON. handle
 * first narrows the request to the label of the port it came in on, then picks the action by name
 * and method. Dialog answers land in a queue per label, the same one the backend shows its dialogs
 * through, while window state and closing go through controls looked up afresh on each call.
 * Linking this object in is enough to offer the feature, because a static initializer installs the
 * factory.
 */
#include "test_control.hpp"

#include "framework/core/app.hpp"

namespace fw {

namespace {

TestControl::Reply text_reply(unsigned status, std::string text) {
  return {status, "text/plain; charset=utf-8", std::move(text)};
}

TestControl::Reply json_reply(const Json& value) { return {200, "application/json", value.dump()}; }

// A theme that was not set becomes JSON null, so a test can tell it from an explicit "light".
Json theme_json(const std::optional<WindowTheme>& theme) {
  if (!theme) return nullptr;
  return *theme == WindowTheme::Dark ? "dark" : "light";
}

std::unique_ptr<TestControl> make_test_control(App& app, TestControl::ControlsOf controls_of) {
  return std::make_unique<TestControl>(app, std::move(controls_of));
}

// Linked as an object into the test host only, so this runs there and nowhere else.
[[maybe_unused]] const bool installed = (install_test_control(&make_test_control), true);

}  // namespace

// app_ is a plain reference, so the App has to outlive this object.
TestControl::TestControl(App& app, ControlsOf controls_of) : app_(app), controls_of_(std::move(controls_of)) {}

TestControl::~TestControl() = default;

TestControl::Reply TestControl::handle(std::string_view method, std::string_view name, std::string_view port_label,
                                       std::optional<std::string_view> label, std::string_view body) {
  const bool post = method == "POST", get = method == "GET";
  // A page's port drives its own window only: another label is as good as none.
  if (label && *label != port_label) label = std::nullopt;
  // The dialog actions take the port's label and ignore the label parameter altogether.
  if (name == "dialog" && post) return push_answers(port_label, body);
  if (name == "dialog" && get) return dialog_state(port_label);
  // For label=settings on main's port the label is already dropped, so the answer is the same 404
  // as for a window that is not open.
  if (name == "close" && post) return close(label);
  if (name == "window" && get) return window_state(label);
  // A known name reaches this point only with the wrong method: DELETE window gives 405, while an
  // unknown name falls through to 404.
  if (name == "dialog" || name == "close" || name == "window")
    return text_reply(405, "Method not allowed: the test control " + std::string(name) + " does not take " +
                               std::string(method) + ".\n");
  return text_reply(404, "Not found: no test control named " + std::string(name) + ".\n");
}

TestControl::Reply TestControl::push_answers(std::string_view port_label, std::string_view body) {
  // With exceptions off, malformed text yields a discarded value that is not an array, so it
  // shares the 400 below with valid JSON of another type.
  Json answers = Json::parse(body, nullptr, false);
  if (!answers.is_array()) return text_reply(400, "Bad request: the body must be a JSON array of answers.\n");
  DialogAnswerQueue& queue = dialogs(std::string(port_label));
  // Reached only once the whole body has parsed, so a bad body leaves the queue untouched.
  // "[null]" queues one cancellation, and "[]" queues nothing and just reports the state.
  for (auto& answer : answers) queue.push(std::move(answer));
  return dialog_state(port_label);
}

TestControl::Reply TestControl::dialog_state(std::string_view port_label) {
  // dialogs creates the queue on first use, so a label that has shown no dialog gets an ordinary
  // answer, not an error.
  const DialogAnswerQueue& queue = dialogs(std::string(port_label));
  return json_reply({{"shown", queue.shown()}, {"open", queue.open_count()}, {"queued", queue.queued_count()}});
}

TestControl::Reply TestControl::close(std::optional<std::string_view> label) {
  auto window = label ? app_.window(std::string(*label)) : nullptr;
  RecordedWindowControls* controls = label ? controls_of_(*label) : nullptr;
  if (!window || !controls) return text_reply(404, "Not found: no open window has that label.\n");
  // True means the page has taken over the close request; the window stays open and the controls
  // are left alone.
  if (window->hand_close_to_page()) return json_reply({{"closed", false}});
  // The backend's close callback only posts the closing to the loop, so the answer below can go
  // out while the window still exists.
  controls->close();
  return json_reply({{"closed", true}});
}

TestControl::Reply TestControl::window_state(std::optional<std::string_view> label) const {
  RecordedWindowControls* controls = label ? controls_of_(*label) : nullptr;
  if (!controls) return text_reply(404, "Not found: no open window has that label.\n");
  // A reference into the live controls, not a copy; it is turned into JSON before this call
  // returns.
  const RecordedWindowState& state = controls->state();
  return json_reply({{"maximized", state.maximized},
                     {"minimized", state.minimized},
                     {"dragStarts", state.drag_starts},
                     {"title", state.title},
                     {"theme", theme_json(state.theme)},
                     {"width", state.width},
                     {"height", state.height}});
}

}  // namespace fw
