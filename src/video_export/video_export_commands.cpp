#include "video_export/video_export_commands.hpp"

#include <memory>

#include "lib/commands/command_bodies.hpp"
#include "video_export/export_file_writer.hpp"
#include "video_export/video_encoder.hpp"

namespace velmora {

void register_video_export_commands(CommandBodies& bodies) {
  bodies.add([](const WriteExportFileArgs& args) -> Reply {
    write_export_bytes(args.path, args.bytes);
    return nullptr;
  });
  auto encoder = std::make_shared<VideoEncoder>();
  bodies.add([encoder](const ProbeVideoEncoderArgs&) -> Reply { return encoder->probe(); });
  bodies.add([encoder](const EncodeVideoFromFramesArgs& args) -> Reply {
    encoder->encode_from_frames(args.frames_dir, args.fps, args.output_path);
    return nullptr;
  });
}

}  // namespace velmora
