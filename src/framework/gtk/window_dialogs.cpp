/*
 * Puts up file choosers and message boxes over one parent window and hands each caller a JSON
 * answer. show() builds the GTK object from the request, keeps it in the open_ list and returns at
 * once; the response signal later leads to finish(), which drops the entry and calls the stored
 * callback. The list entry owns its GTK object, so destroying the entry takes the dialog off the
 * screen. Dialogs still listed when the WindowDialogs object goes away are closed the same way.
 */
#include "framework/gtk/window_dialogs.hpp"

#include <filesystem>
#include <system_error>

#include "framework/core/util/callback_guard.hpp"
#include "framework/gtk/file_filter_pattern.hpp"

namespace fw {

// One dialog on screen with what is needed to answer it. Either chooser or message is set, by the
// request's kind. The signal handlers hold a raw pointer to this object, so its address must stay
// fixed while the dialog is open.
struct WindowDialogs::Open {
  WindowDialogs* owner = nullptr;
  DialogRequest request;
  std::function<void(Json)> done;
  GtkFileChooserNative* chooser = nullptr;  // one reference
  GtkWidget* message = nullptr;

  // Disconnecting comes first, so no handler runs with a pointer to an object that is going away.
  // Destroying a native dialog does not drop the caller's reference, hence the separate unref; a
  // message dialog is a toplevel that GTK itself holds.
  ~Open() {
    if (chooser) {
      g_signal_handlers_disconnect_by_data(chooser, this);
      gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(chooser));
      g_object_unref(chooser);
    }
    if (message) {
      g_signal_handlers_disconnect_by_data(message, this);
      gtk_widget_destroy(message);
    }
  }
};

namespace {

// Takes ownership of text and frees it; null becomes an empty string, which chosen() turns into a
// null answer.
std::string take_path(gchar* text) {
  std::string path = text ? text : "";
  g_free(text);
  return path;
}

Json chosen(GtkFileChooser* chooser, const DialogRequest& request) {
  if (request.kind == DialogKind::Open && request.multiple) {
    Json paths = Json::array();
    GSList* names = gtk_file_chooser_get_filenames(chooser);
    // take_path frees each name, which leaves only the list nodes for g_slist_free.
    for (GSList* item = names; item; item = item->next) paths.push_back(take_path(static_cast<gchar*>(item->data)));
    g_slist_free(names);
    return paths.empty() ? Json(nullptr) : paths;
  }
  std::string path = take_path(gtk_file_chooser_get_filename(chooser));
  return path.empty() ? Json(nullptr) : Json(path);
}

void add_filters(GtkFileChooser* chooser, const std::vector<DialogFilter>& filters) {
  for (const auto& entry : filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, entry.name.c_str());
    for (const auto& extension : entry.extensions)
      gtk_file_filter_add_pattern(filter, file_filter_pattern(extension).c_str());
    gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
  }
}

// The error_code overload makes a path that cannot be examined count as no folder instead of
// throwing.
bool is_folder(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

// Starts where the page suggests: a folder opens as the current folder; a file is selected
// (open) or named in its folder (save), its folder used only when it exists.
void apply_default_path(GtkFileChooser* chooser, const DialogRequest& request) {
  if (!request.default_path) return;
  const std::filesystem::path path(*request.default_path);
  if (path.is_absolute() && is_folder(path)) {
    gtk_file_chooser_set_current_folder(chooser, path.c_str());
    return;
  }
  const auto folder = path.parent_path();
  const bool folder_exists = path.is_absolute() && is_folder(folder);
  // Saving to "/data/out/a.txt" opens "/data/out" if it exists and fills in "a.txt"; with a
  // missing folder or a relative path only the name is used.
  if (request.kind == DialogKind::Save) {
    if (folder_exists) gtk_file_chooser_set_current_folder(chooser, folder.c_str());
    if (!path.filename().empty()) gtk_file_chooser_set_current_name(chooser, path.filename().c_str());
  } else if (folder_exists) {
    std::error_code error;
    if (std::filesystem::exists(path, error))
      gtk_file_chooser_set_filename(chooser, path.c_str());
    else
      gtk_file_chooser_set_current_folder(chooser, folder.c_str());
  }
}

GtkFileChooserAction chooser_action(const DialogRequest& request) {
  if (request.kind == DialogKind::Save) return GTK_FILE_CHOOSER_ACTION_SAVE;
  return request.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
}

const char* default_title(const DialogRequest& request) {
  if (request.kind == DialogKind::Save) return "Save";
  return request.directory ? "Choose a folder" : "Open";
}

GtkMessageType message_type(MessageLevel level) {
  switch (level) {
    case MessageLevel::Warning:
      return GTK_MESSAGE_WARNING;
    case MessageLevel::Error:
      return GTK_MESSAGE_ERROR;
    case MessageLevel::Info:
      break;
  }
  return GTK_MESSAGE_INFO;
}

}  // namespace

