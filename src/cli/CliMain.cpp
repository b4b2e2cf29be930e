// kinemor-cli: the model's readers, writers and converters for batch work on game files.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "cli/CommandGroups.h"

namespace {

constexpr const char* kFooter = R"(
Commands:
  skills FILE                     <index>\t<frames>\t<name> per skill of a .cmx or .cmx.bcf file
  frames FILE [--skill K]         "Frames <forward> <total>", then every frame's pose
  to-kfd FILE... [--skill K] [--samples N] -o OUT
                                  a skill saved as a keyframe file of N keys
  to-skill FILE... [--skill K] [--library LIB] -o OUT
                                  a keyframe file (.kfd) or a skill written as a game skill
  mesh FILE                       skin, texture, bones, bone lines, faces, vertices, blends
  to-skn FILE... -o OUT           an SKN or BMF mesh written as SKN
  export-obj [--head F] [--body-mesh F] [--left-hand F] [--right-hand F] [--prop F]...
             [POSE] -o OUT        the posed figure as OBJ with its .rev companion; POSE is
                                  nothing (rest pose), --library LIB --pose NAME, or
                                  --skill FILE [--skill-index K] --frame N
  import-obj FILE... -o OUT       an OBJ file (and its .rev) imported as a prop, written as SKN
  library FILE                    poses and joint subsets of a pose library (.psl)
  catalog                         skills, meshes and textures of DIR/GameData

Skills and meshes are bound to the skeleton of the --body type, read from DIR/GameData.
The converting commands take several files at once: OUT is then a folder that receives one
file per input, named after it, and the files are converted on every core (--jobs N).
Failures print the message to standard error and exit with status 1; usage errors print the
usage and exit with status 2; success exits with status 0.
Run 'kinemor-cli COMMAND --help' for the options of a command.)";

// A usage error: what was wrong, then the usage of the command it concerns.
int usageError(const CLI::App& app, const CLI::ParseError& error) {
    // Follows the parsed subcommands down to the innermost one. For "kinemor-cli mesh" without its
    // FILE this ends at mesh; if no subcommand was recognised, it stays at the tool itself.
    const CLI::App* shown = &app;
    for (const CLI::App* sub = &app; sub != nullptr;) {
        const auto parsed = sub->get_subcommands();
        sub = parsed.empty() ? nullptr : parsed.front();
        if (sub != nullptr)
            shown = sub;
    }
    // A subcommand's help is given the tool's name as a prefix, so that its usage line shows the
    // full command to type.
    const std::string usage = shown == &app ? app.help() : shown->help(app.get_name());
    std::fprintf(stderr, "%s\n%s", error.what(), usage.c_str());
    return kinemor::cli::kUsageError;
}

using AddGroup = void (*)(CLI::App&, kinemor::cli::CliContext&, kinemor::cli::Command&);

// Every group in the order its commands show in the help.
constexpr AddGroup kGroups[] = {kinemor::cli::addSkillCommands, kinemor::cli::addMeshCommands,
                                kinemor::cli::addObjCommands, kinemor::cli::addLibraryCommand,
                                kinemor::cli::addCatalogCommand};

struct CommandGroup {
    std::string_view command;
    AddGroup add;
};

constexpr CommandGroup kGroupOf[] = {
    {"skills", kinemor::cli::addSkillCommands},   {"frames", kinemor::cli::addSkillCommands},
    {"to-kfd", kinemor::cli::addSkillCommands},   {"to-skill", kinemor::cli::addSkillCommands},
    {"mesh", kinemor::cli::addMeshCommands},      {"to-skn", kinemor::cli::addMeshCommands},
    {"export-obj", kinemor::cli::addObjCommands}, {"import-obj", kinemor::cli::addObjCommands},
    {"library", kinemor::cli::addLibraryCommand}, {"catalog", kinemor::cli::addCatalogCommand},
};

AddGroup groupOf(std::string_view command) {
    for (const CommandGroup& g : kGroupOf) {
        if (g.command == command)
            return g.add;
    }
    return nullptr;
}

// A single conversion per process is common in scripts, and building the parser of every command
// costs about as much as converting a small file. When the command line plainly names its command
// (only "--data DIR" and "--body TYPE" before it, and no argument anywhere that names another
// group's command, not even as an option's value), only that command's group is added; any other
// command line gets every command, so that help and usage errors read as they always have.
AddGroup onlyGroupOf(int argc, char** argv) {
    int i = 1;
    while (i < argc && (std::strcmp(argv[i], "--data") == 0 || std::strcmp(argv[i], "--body") == 0))
        i += 2;
    if (i >= argc)
        return nullptr;
    const AddGroup group = groupOf(argv[i]);
    if (group == nullptr)
        return nullptr;
    for (int j = 1; j < argc; ++j) {
        const AddGroup other = groupOf(argv[j]);
        if (other != nullptr && other != group)
            return nullptr;
    }
    return group;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace kinemor::cli;
    CliContext context;
    Command run;

    CLI::App app(
        "Batch work on the game's files: skills, keyframe files, meshes, OBJ exchange, "
        "pose libraries and the GameData catalog.",
        "kinemor-cli");
    app.require_subcommand(1);
    app.fallthrough();
    std::string data;
    app.add_option("--data", data,
                   "folder that holds GameData (default: the folder of the executable)");
    std::string body = "adult";
    app.add_option("--body", body, "skeleton that skills and meshes are bound to")
        ->check(CLI::IsMember({"adult", "child"}))
        ->capture_default_str();

    if (const AddGroup only = onlyGroupOf(argc, argv)) {
        only(app, context, run);
    } else {
        for (const AddGroup add : kGroups)
            add(app, context, run);
    }

    // Set last, so that the commands do not repeat it in their own help.
    app.footer(kFooter);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForAllHelp& help) {
        return app.exit(help);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == 0)
            return app.exit(error);
        return usageError(app, error);
    }
    // Only the commands' work reads the folder, so it is looked up only when --data is not given.
    context.dataFolder =
        data.empty() ? executableFolder(argc > 0 ? argv[0] : nullptr) : std::filesystem::path(data);
    context.bodyType = body == "child" ? kinemor::kChild : kinemor::kAdult;
    const int status = run ? run() : kUsageError;
    return std::fflush(stdout) == 0 ? status : kFailure;
}
