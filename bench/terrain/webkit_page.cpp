// Opens one address in a WebKitGTK view and prints every message the page
// posts to window.webkit.messageHandlers.bench; quits after the one that
// starts with "end". Built and run by webkit_ceiling.mjs. A second argument names a folder of
// web-process extensions to load.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>

namespace {

void on_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  char* text = jsc_value_to_string(value);
  std::printf("%s\n", text);
  std::fflush(stdout);
  if (std::strncmp(text, "end", 3) == 0) gtk_main_quit();
  g_free(text);
}

gboolean on_crash(WebKitWebView*, gpointer) {
  std::printf("end: the web process crashed\n");
  std::fflush(stdout);
  gtk_main_quit();
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  gtk_init(&argc, &argv);
  if (argc > 2) webkit_web_context_set_web_extensions_directory(webkit_web_context_get_default(), argv[2]);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-received::bench", G_CALLBACK(on_message), nullptr);
  webkit_user_content_manager_register_script_message_handler(content, "bench");
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content, nullptr));
  g_signal_connect(view, "web-process-crashed", G_CALLBACK(on_crash), nullptr);
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
