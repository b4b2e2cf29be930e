// Time of one mesh catalog scan over a GameData tree of 20,000 files, against listing the same
// tree with `find` and with a plain recursive std::filesystem listing. The scan should cost no
// more than twice the `find` listing.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "gamedata/MeshCatalog.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 20000;
constexpr int kPerFolder = 250;

// A GameData tree laid out like the game's: part folders by sex and age, and many loose folders
// of meshes and textures named by the game's rules. Removed at exit.
class BenchTree {
  public:
    BenchTree() {
        root_ = fs::temp_directory_path() / ("kinemor-catalog-bench-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        const fs::path gameData = root_ / "GameData";
        static constexpr std::array<const char*, 8> kPatterns = {
            "xskin-c000ma_%05d-HEAD-HEAD.skn",
            "xskin-b000fafit_%05d-PELVIS-BODY.bmf",
            "xskin-hu%05dhand-hand01.skn",
            "C000MAlgt_%05d.bmp",
            "B000FAFitmed_%05d.bmp",
            "HUAL%05dlgt.bmp",
            "prop%05d.skn",
            "readme%05d.txt",
        };
        static constexpr std::array<const char*, 6> kTops = {"",      "TexF/Body", "ObjB/Hand",
                                                             "Skins", "Props",     "Misc/Old"};
        const int folders = kFiles / kPerFolder;
        for (int f = 0; f < folders; ++f) {
            char sub[32];
            std::snprintf(sub, sizeof sub, "set%03d", f);
            // Every sixth set goes into a part folder, the others into folders of their own.
            const fs::path folder =
                f % 6 == 0 ? gameData / (std::string("Obj") + "MFBG"[(f / 6) % 4]) / "Head"
                           : gameData / kTops[static_cast<std::size_t>(f % 6)] / sub;
            fs::create_directories(folder);
            for (int i = f * kPerFolder; i < (f + 1) * kPerFolder; ++i) {
                char name[64];
                std::snprintf(name, sizeof name, kPatterns[static_cast<std::size_t>(i % 8)], i);
                std::ofstream(folder / name).put('\0');
            }
        }
    }
    ~BenchTree() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const fs::path& root() const { return root_; }

  private:
    fs::path root_;
};

const BenchTree& tree() {
    static const BenchTree instance;
    return instance;
}

void MeshCatalogScan(benchmark::State& state) {
    kinemor::MeshCatalog catalog;
    catalog.setDataFolder(tree().root());
    for (auto _ : state) {
        catalog.clear();
        catalog.scan();
        benchmark::DoNotOptimize(catalog.nameCount());
    }
    state.counters["names"] = catalog.nameCount();
}
BENCHMARK(MeshCatalogScan)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void FindListing(benchmark::State& state) {
    const std::string command = "find '" + (tree().root() / "GameData").string() + "' > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("find failed");
            break;
        }
    }
}
BENCHMARK(FindListing)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void FilesystemListing(benchmark::State& state) {
    const fs::path gameData = tree().root() / "GameData";
    std::size_t entries = 0;
    for (auto _ : state) {
        entries = 0;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(gameData, ec), end; !ec && it != end;
             it.increment(ec)) {
            ++entries;
        }
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(FilesystemListing)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
