/*
 * Serves the page's file commands in two stages. The handler looks the command up in a table and
 * runs its entry at once, which reads the arguments and returns the work as a function; that
 * function then runs as a task. There it asks the scope of the calling window first, does the file
 * operation next and answers the call last. Argument errors therefore leave the handler as
 * exceptions, while errors in the work are caught in the task and become rejections.
 */
#include "framework/plugins/fs/fs_plugin.hpp"

#include <functional>
#include <map>

#include "framework/core/app.hpp"
#include "framework/core/bridge/byte_reply_store.hpp"
#include "framework/core/bridge/json_text.hpp"
#include "framework/plugins/fs/fs_base_directory.hpp"
#include "framework/plugins/fs/fs_call_args.hpp"
#include "framework/plugins/fs/fs_directories.hpp"
#include "framework/plugins/fs/fs_file_io.hpp"
#include "framework/plugins/fs/fs_metadata.hpp"

namespace fw {

namespace {

using std::filesystem::path;

// Entry names and file text need not be UTF-8; the reply must still be valid JSON.
void reply(const InvocationPtr& call, const Json& value) {
  call->resolve_raw(json_text(value));
}

// What a command does once its arguments are read: the scope check and the file work, on a
// task thread.
using Work = std::function<void(const InvocationPtr& call)>;
// Reads a command's arguments on the loop (an argument error answers at once) into its work.
using Command = std::function<Work(App& app, const FsCallArgs& args)>;

// Joins the path under `key` to the base directory named under `base`. The defaults suit commands
// with one path; rename and copy_file pass a pair of keys for each side. The result has not been
// checked against the scope yet, which is left to the work.
path target(App& app, const FsCallArgs& args, const char* key = "path", const char* base = "baseDir") {
  const std::string& given = args.text(key);
  return fs_join_base(app.paths(), args.base_dir(base), given);
}

// The table is built on first use and only read afterwards. An entry must copy what its work needs
// into the capture, because the FsCallArgs it receives is a temporary that is gone once the entry
// returns.
const std::map<std::string, Command>& commands() {
  static const std::map<std::string, Command> table{
      {"read_file",
       [](App& app, const FsCallArgs& args) -> Work {
         // The path is worked out in the capture, so a bad argument throws before a task exists.
         // `app` is held by reference and has to outlive the task.
         return [&app, file = target(app, args)](const InvocationPtr& call) {
           app.fs_scope(call->window_label()).check(file, FsAccess::Read);
           call->resolve_bytes(fs_read_bytes(file));
         };
       }},
      {"read_text_file",
       [](App& app, const FsCallArgs& args) -> Work {
         return [&app, file = target(app, args)](const InvocationPtr& call) {
           app.fs_scope(call->window_label()).check(file, FsAccess::Read);
           // The size compared below is that of the raw bytes, with a byte-order mark still
           // counted.
           auto bytes = fs_read_bytes(file);
           // A long text crosses as its bytes and the page decodes it, dropping the BOM itself.
           if (bytes.size() >= kByteReplyMin) call->resolve_text_bytes(std::move(bytes));
           else reply(call, fs_text_of(std::move(bytes)));
         };
       }},
      {"write_file",
       [](App& app, const FsCallArgs& args) -> Work {
         return [&app, file = target(app, args), append = args.flag("append"),
                 create = args.flag_or_true("create")](const InvocationPtr& call) {
           // Numbers are read here, off the loop; a bad one still writes nothing. A byte node (a
           // long array) is written from where it lies, without a copy.
           std::vector<std::uint8_t> storage;
           // The arguments are wrapped anew because the reader used on the loop no longer exists.
           // The view may point into `storage` or into the call's arguments, so both must stay
           // alive until the write is done.
           auto bytes = FsCallArgs(call->args(), "write_file").bytes_view("data", storage);
           app.fs_scope(call->window_label()).check(file, FsAccess::Write);
           // A failed close throws as well, so null is answered only after both the write and the
           // close succeeded.
           fs_write_bytes(file, bytes.data(), bytes.size(), append, create);
           call->resolve(nullptr);
         };
       }},
      {"write_text_file",
       [](App& app, const FsCallArgs& args) -> Work {
         // The result is dropped: this call is here to report a bad `data` on the loop, before the
         // work fetches the same value as a string reference.
         args.text("data");
         return [&app, file = target(app, args), append = args.flag("append"),
                 create = args.flag_or_true("create")](const InvocationPtr& call) {
           app.fs_scope(call->window_label()).check(file, FsAccess::Write);
           // The text stays in the call's arguments rather than being copied.
           const auto& text = call->args().at("data").get_ref<const std::string&>();
           // The reference holds because the task keeps `call`. The length is passed along, so a
           // zero byte inside the text does not end the write early.
           fs_write_bytes(file, text.data(), text.size(), append, create);
           call->resolve(nullptr);
         };
       }},
      {"exists",
       [](App& app, const FsCallArgs& args) -> Work {
         return [&app, file = target(app, args)](const InvocationPtr& call) {
           // The check comes before the lookup, so a refused path gets the refusal and not a hint
           // whether it exists.
           app.fs_scope(call->window_label()).check(file, FsAccess::Read);
           call->resolve(fs_exists(file));
         };
       }},
      {"mkdir",
       [](App& app, const FsCallArgs& args) -> Work {
         return [&app, dir = target(app, args), recursive = args.flag("recursive")](const InvocationPtr& call) {
           // Making a folder changes the disk and therefore asks for write access, like removing
           // an entry.
           app.fs_scope(call->window_label()).check(dir, FsAccess::Write);
           fs_make_directory(dir, recursive);
           call->resolve(nullptr);
         };
       }},
      {"remove",
       [](App& app, const FsCallArgs& args) -> Work {
         return [&app, entry = target(app, args), recursive = args.flag("recursive")](const InvocationPtr& call) {
           app.fs_scope(call->window_label()).check(entry, FsAccess::Write);
           fs_remove(entry, recursive);
           call->resolve(nullptr);
         };
       }},
      {"rename",
       [](App& app, const FsCallArgs& args) -> Work {
         return [&app, from = target(app, args, "oldPath", "oldPathBaseDir"),
                 to = target(app, args, "newPath", "newPathBaseDir")](const InvocationPtr& call) {
           // Both ends are judged together before anything moves, since a rename takes an entry
           // from one place and puts it in another.
           app.fs_scope(call->window_label()).check_rename(from, to);
           fs_rename(from, to);
           call->resolve(nullptr);
         };
       }},
      {"copy_file",
       [](App& app, const FsCallArgs& args) -> Work {
         return [&app, from = target(app, args, "fromPath", "fromPathBaseDir"),
                 to = target(app, args, "toPath", "toPathBaseDir")](const InvocationPtr& call) {
           // Must precede the copy, which truncates an existing target as soon as it opens it.
           app.fs_scope(call->window_label()).check_copy(from, to);
           fs_copy_file(from, to);
           call->resolve(nullptr);
         };
       }},
      {"read_dir",
       [](App& app, const FsCallArgs& args) -> Work {
         return [&app, dir = target(app, args)](const InvocationPtr& call) {
           app.fs_scope(call->window_label()).check(dir, FsAccess::Read);
           reply(call, fs_read_dir(dir));
         };
       }},
      {"stat",
       [](App& app, const FsCallArgs& args) -> Work {
         return [&app, entry = target(app, args)](const InvocationPtr& call) {
           app.fs_scope(call->window_label()).check(entry, FsAccess::Read);
           // Links are followed, so isSymlink is false in this answer; lstat is the command that
           // can report a link.
           reply(call, fs_stat(entry, true));
         };
       }},
      {"lstat",
       [](App& app, const FsCallArgs& args) -> Work {
         return [&app, entry = target(app, args)](const InvocationPtr& call) {
           app.fs_scope(call->window_label()).check(entry, FsAccess::Read);
           reply(call, fs_stat(entry, false));
         };
       }},
  };
  return table;
}

}  // namespace

bool FsPlugin::handle(App& app, const std::string& command, const InvocationPtr& call) {
  // An unknown command returns false before its arguments are read and leaves the call unanswered.
  auto it = commands().find(command);
  if (it == commands().end()) return false;
  // Runs on the calling thread and outside the try block below, so an argument error leaves this
  // function as an exception and no task is started.
  Work work = it->second(app, FsCallArgs(call->args(), command));
  // The task holds its own copy of `call`, which keeps the arguments and the way to answer
  // available after this function has returned.
  app.tasks().spawn([call, work = std::move(work)] {
    try {
      work(call);
    } catch (const std::exception& e) {
      // A refused scope check, a file error and a bad byte value all end here, and their text
      // becomes the rejection.
      call->reject(e.what());
    }
  });
  return true;
}

}  // namespace fw
