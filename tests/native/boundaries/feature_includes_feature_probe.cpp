// One feature reaching into another: must not build.
#include "video/process/video_process_state.hpp"
