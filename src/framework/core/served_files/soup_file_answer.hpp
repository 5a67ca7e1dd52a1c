#pragma once
#include "framework/core/served_files/served_file.hpp"

typedef struct _SoupServerMessage SoupServerMessage;

namespace fw {

/// Answers `message` with `answer`: its text, or its file streamed from disk a piece at a time.
void send_file_answer(SoupServerMessage* message, FileAnswer&& answer);

}  // namespace fw