WindowDialogs::WindowDialogs(GtkWindow* parent) : parent_(parent) {}

WindowDialogs::~WindowDialogs() {
  // The list is moved out first, so nothing a callback does can alter the list being walked.
  auto open = std::move(open_);
  for (auto& dialog : open) {
    auto done = std::move(dialog->done);
    dialog.reset();
    if (done) done(nullptr);
  }
}

// A dialog that is no longer listed is ignored. The entry leaves the list and its callback is
// moved out before the dialog is destroyed; the callback runs last, when the loop no longer needs
// the list, so it is free to change it.
void WindowDialogs::finish(Open* dialog, Json answer) {
  for (auto it = open_.begin(); it != open_.end(); ++it) {
    if (it->get() != dialog) continue;
    std::unique_ptr<Open> closing = std::move(*it);
    open_.erase(it);
    auto done = std::move(closing->done);
    // Destroyed inside its own response signal, which GTK allows for both kinds of dialog.
    closing.reset();
    done(std::move(answer));
    return;
  }
}

void WindowDialogs::show(const DialogRequest& request, std::function<void(Json)> done) {
  auto dialog = std::make_unique<Open>();
  dialog->owner = this;
  dialog->request = request;
  dialog->done = std::move(done);
  Open* raw = dialog.get();

  if (request.kind == DialogKind::Message) {
    // Passing the text through "%s" keeps a percent sign, as in "50% done", from being read as a
    // format.
    GtkWidget* widget =
        gtk_message_dialog_new(parent_, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                               message_type(request.level), GTK_BUTTONS_NONE, "%s", request.message.c_str());
    if (request.title) gtk_window_set_title(GTK_WINDOW(widget), request.title->c_str());
    if (request.cancel_label)
      gtk_dialog_add_button(GTK_DIALOG(widget), request.cancel_label->c_str(), GTK_RESPONSE_CANCEL);
    gtk_dialog_add_button(GTK_DIALOG(widget), request.ok_label.value_or("OK").c_str(), GTK_RESPONSE_OK);
    gtk_dialog_set_default_response(GTK_DIALOG(widget), GTK_RESPONSE_OK);
    raw->message = widget;
    auto on_response = +[](GtkDialog*, gint response, gpointer data) {
      auto* open = static_cast<Open*>(data);
      // Escape and closing the dialog bring other response codes than OK and so answer false.
      // finish() deletes open, so nothing may use it afterwards.
      guard_callback("Handling a dialog answer", [&] { open->owner->finish(open, response == GTK_RESPONSE_OK); });
    };
    g_signal_connect(widget, "response", G_CALLBACK(on_response), raw);
    // Listed before it is shown, because finish() looks the dialog up in this list.
    open_.push_back(std::move(dialog));
    gtk_widget_show(widget);
    return;
  }

  const bool save = request.kind == DialogKind::Save;
  GtkFileChooserNative* chooser =
      gtk_file_chooser_native_new(request.title ? request.title->c_str() : default_title(request), parent_,
                                  chooser_action(request), save ? "_Save" : "_Open", "_Cancel");
  GtkFileChooser* as_chooser = GTK_FILE_CHOOSER(chooser);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  gtk_file_chooser_set_local_only(as_chooser, TRUE);
  gtk_file_chooser_set_select_multiple(as_chooser, request.kind == DialogKind::Open && request.multiple);
  if (save) gtk_file_chooser_set_do_overwrite_confirmation(as_chooser, TRUE);
  add_filters(as_chooser, request.filters);
  apply_default_path(as_chooser, request);
  raw->chooser = chooser;
  auto on_response = +[](GtkNativeDialog* native, gint response, gpointer data) {
    auto* open = static_cast<Open*>(data);
    Json answer = nullptr;
    // A choice that cannot be read still answers the call, as a cancel.
    guard_callback("Reading the chosen paths", [&] {
      if (response == GTK_RESPONSE_ACCEPT) answer = chosen(GTK_FILE_CHOOSER(native), open->request);
    });
    guard_callback("Handling a dialog answer", [&] { open->owner->finish(open, std::move(answer)); });
  };
  g_signal_connect(chooser, "response", G_CALLBACK(on_response), raw);
  open_.push_back(std::move(dialog));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

}  // namespace fw
