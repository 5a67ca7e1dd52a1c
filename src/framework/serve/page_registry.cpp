/*
 * Keeps one record per window label and looks records up by label, token or port. The constructor
 * builds the whole list; set_port and spend_token only change fields of a record, so they leave
 * the pointers returned by the lookups valid.
 */
#include "page_registry.hpp"

#include <algorithm>

#include "page_token.hpp"

namespace fw {

namespace {

// Cuts off the query and fragment and adds a missing leading slash: "index.html?x=1" becomes
// "/index.html", and an empty url becomes "/".
std::string page_path_of(const std::string& url) {
  std::string path = url.substr(0, url.find_first_of("?#"));
  if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
  return path;
}

}  // namespace

PageRegistry::PageRegistry(const std::vector<WindowConfig>& windows,
                           const std::vector<WindowConfig>& runtime_windows) {
  auto add = [this](const WindowConfig& config) {
    // The first entry for a label wins, so one found in both lists keeps the page given in
    // `windows`.
    if (find(config.label)) return;
    labels_.push_back(PageLabel{config.label, make_page_token(), page_path_of(config.url),
                                "velmora-" + config.label});
  };
  for (const auto& config : windows) add(config);
  for (const auto& config : runtime_windows) add(config);
  // The main page's address is the one people and harnesses look for first.
  std::stable_partition(labels_.begin(), labels_.end(), [](const PageLabel& page) { return page.label == "main"; });
}

const PageLabel* PageRegistry::find(std::string_view label) const {
  for (const auto& page : labels_)
    if (page.label == label) return &page;
  return nullptr;
}

// token_spent is not looked at here: a spent token still finds its label, and the caller has to
// test the flag.
const PageLabel* PageRegistry::by_token(std::string_view token) const {
  const PageLabel* match = nullptr;
  // No early exit: the time taken does not depend on which label matched.
  for (const auto& page : labels_)
    if (tokens_equal(page.token, token)) match = &page;
  return match;
}

const PageLabel* PageRegistry::by_port(std::uint16_t port) const {
  // 0 marks a label that does not listen yet; without this test, port 0 would match the first such
  // label.
  if (port == 0) return nullptr;
  for (const auto& page : labels_)
    if (page.port == port) return &page;
  return nullptr;
}

void PageRegistry::set_port(std::string_view label, std::uint16_t port) {
  for (auto& page : labels_)
    if (page.label == label) page.port = port;
}

void PageRegistry::spend_token(std::string_view label) {
  for (auto& page : labels_)
    if (page.label == label) page.token_spent = true;
}

}  // namespace fw
