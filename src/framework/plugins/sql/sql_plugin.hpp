#pragma once
#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "framework/core/util/guarded.hpp"
#include "framework/core/plugin.hpp"

namespace fw {

class SqlConnection;

/// "plugin:sql|…": SQLite databases in the application's configuration folder.
///
/// - `load` {db: "sqlite:<file>"} opens the file (created with its folder when missing) and
///   answers the name as given; a second load of the same name reuses the connection. At most
///   kMaxOpenDatabases are open at once: each holds a thread, and a closed one counts until its
///   thread has ended.
/// - `execute` {db, query, values} answers [rowsAffected, lastInsertId].
/// - `select` {db, query, values} answers the rows as objects keyed by column name.
/// - `select_batch` {db, statements: [{query, values}, …]} runs the selects one after another in
///   one job and answers, in order, each one's rows or its error text, as lone selects would.
/// - `close` {db} closes after the statements queued before it and answers whether it was open;
///   without `db` every connection is closed.
///
/// "$N" in a query takes values[N-1]; errors are the database's own text.
class SqlPlugin : public Plugin {
 public:
  static constexpr std::size_t kMaxOpenDatabases = 16;

  SqlPlugin();
  ~SqlPlugin() override;
  std::string name() const override { return "sql"; }
  bool handle(App& app, const std::string& command, const InvocationPtr& call) override;
  /// Closes every database after its queued statements; their threads are joined on the loop.
  void exit(App& app, std::function<void()> done) override;

 private:
  using Connections = std::map<std::string, std::shared_ptr<SqlConnection>>;
  void load(App& app, const InvocationPtr& call);
  void run(const InvocationPtr& call, bool select);
  void run_batch(const InvocationPtr& call);
  void close(const InvocationPtr& call);
  using Counter = std::shared_ptr<std::atomic<std::size_t>>;
  static void close_all(Connections closing, const Counter& closing_threads, std::function<void()> done);

  // Shared with the connections' threads, which drop a connection whose opening failed.
  std::shared_ptr<Guarded<Connections>> connections_;
  // Closed connections whose thread has not ended yet (a statement still stopping).
  Counter closing_threads_ = std::make_shared<std::atomic<std::size_t>>(0);
};

}  // namespace fw
