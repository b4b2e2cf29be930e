#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kinemor {

// One mesh or texture of the demo data and the catalog place its folder or name gives it:
// group 0..3 a character type, 4 a prop, 5 both adult types, 6 both child types; category 0
// head, 1 body, 2 hands.
struct DemoFile {
    std::string path;  // inside GameData, with '/'
    bool isMesh = true;
    int group = 0;
    int category = 0;
    int bodyType = 0;  // the skeleton a mesh is built on
};

// Every mesh and texture the demo data holds, in the order they are written.
std::vector<DemoFile> demoFiles();

// Writes OUTDIR/GameData (skeletons, meshes, textures, animations) and the pose library
// OUTDIR/demo-poses.psl. The same bytes on every run. On failure the message names what failed.
std::optional<std::string> writeDemoGameData(const std::filesystem::path& outDir);

}  // namespace kinemor
