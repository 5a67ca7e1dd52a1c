#include "video_export/video_export_commands.hpp"

#include <memory>

#include "video_export/export_file_writer.hpp"
#include "video_export/video_encoder.hpp"

namespace velmora {

std::vector<Command> video_export_commands() {
  auto encoder = std::make_shared<VideoEncoder>();
  return {
      write_export_file.with([](const WriteExportFileArgs& args) -> Reply {
        write_export_bytes(args.path, args.bytes);
        return nullptr;
      }),
      probe_video_encoder.with([encoder](const ProbeVideoEncoderArgs&) -> Reply { return encoder->probe(); }),
      encode_video_from_frames.with([encoder](const EncodeVideoFromFramesArgs& args) -> Reply {
        encoder->encode_from_frames(args.frames_dir, args.fps, args.output_path);
        return nullptr;
      }),
  };
}

}  // namespace velmora
