#pragma once

#include <functional>

#include <CLI/CLI.hpp>

#include "cli/CliContext.h"

namespace kinemor::cli {

// The work of the command line's subcommand, run once parsing succeeded; gives the exit status.
using Command = std::function<int()>;

// Each group adds its subcommands to the tool. The subcommand given on the command line puts its
// work into `run`.
void addSkillCommands(CLI::App& app, CliContext& context, Command& run);
void addMeshCommands(CLI::App& app, CliContext& context, Command& run);
void addObjCommands(CLI::App& app, CliContext& context, Command& run);
void addLibraryCommand(CLI::App& app, CliContext& context, Command& run);
void addCatalogCommand(CLI::App& app, CliContext& context, Command& run);

}  // namespace kinemor::cli
