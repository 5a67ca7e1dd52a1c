/*
 * Decides how a request for a file under the data folder is answered. The checks run from cheap to
 * costly: window and path form first, then confinement of the resolved path, then the open, and
 * last the kind and size of what was opened. A refusal leaves as a short text; an accepted request
 * leaves as an open descriptor with an offset and length, for the caller to stream.
 */
#include "framework/core/served_files/served_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "framework/core/app.hpp"
#include "framework/core/scopes/path_confinement.hpp"
#include "framework/core/served_files/byte_range.hpp"
#include "framework/core/util/error.hpp"
#include "framework/core/util/system_error_text.hpp"

namespace fw {

namespace {

// The answer's file stays empty, which is how send_file_answer knows to send the text.
FileAnswer text_answer(unsigned status, std::string text) {
  FileAnswer answer;
  answer.status = status;
  answer.text = std::move(text);
  answer.headers.emplace_back("Cache-Control", "no-store");
  return answer;
}

FileAnswer forbidden(const std::string& why) { return text_answer(403, "Forbidden: " + why + "\n"); }

// Strictly below the folder, on a whole path component: for "/data/app", "/data/app/a.wav" passes,
// while "/data/app" itself and "/data/application/a.wav" do not. Both paths must already be
// resolved, as this compares text only.
bool is_under(const std::filesystem::path& path, const std::filesystem::path& folder) {
  const std::string p = path.native(), f = folder.native();
  return p.size() > f.size() && p.starts_with(f) && p[f.size()] == '/';
}

}  // namespace

FileAnswer answer_served_file(const ServedFileRule* rule, const PathConfinement& confinement,
                              const std::optional<std::filesystem::path>& data_folder, const std::string& label,
                              const std::optional<std::string>& relative, std::optional<std::string_view> range) {
  // Without a rule nobody is served; this test also guards every later use of the pointer.
  if (!rule || std::find(rule->labels.begin(), rule->labels.end(), label) == rule->labels.end())
    return forbidden("this window is not served files.");
  // An embedded NUL would end the path early in open(), so the name checked and the name opened
  // could differ. An unset admits function refuses, since calling it would throw.
  if (!relative || relative->empty() || relative->find('\0') != std::string::npos || !rule->admits ||
      !rule->admits(*relative))
    return forbidden("this path is not a file served here.");
  if (!data_folder) return forbidden("the data folder is unknown.");
  std::error_code ignored;
  // On failure this gives an empty path, which the check below turns into a refusal.
  const auto folder = std::filesystem::weakly_canonical(*data_folder, ignored);
  std::filesystem::path resolved;
  try {
    resolved = confine_path(confinement, label, (*data_folder / *relative).string(), FsAccess::Read);
  } catch (const Error&) {
    // The same text as for a path the rule does not admit, so the answer does not tell which check
    // refused it.
    return forbidden("this path is not a file served here.");
  }
  // The scope may reach further than the data folder; this route does not.
  if (folder.empty() || !is_under(resolved, folder)) return forbidden("this path is not a file served here.");

  // Not blocking: a pipe put in the file's place would otherwise hold the open.
  UniqueFd file(::open(resolved.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (!file) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return text_answer(404, system_error_text(error));
    // O_NOFOLLOW makes the open fail this way when the last component has become a link since the
    // path was resolved.
    if (error == ELOOP) return forbidden("this path is not a file served here.");
    return text_answer(500, system_error_text(error));
  }
  struct stat info {};
  try {
    require_regular_file(file.get(), resolved.string());
  } catch (const Error&) {
    return forbidden("this path is not a file served here.");
  }
  // The size comes from the open descriptor, so it describes the very file that will be streamed
  // even if the name now points elsewhere.
  if (::fstat(file.get(), &info) != 0) return text_answer(500, system_error_text(errno));
  if (!S_ISREG(info.st_mode)) return forbidden("this path is not a file served here.");

  const auto size = static_cast<std::uint64_t>(info.st_size);
  const RangeChoice choice = choose_range(range, size);
  if (choice.kind == RangeChoice::Kind::Unsatisfiable) {
    FileAnswer answer = text_answer(416, "Range not satisfiable: the file holds " + std::to_string(size) + " bytes.\n");
    answer.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
    return answer;
  }
  FileAnswer answer;
  answer.content_type = rule->content_type;
  answer.headers = {{"Accept-Ranges", "bytes"}, {"Cache-Control", "no-store"}};
  if (choice.kind == RangeChoice::Kind::Part) {
    answer.status = 206;
    answer.offset = choice.first;
    // Both ends are inclusive, hence the 1: bytes 500 to 999 of 1000 make a length of 500 and the
    // header "bytes 500-999/1000".
    answer.length = choice.last - choice.first + 1;
    answer.headers.emplace_back("Content-Range", "bytes " + std::to_string(choice.first) + "-" +
                                                     std::to_string(choice.last) + "/" + std::to_string(size));
  } else {
    answer.status = 200;
    answer.length = size;
  }
  // The descriptor moves into the answer; on every earlier return the local UniqueFd still owns
  // it.
  answer.file = std::move(file);
  return answer;
}

FileAnswer answer_served_file(App& app, const std::string& label, const std::optional<std::string>& relative,
                              std::optional<std::string_view> range) {
  const PathConfinement rule{app.fs_scope(label), app.picked_paths(), app.unreachable_paths(),
                             app.paths().resource().value_or(std::filesystem::path())};
  // Held in a local shared_ptr so that the rule outlives the call, which takes only a raw pointer.
  const auto served = app.states().try_get<ServedFileRule>();
  return answer_served_file(served.get(), rule, app.paths().app_data(), label, relative, range);
}

}  // namespace fw
