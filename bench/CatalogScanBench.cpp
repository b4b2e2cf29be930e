// Time of one mesh catalog scan over a GameData tree of 50,000 files in 2,000 folders, against
// listing the same tree with `find` and with a plain recursive std::filesystem listing.
// ScanPerFind times both in turn within each iteration and reports the scan's time over find's
// (counter scan_per_find); the scan should cost at most 1.3 times the `find` listing.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "gamedata/MeshCatalog.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 50000;
constexpr int kPerFolder = 25;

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
            std::snprintf(sub, sizeof sub, "set%04d", f);
            // Four sets go into part folders, the others into folders of their own.
            const fs::path folder = f < 4 ? gameData / (std::string("Obj") + "MFBG"[f]) / "Head"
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

void ScanPerFind(benchmark::State& state) {
    kinemor::MeshCatalog catalog;
    catalog.setDataFolder(tree().root());
    const std::string command = "find '" + (tree().root() / "GameData").string() + "' > /dev/null";
    using Clock = std::chrono::steady_clock;
    Clock::duration scanning{};
    Clock::duration finding{};
    for (auto _ : state) {
        const auto start = Clock::now();
        catalog.clear();
        catalog.scan();
        benchmark::DoNotOptimize(catalog.nameCount());
        const auto scanned = Clock::now();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("find failed");
            break;
        }
        scanning += scanned - start;
        finding += Clock::now() - scanned;
    }
    state.counters["scan_ms"] =
        std::chrono::duration<double, std::milli>(scanning).count() / state.iterations();
    state.counters["find_ms"] =
        std::chrono::duration<double, std::milli>(finding).count() / state.iterations();
    state.counters["scan_per_find"] = finding.count() > 0 ? static_cast<double>(scanning.count()) /
                                                                static_cast<double>(finding.count())
                                                          : 0.0;
}
BENCHMARK(ScanPerFind)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
