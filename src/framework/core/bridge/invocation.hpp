#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/util/json.hpp"

namespace fw {

class Window;

/// One call from a page: `{id, cmd, args}` tagged with the calling window, never read from the
/// message itself. Answered exactly once, from any thread.
class Invocation {
 public:
  Invocation(std::shared_ptr<Window> window, std::uint64_t id, std::string command, Json args);
  ~Invocation();
  Invocation(const Invocation&) = delete;
  Invocation& operator=(const Invocation&) = delete;

  const std::string& window_label() const;
  const std::shared_ptr<Window>& window() const { return window_; }
  std::uint64_t id() const { return id_; }
  const std::string& command() const { return command_; }
  const Json& args() const { return args_; }
  /// For a reader that takes an argument over instead of copying it; each is read once.
  Json& args_to_take() { return args_; }

  void resolve(Json value);
  /// Answers with a value already serialised as JSON text (fast paths for large byte arrays).
  void resolve_raw(std::string json_text);
  /// Answers with rows as table text, which the page's bridge turns back into an array of
  /// objects before the caller sees it: `[columns, rows, columns, rows, …]`, one pair per run of
  /// rows under the same column names, each row an array in its columns' order. Column names are
  /// then sent once instead of once a row, which halves a typical reply.
  void resolve_table(std::string table_json);
  /// Answers with several results in one reply: `[{"table": …} | {"error": text}, …]`, which the
  /// page's bridge turns into `[{rows} | {error}, …]`, each table rebuilt as resolve_table's is.
  void resolve_tables(std::string items_json);
  /// Answers with bytes the page receives as a Uint8Array (see Window::send_bytes_reply).
  void resolve_bytes(std::vector<std::uint8_t> bytes);
  /// Answers with the bytes of a text the page decodes as UTF-8 into a string, as the text's own
  /// JSON string would have been (a leading BOM dropped, bad sequences as U+FFFD).
  void resolve_text_bytes(std::vector<std::uint8_t> bytes);
  void reject(const std::string& error);
  bool answered() const { return answered_.load(); }

 private:
  bool claim();

  std::shared_ptr<Window> window_;
  std::uint64_t id_;
  std::string command_;
  Json args_;
  std::atomic<bool> answered_{false};
};

using InvocationPtr = std::shared_ptr<Invocation>;

}  // namespace fw
