// library: the poses and joint subsets of a pose library file.
#include <cstdio>
#include <memory>
#include <string>

#include "cli/CommandGroups.h"
#include "skeleton/PoseLibrary.h"

namespace kinemor::cli {

namespace {

// Writes by length, because a string_view need not end in a zero byte.
void printText(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

int describeLibrary(const std::string& file) {
    PoseLibrary library;
    if (const Message m = library.load(file))
        return CliContext::fail(*m);
    std::printf("poses %d\n", library.poseCount());
    for (int i = 0; i < library.poseCount(); ++i) {
        // In a library the pose's time field carries the body type, which is the second column the
        // help text promises.
        std::printf("%d\t%d\t", i, static_cast<int>(library.pose(i)->time));
        printText(library.poseName(i));
        std::fputc('\n', stdout);
    }
    // Entries alternate name and mask; a hand-edited file may end on a name without its mask.
    const NameTable& subsets = library.subsets();
    // Rounds up so that a last name without a mask still counts: 5 entries give 3 subsets, and the
    // third prints an empty mask.
    const int count = (subsets.count() + 1) / 2;
    std::printf("subsets %d\n", count);
    for (int k = 0; k < count; ++k) {
        printText(subsets.entry(2 * k).value_or(""));
        std::fputc('\t', stdout);
        printText(subsets.entry(2 * k + 1).value_or(""));
        std::fputc('\n', stdout);
    }
    return kSuccess;
}

}  // namespace

void addLibraryCommand(CLI::App& app, CliContext&, Command& run) {
    // The option writes into this string after the function has returned. The shared pointer, held
    // by the callback and then by the stored work, keeps it alive.
    auto file = std::make_shared<std::string>();
    CLI::App* sub = app.add_subcommand(
        "library",
        "Load a pose library (.psl) and print \"poses <n>\", <index>\\t<body type>\\t<name> per "
        "pose, \"subsets <n>\", <name>\\t<mask> per subset.");
    sub->add_option("FILE", *file, "pose library (.psl)")->required();
    sub->callback([&run, file] { run = [file] { return describeLibrary(*file); }; });
}

}  // namespace kinemor::cli
