/*
 * Gathers the feature modules into one ordered list and derives the command table, the install
 * steps and the exit steps from it. Each entry point builds a fresh list, so the module object
 * whose exit step runs is not the one that was installed. State held only in a module object
 * therefore does not carry over.
 */
#include "lib/program_modules.hpp"

#include "bundle/bundle_commands.hpp"
#include "gebco/gebco_commands.hpp"
#include "geolocation/geolocation_commands.hpp"
#include "lib/commands/greet.hpp"
#include "udp/udp_commands.hpp"
#include "updates/update_commands.hpp"
#include "video/commands/video_commands.hpp"
#include "video_export/video_export_commands.hpp"

namespace velmora {

std::vector<FeatureModule> program_modules() {
  std::vector<FeatureModule> modules;
  modules.push_back(greet_module());
  modules.push_back(udp_module());
  modules.push_back(video_module());
  modules.push_back(video_export_module());
  modules.push_back(update_module());
  modules.push_back(bundle_module());
  modules.push_back(gebco_module());
  modules.push_back(geolocation_module());
  return modules;
}

namespace {

std::shared_ptr<CommandTable> table_of(std::vector<FeatureModule>& modules) {
  std::vector<Command> commands;
  // The commands are moved out, so the caller's modules keep their steps but must not have their
  // command lists read afterwards.
  for (auto& module : modules)
    commands.insert(commands.end(), std::make_move_iterator(module.commands.begin()),
                    std::make_move_iterator(module.commands.end()));
  return std::make_shared<CommandTable>(std::move(commands));
}

}  // namespace

std::shared_ptr<CommandTable> make_program_commands() {
  auto modules = program_modules();
  return table_of(modules);
}

void install_program_modules(fw::AppBuilder& builder) {
  auto modules = program_modules();
  for (const auto& module : modules)
    if (module.install) module.install(builder);
  builder.manage(table_of(modules));
}

void exit_program_modules(fw::App& app) {
  // The loop keeps the returned list alive until it ends.
  for (const auto& module : program_modules())
    if (module.on_exit) module.on_exit(app);
}

}  // namespace velmora
