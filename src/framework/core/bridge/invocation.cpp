/*
 * Carries one page call to its handler and sends the answer back through the calling Window. Every
 * resolve variant and reject first goes through claim, so the first answer wins and later ones are
 * silently dropped, whichever thread they come from. The variants differ only in the form handed
 * to the window, and each reply carries the call's id.
 */
#include "framework/core/bridge/invocation.hpp"

#include "framework/core/window.hpp"

namespace fw {

Invocation::Invocation(std::shared_ptr<Window> window, std::uint64_t id, std::string command, Json args)
    : window_(std::move(window)), id_(id), command_(std::move(command)), args_(std::move(args)) {}

Invocation::~Invocation() {
  // A handler that dropped its call must not leave the page's promise pending for ever.
  if (!answered_.load()) reject("Command " + command_ + " ended without a reply");
}

const std::string& Invocation::window_label() const { return window_->label(); }

// exchange returns the earlier value, so just one of several racing callers sees false and gets to
// reply.
bool Invocation::claim() { return !answered_.exchange(true); }

void Invocation::resolve(Json value) {
  if (!claim()) return;
  Json item;
  item["id"] = id_;
  item["ok"] = true;
  item["value"] = std::move(value);
  window_->send(std::move(item));
}

void Invocation::resolve_raw(std::string json_text) {
  if (!claim()) return;
  window_->send_raw_reply(id_, std::move(json_text));
}

void Invocation::resolve_table(std::string table_json) {
  if (!claim()) return;
  // The extra tag sets this reply apart from the plain JSON of resolve_raw.
  window_->send_raw_reply(id_, std::move(table_json), "table");
}

void Invocation::resolve_tables(std::string items_json) {
  if (!claim()) return;
  window_->send_raw_reply(id_, std::move(items_json), "tables");
}

void Invocation::resolve_bytes(std::vector<std::uint8_t> bytes) {
  if (!claim()) return;
  window_->send_bytes_reply(id_, std::move(bytes));
}

void Invocation::resolve_text_bytes(std::vector<std::uint8_t> bytes) {
  if (!claim()) return;
  // The true flag is all that separates this from resolve_bytes.
  window_->send_bytes_reply(id_, std::move(bytes), true);
}

void Invocation::reject(const std::string& error) {
  if (!claim()) return;
  Json item;
  item["id"] = id_;
  item["ok"] = false;
  item["error"] = error;
  window_->send(std::move(item));
}

}  // namespace fw
