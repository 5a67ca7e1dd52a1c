#include "framework/gtk/page_view.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "framework/core/app.hpp"
#include "framework/core/util/error.hpp"
#include "framework/core/bridge/ipc_script.hpp"
#include "framework/core/bridge/link_clicks_script.hpp"
#include "framework/gtk/own_origin.hpp"

namespace fw {

namespace {

constexpr std::size_t kArgumentBatchMin = 32 * 1024;
constexpr char kReceiveBatch[] = "window.__VELMORA_IPC__ && window.__VELMORA_IPC__.__receive(batch);";

constexpr const char* kHandlerName = "velmora";
constexpr int kMaxReloadsAfterCrash = 3;

WebKitSettings* page_settings(bool devtools) {
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_javascript(settings, TRUE);
  webkit_settings_set_enable_webgl(settings, TRUE);
  webkit_settings_set_enable_developer_extras(settings, devtools);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, devtools);
  return settings;
}

WebKitUserContentManager* bridge_content() {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  std::string source = "window.__VELMORA_TRANSPORT__ = \"webkit\";\n";
  source += ipc_script();
  source += '\n';
  source += link_clicks_script();
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  return content;
}

void report_script_result(GObject* view, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (error) {
    std::fprintf(stderr, "Running the test script failed: %s\n", error->message);
    g_error_free(error);
  }
  if (value) g_object_unref(value);
}

}  // namespace

PageView::PageView(App& app, std::shared_ptr<Window> window, WebKitWebContext* context, bool devtools)
    : app_(app), window_(std::move(window)), content_(bridge_content()) {
  WebKitSettings* settings = page_settings(devtools);
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                       content_, "settings", settings, nullptr));
  g_object_unref(settings);
  g_object_ref_sink(view_);

  // Connected before registering, so no message can slip past the handler.
  g_signal_connect(content_, "script-message-received::velmora", G_CALLBACK(&PageView::on_script_message), this);
  webkit_user_content_manager_register_script_message_handler(content_, kHandlerName);

  g_signal_connect(view_, "decide-policy", G_CALLBACK(&PageView::on_decide_policy), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(&PageView::on_load_changed), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(&PageView::on_process_terminated), this);
  gtk_widget_add_events(GTK_WIDGET(view_), GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
  g_signal_connect(view_, "button-press-event", G_CALLBACK(&PageView::on_button), this);
  g_signal_connect(view_, "button-release-event", G_CALLBACK(&PageView::on_button), this);
}

PageView::~PageView() {
  detach();
  g_object_unref(view_);
  g_object_unref(content_);
}

void PageView::detach() {
  if (!attached_) return;
  attached_ = false;
  g_signal_handlers_disconnect_by_data(content_, this);
  g_signal_handlers_disconnect_by_data(view_, this);
  webkit_user_content_manager_unregister_script_message_handler(content_, kHandlerName);
  window_->disconnect(this);
}

void PageView::load(const std::string& url) { webkit_web_view_load_uri(view_, page_address(url).c_str()); }

