#pragma once

namespace velmora {

class CommandBodies;

/// Registers `bundle_copy_file`, `bundle_read_file` and `bundle_write_file`.
void register_bundle_commands(CommandBodies& bodies);

}  // namespace velmora
