/*
 * Moves a buffer to the heap and lets the GBytes point into it, with a free function that deletes
 * the container, not the bare bytes.
 */
#include "framework/core/util/gbytes.hpp"

namespace fw {

GBytes* gbytes_taking(std::string&& text) {
  auto* owned = new std::string(std::move(text));
  return g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer data) { delete static_cast<std::string*>(data); }, owned);
}

GBytes* gbytes_taking(std::vector<std::uint8_t>&& bytes) {
  auto* owned = new std::vector<std::uint8_t>(std::move(bytes));
  return g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); },
      owned);
}

}  // namespace fw
