#include "bundle/bundle_commands.hpp"

#include "bundle/bundle_files.hpp"
#include "lib/commands/command_bodies.hpp"

namespace velmora {

void register_bundle_commands(CommandBodies& bodies) {
  bodies.add([](const BundleCopyFileArgs& args) -> Reply {
    copy_bundle_file(args.from, args.to);
    return nullptr;
  });
  bodies.add([](const BundleReadFileArgs& args) -> Reply { return Reply::bytes(read_bundle_file(args.path)); });
  bodies.add([](const BundleWriteFileArgs& args) -> Reply {
    write_bundle_file(args.path, args.bytes);
    return nullptr;
  });
}

}  // namespace velmora
