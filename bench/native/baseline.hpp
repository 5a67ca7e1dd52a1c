// What a benchmark's figures are set against: each bench file defines it, and the shared main
// prints it as the first line of the run.
#pragma once

namespace bench {

extern const char* const kBaseline;

}  // namespace bench
