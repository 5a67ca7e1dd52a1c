#pragma once
#include <stdexcept>
#include <string>

namespace fw {

/// An English sentence, "<step failed>: <cause>", carried up to the page unchanged.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& text) : std::runtime_error(text) {}
};

}  // namespace fw
