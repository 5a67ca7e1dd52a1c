#include "framework/plugins/sql/sql_plugin.hpp"

#include <algorithm>

#include "framework/core/app.hpp"
#include "framework/core/util/error.hpp"
#include "framework/plugins/sql/sql_call_args.hpp"
#include "framework/plugins/sql/sql_connection.hpp"
#include "framework/plugins/sql/sql_database_name.hpp"
#include "framework/plugins/sql/sql_statements.hpp"

namespace fw {

namespace {

using Registry = Guarded<std::map<std::string, std::shared_ptr<SqlConnection>>>;

// A connection whose opening failed leaves the registry, so a later load tries again. Runs on
// the connection's own thread; the plug-in may be gone by then.
void forget(const std::weak_ptr<Registry>& registry, const std::string& db, const SqlConnection* which) {
  auto all = registry.lock();
  if (!all) return;
  std::shared_ptr<SqlConnection> dropped;
  all->with([&](auto& connections) {
    auto it = connections.find(db);
    if (it != connections.end() && it->second.get() == which) {
      dropped = std::move(it->second);
      connections.erase(it);
    }
  });
}

std::shared_ptr<SqlConnection> loaded(Registry& registry, const std::string& db) {
  auto connection = registry.with([&](auto& connections) {
    auto it = connections.find(db);
    return it == connections.end() ? nullptr : it->second;
  });
  if (!connection) throw Error("Running the statement failed: database " + db + " is not loaded");
  return connection;
}

}  // namespace

SqlPlugin::SqlPlugin() : connections_(std::make_shared<Guarded<Connections>>()) {}

SqlPlugin::~SqlPlugin() {
  Connections all;
  try {
    connections_->with([&](Connections& connections) { all.swap(connections); });
  } catch (const Error&) {
    // A poisoned registry has nothing trustworthy left to close.
  }
  // Each connection closes after its queued statements on its own thread; nothing waits here.
  all.clear();
}

bool SqlPlugin::handle(App& app, const std::string& command, const InvocationPtr& call) {
  if (command == "load") {
    load(app, call);
  } else if (command == "execute") {
    run(call, false);
  } else if (command == "select") {
    run(call, true);
  } else if (command == "select_batch") {
    run_batch(call);
  } else if (command == "close") {
    close(call);
  } else {
    return false;
  }
  return true;
}

void SqlPlugin::load(App& app, const InvocationPtr& call) {
  std::string db = read_sql_db(call->args(), "load");
  std::string file = sql_database_file_name(db);
  auto folder = app.paths().app_config();
  if (!folder) throw Error(std::string("Loading the database failed: ") + AppPaths::kUnknownPath);
  auto connection = connections_->with([&](Connections& connections) {
    auto it = connections.find(db);
    return it == connections.end() ? nullptr : it->second;
  });
  if (!connection) {
    std::size_t open = connections_->with([](Connections& connections) { return connections.size(); }) +
                       closing_threads_->load();
    if (open >= kMaxOpenDatabases)
      throw Error("Loading the database failed: " + std::to_string(kMaxOpenDatabases) +
                  " databases are open already; close one first");
    // Made outside the lock: a thread that cannot start must not poison the registry. Only the
    // loop adds connections, so nobody else can have added this name meanwhile.
    connection = std::make_shared<SqlConnection>(*folder / file, app.loop().context());
    connections_->with([&](Connections& connections) { connections.emplace(db, connection); });
  }
  std::weak_ptr<Registry> registry = connections_;
  const SqlConnection* which = connection.get();
  connection->post([call, db, registry, which](sqlite3* handle, const std::string& open_error) {
    if (handle) {
      call->resolve(db);
      return;
    }
    forget(registry, db, which);
    call->reject(open_error);
  });
}

void SqlPlugin::run(const InvocationPtr& call, bool select) {
  SqlStatementCall statement = read_sql_statement_call(call->args(), select ? "select" : "execute");
  auto connection = loaded(*connections_, statement.db);
  connection->post([call, select, statement = std::move(statement)](sqlite3* handle, const std::string& open_error) {
    if (!handle) {
      call->reject(open_error);
      return;
    }
    try {
      if (select) {
        call->resolve_table(sql_select(handle, statement.query, *statement.values));
      } else {
        SqlExecuteResult result = sql_execute(handle, statement.query, *statement.values);
        call->resolve(Json::array({result.rows_affected, result.last_insert_id}));
      }
    } catch (const std::exception& e) {
      call->reject(e.what());
    }
  });
}

void SqlPlugin::run_batch(const InvocationPtr& call) {
  SqlBatchCall batch = read_sql_batch_call(call->args(), "select_batch");
  auto connection = loaded(*connections_, batch.db);
  connection->post([call, batch = std::move(batch)](sqlite3* handle, const std::string& open_error) {
    if (!handle) {
      call->reject(open_error);
      return;
    }
    // One reply for all: each statement's table or its own error, as a lone select would answer.
    std::string out = "[";
    for (const auto& statement : batch.statements) {
      if (out.size() > 1) out += ',';
      try {
        std::string table = sql_select(handle, statement.query, *statement.values, kSqlReplyMax - std::min(out.size(), kSqlReplyMax));
        out += "{\"table\":";
        out += table;
        out += '}';
      } catch (const std::exception& e) {
        out += Json{{"error", e.what()}}.dump(-1, ' ', false, Json::error_handler_t::replace);
      }
    }
    out += ']';
    call->resolve_tables(std::move(out));
  });
}

void SqlPlugin::close(const InvocationPtr& call) {
  Connections closing;
  if (auto name = read_sql_close_db(call->args())) {
    connections_->with([&](Connections& connections) {
      if (auto it = connections.find(*name); it != connections.end()) closing.insert(connections.extract(it));
    });
    if (closing.empty()) {
      call->resolve(false);
      return;
    }
  } else {
    connections_->with([&](Connections& connections) { closing.swap(connections); });
    if (closing.empty()) {
      call->resolve(true);
      return;
    }
  }
  close_all(std::move(closing), closing_threads_, [call] { call->resolve(true); });
}

// `done` runs on the loop once the last of them has closed its file and its thread is joined.
void SqlPlugin::close_all(Connections closing, const Counter& closing_threads, std::function<void()> done) {
  if (closing.empty()) {
    done();
    return;
  }
  auto left = std::make_shared<std::size_t>(closing.size());
  *closing_threads += closing.size();
  for (auto& [name, connection] : closing)
    connection->close([done, left, closing_threads] {
      --*closing_threads;
      if (--*left == 0) done();
    });
}

void SqlPlugin::exit(App&, std::function<void()> done) {
  Connections all;
  try {
    connections_->with([&](Connections& connections) { all.swap(connections); });
  } catch (const Error&) {
    // A poisoned registry has nothing trustworthy left to close.
  }
  close_all(std::move(all), closing_threads_, std::move(done));
}

}  // namespace fw
