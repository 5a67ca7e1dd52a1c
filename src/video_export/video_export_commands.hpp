#pragma once

namespace velmora {

class CommandBodies;

/// Registers `write_export_file`, `probe_video_encoder` and `encode_video_from_frames`. The probe
/// result they remember lives as long as the bodies, that is the whole run.
void register_video_export_commands(CommandBodies& bodies);

}  // namespace velmora
