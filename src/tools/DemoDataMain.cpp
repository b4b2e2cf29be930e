// Writes the demo GameData folder and pose library into the folder given on the command line.
#include <cstdio>

#include "tools/DemoGameData.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kinemor-demodata OUTDIR\n");
        return 2;
    }
    if (const auto message = kinemor::writeDemoGameData(argv[1])) {
        std::fprintf(stderr, "kinemor-demodata: %s\n", message->c_str());
        return 1;
    }
    return 0;
}
