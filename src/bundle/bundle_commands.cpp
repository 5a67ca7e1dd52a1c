/*
 * Binds the three bundle declarations to bodies that do the file work. A body first vets its
 * paths, then calls the matching file function, and a throw at either stage rejects the call with
 * the exception's text.
 */
#include "bundle/bundle_commands.hpp"

#include "bundle/bundle_files.hpp"
#include "bundle/bundle_path_errors.hpp"
#include "framework/core/scopes/path_confinement.hpp"

namespace velmora {

std::vector<Command> bundle_commands() {
  using fw::FsAccess;
  return {
      bundle_copy_file.with([](const BundleCopyFileArgs& args) -> Reply {
        refuse_nul_in_path(args.from);
        refuse_nul_in_path(args.to);
        // Both ends are confined before copy_bundle_file runs, because that call creates folders
        // and truncates the target; a throw here comes before either.
        fw::confine_path(args.app, args.caller, args.from, FsAccess::Read);
        fw::confine_path(args.app, args.caller, args.to, FsAccess::Write);
        copy_bundle_file(args.from, args.to);
        return nullptr;
      }),
      bundle_read_file.with([](const BundleReadFileArgs& args) -> Reply {
        refuse_nul_in_path(args.path);
        fw::confine_path(args.app, args.caller, args.path, FsAccess::Read);
        return Reply::bytes(read_bundle_file(args.path));
      }),
      bundle_write_file.with([](const BundleWriteFileArgs& args) -> Reply {
        refuse_nul_in_path(args.path);
        fw::confine_path(args.app, args.caller, args.path, FsAccess::Write);
        write_bundle_file(args.path, args.bytes);
        return nullptr;
      }),
  };
}

FeatureModule bundle_module() { return {"bundle", bundle_commands(), nullptr, nullptr}; }

}  // namespace velmora
