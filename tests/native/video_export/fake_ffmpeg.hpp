#pragma once
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace test {

/// An "ffmpeg" shell script in `dir` that records each call's arguments and then behaves as the
/// `case` lines say, matched against "probe:<codec>" or "encode:<codec>"; unmatched calls exit 0.
class FakeFfmpeg {
 public:
  FakeFfmpeg(const std::filesystem::path& dir, const std::string& case_lines) : dir_(dir), log_(dir / "calls.log") {
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "ffmpeg") << "#!/bin/sh\n"
                                  << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" << log_.string() << "'\n"
                                  << "echo '--' >> '" << log_.string() << "'\n"
                                  << "kind=encode; prev=; codec=\n"
                                  << "for a in \"$@\"; do\n"
                                  << "  [ \"$a\" = lavfi ] && kind=probe\n"
                                  << "  [ \"$prev\" = -c:v ] && codec=$a\n"
                                  << "  prev=$a\n"
                                  << "done\n"
                                  << "case \"$kind:$codec\" in\n"
                                  << case_lines << "\n"
                                  << "esac\n"
                                  << "exit 0\n";
    ::chmod((dir / "ffmpeg").c_str(), 0755);
  }

  const std::filesystem::path& dir() const { return dir_; }

  /// The argument vectors of every call so far, in order.
  std::vector<std::vector<std::string>> calls() const {
    std::vector<std::vector<std::string>> all;
    std::ifstream in(log_);
    std::vector<std::string> current;
    for (std::string line; std::getline(in, line);) {
      if (line == "--") {
        all.push_back(std::move(current));
        current.clear();
      } else {
        current.push_back(line);
      }
    }
    return all;
  }

 private:
  std::filesystem::path dir_;
  std::filesystem::path log_;
};

}  // namespace test
