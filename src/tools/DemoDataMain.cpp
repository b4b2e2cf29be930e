// Writes the demo GameData folder into the folder given on the command line.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "tools/DemoSkeletons.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kinemor-demodata OUTDIR\n");
        return 2;
    }
    const std::filesystem::path gameData = std::filesystem::path(argv[1]) / "GameData";
    std::error_code error;
    std::filesystem::create_directories(gameData, error);
    if (error) {
        std::fprintf(stderr, "kinemor-demodata: cannot create %s/GameData: %s\n", argv[1],
                     error.message().c_str());
        return 1;
    }
    if (!kinemor::writeDemoSkeletons(gameData)) {
        std::fprintf(stderr, "kinemor-demodata: cannot write the skeletons into %s\n",
                     gameData.string().c_str());
        return 1;
    }
    return 0;
}
