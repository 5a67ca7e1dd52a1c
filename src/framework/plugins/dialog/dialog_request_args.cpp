/*
 * Turns the JSON arguments of a dialog call into a DialogRequest and refuses a value of the wrong
 * type with an error naming its key. read_dialog_request() reads just the options that belong to
 * the dialog's kind, so a stray one, such as multiple on a save, is ignored without being checked.
 * The small reader class does the type checks and gives an option that was not set its default or
 * an empty optional.
 */
#include "framework/plugins/dialog/dialog_request_args.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/bridge/arg_reader.hpp"

namespace fw {

namespace {

// The dialog options as the page's wrappers send them, with their own refusal texts.
class ArgsReader {
 public:
  ArgsReader(DialogKind kind, const Json& args) : args_(args, dialog_kind_name(kind)) {}

  [[noreturn]] void refuse(const char* key, const std::string& reason) const { args_.refuse(key, reason); }

  // Absent and null are the same to the page's wrappers: an option it did not set.
  const Json* find(const char* key) const { return args_.given(key); }

  std::optional<std::string> text(const char* key) const {
    const Json* value = find(key);
    if (!value) return std::nullopt;
    if (!value->is_string()) refuse(key, "expected a string");
    return value->get<std::string>();
  }

  // Absence is refused separately, with its own text. After that check text() either returns a
  // value or throws, so the dereference always finds one.
  std::string required_text(const char* key) const {
    if (!find(key)) args_.refuse_missing(key);
    return *text(key);
  }

  bool flag(const char* key) const {
    const Json* value = find(key);
    if (!value) return false;
    if (!value->is_boolean()) refuse(key, "expected true or false");
    return value->get<bool>();
  }

  std::vector<DialogFilter> filters() const {
    const Json* list = find("filters");
    if (!list) return {};
    constexpr const char* kShape = "expected a list of {name, extensions}";
    if (!list->is_array()) refuse("filters", kShape);
    std::vector<DialogFilter> filters;
    for (const auto& entry : *list) {
      if (!entry.is_object()) refuse("filters", kShape);
      auto name = entry.find("name");
      auto extensions = entry.find("extensions");
      // The conditions run left to right, so a missing member is never dereferenced.
      if (name == entry.end() || !name->is_string() || extensions == entry.end() || !extensions->is_array())
        refuse("filters", kShape);
      DialogFilter filter{name->get<std::string>(), {}};
      for (const auto& extension : *extensions) {
        if (!extension.is_string()) refuse("filters", "an extension must be a string");
        std::string text = extension.get<std::string>();
        // One leading dot is dropped, so ".png" and "png" both give "png", while "." becomes empty
        // and is refused below. The explicit length 2 in that check makes the NUL part of the
        // searched set; without it the literal would end at the slash.
        if (!text.empty() && text.front() == '.') text.erase(0, 1);
        // An extension names the end of a file name: never a folder, never empty.
        if (text.empty() || text.find_first_of(std::string_view("/\0", 2)) != std::string::npos)
          refuse("filters", "\"" + extension.get<std::string>() + "\" is not a file extension");
        filter.extensions.push_back(std::move(text));
      }
      filters.push_back(std::move(filter));
    }
    return filters;
  }

  MessageLevel level() const {
    auto kind = text("kind");
    if (!kind) return MessageLevel::Info;
    if (auto level = message_level(*kind)) return *level;
    // refuse() does not return, so no path leaves this function without a value.
    refuse("kind", "expected \"info\", \"warning\" or \"error\", not \"" + *kind + "\"");
  }

  // An empty label would leave a button without a name; it means the default one.
  std::optional<std::string> label(const char* key) const {
    auto value = text(key);
    if (value && value->empty()) return std::nullopt;
    return value;
  }

 private:
  ArgReader args_;
};

}  // namespace

DialogRequest read_dialog_request(DialogKind kind, const Json& args) {
  const ArgsReader reader(kind, args);
  DialogRequest request;
  request.kind = kind;
  if (kind == DialogKind::Message) {
    request.message = reader.required_text("message");
    request.title = reader.text("title");
    request.level = reader.level();
    request.ok_label = reader.label("okLabel");
    request.cancel_label = reader.label("cancelLabel");
    return request;
  }
  request.title = reader.text("title");
  if (kind == DialogKind::Open) {
    request.directory = reader.flag("directory");
    request.multiple = reader.flag("multiple");
  }
  request.filters = reader.filters();
  request.default_path = reader.text("defaultPath");
  // An empty suggestion counts as none, so the chooser gets no starting path.
  if (request.default_path && request.default_path->empty()) request.default_path.reset();
  // A folder has no extension to filter by.
  if (request.directory) request.filters.clear();
  return request;
}

}  // namespace fw
