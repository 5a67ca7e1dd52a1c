#include "bundle/bundle_commands.hpp"

#include "bundle/bundle_files.hpp"

namespace velmora {

std::vector<Command> bundle_commands() {
  return {
      bundle_copy_file.with([](const BundleCopyFileArgs& args) -> Reply {
        copy_bundle_file(args.from, args.to);
        return nullptr;
      }),
      bundle_read_file.with(
          [](const BundleReadFileArgs& args) -> Reply { return Reply::bytes(read_bundle_file(args.path)); }),
      bundle_write_file.with([](const BundleWriteFileArgs& args) -> Reply {
        write_bundle_file(args.path, args.bytes);
        return nullptr;
      }),
  };
}

}  // namespace velmora