void PageView::deliver(const std::string& batch) {
  // Large batches go as a string argument: the engine would otherwise lex the whole text as a
  // script literal before JSON.parse reads it again. Small ones stay a plain script, which costs
  // less per call than a function call with arguments. A GVariant string must be UTF-8.
  if (batch.size() >= kArgumentBatchMin && g_utf8_validate(batch.data(), static_cast<gssize>(batch.size()), nullptr)) {
    GVariantBuilder arguments;
    g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&arguments, "{sv}", "batch", g_variant_new_take_string(g_strndup(batch.data(), batch.size())));
    webkit_web_view_call_async_javascript_function(view_, kReceiveBatch, -1, g_variant_builder_end(&arguments), nullptr,
                                                   nullptr, nullptr, nullptr, nullptr);
    return;
  }
  // As a string for JSON.parse: the engine reads JSON text several times faster than it compiles
  // the same data as a script's object literal. JSON text holds no raw control characters, so
  // only backslashes and quotes need escaping.
  std::string script = "window.__VELMORA_IPC__&&window.__VELMORA_IPC__.__receive(\"";
  script.reserve(script.size() + batch.size() + batch.size() / 8 + 3);
  for (char c : batch) {
    if (c == '\\' || c == '"') script += '\\';
    script += c;
  }
  script += "\")";
  webkit_web_view_evaluate_javascript(view_, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

void PageView::stalled() {
  static constexpr char kLetGo[] = "window.__VELMORA_IPC__&&window.__VELMORA_IPC__.__receive('{\"closed\":true}')";
  webkit_web_view_evaluate_javascript(view_, kLetGo, -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void PageView::on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto* self = static_cast<PageView*>(data);
  // The label comes from this view, never from the message; and only our own pages may speak.
  const char* uri = webkit_web_view_get_uri(self->view_);
  if (!uri || !is_own_page(uri)) return;
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_string(value)) return;
  char* text = jsc_value_to_string(value);
  try {
    self->app_.handle_page_message(self->window_, self, text);
  } catch (const std::exception& e) {
    // Nothing may unwind through WebKit's C frames.
    std::fprintf(stderr, "Handling a page message failed: %s\n", e.what());
  }
  g_free(text);
}

void PageView::receive_frame(std::vector<std::uint8_t>&& frame) {
  const char* uri = webkit_web_view_get_uri(view_);
  if (!attached_ || !uri || !is_own_page(uri)) throw Error("Reading the page frame failed: the page is not the program's own");
  app_.handle_page_frame(window_, this, std::move(frame));
}

gboolean PageView::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                    gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri && navigation_allowed(uri)) {
    webkit_policy_decision_use(decision);
  } else {
    std::fprintf(stderr, "Navigating the window failed: %s is not one of the program's pages\n", uri ? uri : "");
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

void PageView::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* self = static_cast<PageView*>(data);
  if (event == WEBKIT_LOAD_COMMITTED) {
    // The old document is gone; the new one says hello itself when its bridge starts.
    self->window_->disconnect(self);
  } else if (event == WEBKIT_LOAD_FINISHED && !self->first_load_done_) {
    self->first_load_done_ = true;
    if (self->first_load_script_.empty()) return;
    // A script that ends in a promise has no result WebKit can hand back; only real errors count.
    const std::string script = self->first_load_script_ + "\n;undefined";
    webkit_web_view_evaluate_javascript(self->view_, script.c_str(), -1, nullptr, nullptr, nullptr,
                                        &report_script_result, nullptr);
  }
}

void PageView::on_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto* self = static_cast<PageView*>(data);
  self->window_->disconnect(self);
  // A page that keeps killing its process would otherwise reload for ever.
  const bool reload =
      reason != WEBKIT_WEB_PROCESS_TERMINATED_BY_API && self->reloads_after_crash_ < kMaxReloadsAfterCrash;
  std::fprintf(stderr, "Showing the page of window \"%s\" failed: its web process ended (reason %d)%s\n",
               self->window_->label().c_str(), static_cast<int>(reason), reload ? "; reloading" : "");
  if (!reload) return;
  ++self->reloads_after_crash_;
  // The reloaded page is a fresh one: the script given for the first load runs on it again.
  self->first_load_done_ = false;
  webkit_web_view_reload(self->view_);
}

gboolean PageView::on_button(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto* self = static_cast<PageView*>(data);
  if (event->button != GDK_BUTTON_PRIMARY) return FALSE;
  if (event->type == GDK_BUTTON_PRESS)
    self->held_press_ = PointerPress{event->button, event->x_root, event->y_root, event->time};
  else if (event->type == GDK_BUTTON_RELEASE)
    self->held_press_.reset();
  return FALSE;  // the page still sees every click
}

}  // namespace fw
