/*
 * Spells out a child's exit status as text, with or without a code.
 */
#include "video_export/exit_status_text.hpp"

namespace velmora {

std::string exit_status_text(const fw::ExitStatus& status) {
  if (!status.code) return "ExitStatus { code: None }";
  return "ExitStatus { code: Some(" + std::to_string(*status.code) + ") }";
}

}  // namespace velmora
