// catalog: what the GameData folder offers, as the editor's lists see it with the filter off.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "cli/CommandGroups.h"
#include "core/GamePath.h"
#include "gamedata/AnimationCatalog.h"
#include "gamedata/MeshCatalog.h"

namespace kinemor::cli {

namespace {

// Prints the skills first and the mesh and texture names after them. Both kinds of line have four
// columns separated by tabs, so a reader tells them apart by the count in the first line: after
// "animations 3" the next three lines are skills and the rest are names. The name comes last in
// either kind.
int printCatalog(const CliContext& context) {
    // An empty listing would not tell a wrong --data folder from an empty game.
    std::error_code ec;
    if (!std::filesystem::is_directory(resolveGamePath(context.dataFolder / "GameData"), ec)) {
        std::fprintf(stderr, "No GameData folder in %s\n", context.dataFolder.string().c_str());
        return kFailure;
    }
    AnimationCatalog animations;
    animations.scan(context.dataFolder);
    std::printf("animations %d\n", animations.count());
    for (int i = 0; i < animations.count(); ++i) {
        const CAFData entry = animations.entry(i).value_or(CAFData{});
        const std::string_view name = animations.nameOf(i).value_or("");
        std::printf("%d\t%d\t%d\t%.*s\n", i, entry.source, entry.frames,
                    static_cast<int>(name.size()), name.data());
    }
    MeshCatalog meshes;
    meshes.setDataFolder(context.dataFolder);
    // Has to be set before scan(), so that the scan already runs unfiltered.
    meshes.filter().filterOn = false;
    meshes.scan();
    for (int group = 0; group < MeshCatalog::kGroups; ++group) {
        for (int kind = 0; kind < 2; ++kind) {
            for (int category = 0; category < MeshCatalog::kCategories; ++category) {
                // Both ends are included, as the loop's <= shows; a range without names has to
                // come back with last below first. The second argument selects meshes when true
                // and textures when false.
                const auto [first, last] = meshes.range(group, kind == 0, category);
                for (int i = first; i <= last; ++i) {
                    const std::string_view name = meshes.nameAt(i).value_or("");
                    std::printf("%d\t%s\t%d\t%.*s\n", group, kind == 0 ? "mesh" : "texture",
                                category, static_cast<int>(name.size()), name.data());
                }
            }
        }
    }
    // Output is buffered, so a write error such as a full disk may show only at this flush; it
    // turns the exit status into a failure.
    return std::fflush(stdout) == 0 ? kSuccess : kFailure;
}

}  // namespace

void addCatalogCommand(CLI::App& app, CliContext& context, Command& run) {
    CLI::App* sub = app.add_subcommand(
        "catalog",
        "Scan DIR/GameData and print \"animations <n>\", <index>\\t<source>\\t<frames>\\t<name> "
        "per skill, then <group>\\t<kind>\\t<category>\\t<name> per mesh and texture name "
        "(groups 0..4, kind mesh then texture, categories 0..2, unfiltered).");
    // The callback runs while the command line is still being parsed, before main() has set the
    // data folder. It therefore only stores the work, and printCatalog() reads the folder when run
    // is called.
    sub->callback([&context, &run] { run = [&context] { return printCatalog(context); }; });
}

}  // namespace kinemor::cli
