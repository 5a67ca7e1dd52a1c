/*
 * Turns a dialog request into a JSON object: a message dialog returns early with its text, level
 * and button labels, while the other kinds go on to the filters and the default path.
 */
#include "dialog_request_json.hpp"

#include "framework/core/dialog_names.hpp"

namespace fw {

namespace {

// An empty string that was given is still written; only an unset value leaves the key out.
void put(Json& json, const char* key, const std::optional<std::string>& value) {
  if (value) json[key] = *value;
}

}  // namespace

Json dialog_request_json(const DialogRequest& request) {
  Json json;
  json["dialog"] = dialog_kind_name(request.kind);
  put(json, "title", request.title);
  if (request.kind == DialogKind::Message) {
    json["message"] = request.message;
    json["kind"] = message_level_name(request.level);
    put(json, "okLabel", request.ok_label);
    put(json, "cancelLabel", request.cancel_label);
    return json;
  }
  if (request.kind == DialogKind::Open) {
    json["directory"] = request.directory;
    json["multiple"] = request.multiple;
  }
  // Made an array up front, so a request without filters reads back as [] and not null.
  Json filters = Json::array();
  for (const auto& filter : request.filters)
    filters.push_back({{"name", filter.name}, {"extensions", filter.extensions}});
  json["filters"] = std::move(filters);
  put(json, "defaultPath", request.default_path);
  return json;
}

}  // namespace fw
