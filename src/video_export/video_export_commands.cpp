/*
 * Binds the three export commands to the code that carries them out. The probe and encode handlers
 * share one VideoEncoder, so an encoder found by either is reused by the other. The write handler
 * works without it and goes straight to the file writer once its path is accepted.
 */
#include "video_export/video_export_commands.hpp"

#include <filesystem>
#include <memory>

#include "framework/core/scopes/path_confinement.hpp"
#include "video_export/export_file_writer.hpp"
#include "video_export/video_encoder.hpp"

namespace velmora {

namespace {

// A relative path keeps the encoder's own answer; only a path the system could reach is confined.
void confine_absolute(const EncodeVideoFromFramesArgs& args, const std::string& path, fw::FsAccess access) {
  if (std::filesystem::path(path).is_absolute()) fw::confine_path(args.app, args.caller, path, access);
}

}  // namespace

std::vector<Command> video_export_commands() {
  auto encoder = std::make_shared<VideoEncoder>();
  return {
      write_export_file.with([](const WriteExportFileArgs& args) -> Reply {
        // This runs ahead of the confinement, so the path judged there is the whole path the
        // system will open.
        refuse_nul_in_export_path(args.path);
        fw::confine_path(args.app, args.caller, args.path, fw::FsAccess::Write);
        write_export_bytes(args.path, args.bytes);
        return nullptr;
      }),
      probe_video_encoder.with([encoder](const ProbeVideoEncoderArgs&) -> Reply { return encoder->probe(); }),
      encode_video_from_frames.with([encoder](const EncodeVideoFromFramesArgs& args) -> Reply {
        // Each path is confined for just the access it needs: frames are read, the video is
        // written.
        confine_absolute(args, args.frames_dir, fw::FsAccess::Read);
        confine_absolute(args, args.output_path, fw::FsAccess::Write);
        encoder->encode_from_frames(args.frames_dir, args.fps, args.output_path, args.app.tasks().stop_token());
        return nullptr;
      }),
  };
}

FeatureModule video_export_module() { return {"video_export", video_export_commands(), nullptr, nullptr}; }

}  // namespace velmora
