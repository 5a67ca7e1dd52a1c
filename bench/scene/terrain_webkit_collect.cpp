// A WebKitGTK web-process extension for the terrain memory bench: gives each page a
// window.benchCollect() that runs a full, synchronous JavaScript garbage collection, so the
// web process's RSS can be read without garbage the page no longer holds (WebKitGTK's UI-side
// API has no collection on demand, and the page has no gc()).
#include <JavaScriptCore/JavaScript.h>
#include <webkit2/webkit-web-extension.h>

// Exported by JavaScriptCore for its own tools; not in its public headers.
extern "C" void JSSynchronousGarbageCollectForDebugging(JSContextRef);

namespace {

void collect(gpointer frame) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  JSSynchronousGarbageCollectForDebugging(webkit_frame_get_javascript_global_context(WEBKIT_FRAME(frame)));
  G_GNUC_END_IGNORE_DEPRECATIONS
}

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage*, WebKitFrame* frame, gpointer) {
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  JSCValue* fn = jsc_value_new_function(context, "benchCollect", G_CALLBACK(collect), frame, nullptr, G_TYPE_NONE, 0);
  jsc_context_set_value(context, "benchCollect", fn);
  g_object_unref(fn);
  g_object_unref(context);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension*) {
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(on_window_object_cleared), nullptr);
}
