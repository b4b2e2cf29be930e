// Converting the demo data's skill files (three text skills and the first skill of the
// container) to keyframe files and every demo mesh to SKN with the command-line tool: one
// process per file, against one batch process per command (skills, then meshes).
// ToSkillSinglePerBatch converts the demo keyframe file to a skill alone and then inside a batch of
// 20 copies, and reports the CPU per file of both and their ratio (single_per_batch).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "ToolProcess.h"
#include "tools/DemoGameData.h"

namespace kinemor {
namespace {

namespace fs = std::filesystem;

// Runs the command-line converter as child processes over a demo tree that is written once to a
// temporary folder and deleted at exit. The first two benchmarks build shell command lines, run
// them through std::system and compare elapsed time. The third passes argument lists to runTool
// and compares the CPU time of the children instead. All of them get the tree from data() and must
// check its ready flag before using the file lists.
std::string quoted(const std::string& text) {
    std::string q = "'";
    // A single quote cannot be escaped inside single quotes, so it closes the string, adds an
    // escaped quote and opens a new string: it's becomes 'it'\''s'.
    for (char c : text)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Owns the temporary folder. The benchmarks put their outputs below it as well, so the destructor
// removes those too.
struct DemoData {
    fs::path folder;
    std::vector<std::string> skills;
    std::vector<std::string> meshes;
    bool ready = false;

    DemoData() {
        // The process id keeps two runs at the same time from sharing a folder.
        folder = fs::temp_directory_path() / ("kinemor-clibench-" + std::to_string(::getpid()));
        // A true result means the data could not be written; ready then stays false and both lists
        // stay empty.
        if (writeDemoGameData(folder))
            return;
        std::error_code ec;
        // The error_code forms end the walk on a failure instead of throwing; files found up to
        // then are kept.
        for (auto it = fs::recursive_directory_iterator(folder / "GameData", ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            const std::string name = it->path().filename().string();
            const std::string ext = it->path().extension().string();
            const bool animation = it->path().parent_path().filename() == "Animation";
            // extension() returns only the last part, ".bcf" for a name ending in ".cmx.bcf", so
            // the double ending is tested on the whole name. Skills count only directly inside a
            // folder named Animation.
            if (animation && (ext == ".cmx" || name.ends_with(".cmx.bcf")))
                skills.push_back(it->path().string());
            else if (ext == ".skn" || ext == ".bmf")
                meshes.push_back(it->path().string());
        }
        ready = !skills.empty() && !meshes.empty();
    }
    ~DemoData() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    // The rest is inserted as it stands, so callers must quote each path in it. The tool's output
    // is discarded, which keeps terminal writing out of the timing.
    std::string command(const std::string& rest) const {
        return quoted(KINEMOR_CLI) + " --data " + quoted(folder.string()) + " " + rest +
               " >/dev/null 2>&1";
    }
};

DemoData& data() {
    static DemoData instance;
    return instance;
}

// Stops at the first command with a nonzero status, so later commands do not run after a failure.
bool runAll(const std::vector<std::string>& commands) {
    for (const std::string& c : commands) {
        if (std::system(c.c_str()) != 0)
            return false;
    }
    return true;
}

void BM_OneProcessPerFile(benchmark::State& state) {
    DemoData& d = data();
    if (!d.ready) {
        state.SkipWithError("no demo data");
        return;
    }
    const fs::path out = d.folder / "single";
    fs::create_directories(out);
    std::vector<std::string> commands;
    // The counter runs on across both loops, so output names never repeat: with four skills they
    // are 0.kfd to 3.kfd and the first mesh becomes 4.skn.
    int n = 0;
    for (const std::string& s : d.skills)
        commands.push_back(d.command("to-kfd " + quoted(s) + " -o " +
                                     quoted((out / (std::to_string(n++) + ".kfd")).string())));
    for (const std::string& m : d.meshes)
        commands.push_back(d.command("to-skn " + quoted(m) + " -o " +
                                     quoted((out / (std::to_string(n++) + ".skn")).string())));
    for (auto _ : state) {
        if (!runAll(commands))
            state.SkipWithError("a conversion failed");
    }
    state.counters["files"] = static_cast<double>(commands.size());
}
// The work happens in child processes, which this process's own CPU time does not include, so
// elapsed time is used.
BENCHMARK(BM_OneProcessPerFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BatchProcesses(benchmark::State& state) {
    DemoData& d = data();
    if (!d.ready) {
        state.SkipWithError("no demo data");
        return;
    }
    const fs::path out = d.folder / "batch";
    std::string skills;
    // Each path brings its own leading space, because the list is appended directly to the command
    // name.
    for (const std::string& s : d.skills)
        skills += " " + quoted(s);
    std::vector<std::string> commands = {
        d.command("to-kfd" + skills + " -o " + quoted((out / "skills").string()))};
    std::string meshes;
    for (const std::string& m : d.meshes)
        meshes += " " + quoted(m);
    commands.push_back(d.command("to-skn" + meshes + " -o " + quoted((out / "meshes").string())));
    for (auto _ : state) {
        if (!runAll(commands))
            state.SkipWithError("a conversion failed");
    }
    // Equals the number of commands in BM_OneProcessPerFile, so the two times cover the same
    // files.
    state.counters["files"] = static_cast<double>(d.skills.size() + d.meshes.size());
}
BENCHMARK(BM_BatchProcesses)->Unit(benchmark::kMillisecond)->UseRealTime();

bool runTool(const std::vector<std::string>& args) {
    return kinemor::bench::runTool(KINEMOR_CLI, args);
}
using kinemor::bench::childCpuSeconds;

// Single and batch run alternate within each iteration, so a change in machine load affects both
// sides of the ratio alike.
void ToSkillSinglePerBatch(benchmark::State& state) {
    DemoData& d = data();
    const fs::path source = d.folder / "GameData" / "Animation" / "demo-bow.kfd";
    std::error_code ec;
    if (!d.ready || !fs::exists(source, ec)) {
        state.SkipWithError("no demo keyframe file");
        return;
    }
    constexpr int kBatch = 20;
    const fs::path in = d.folder / "to-skill-in";
    const fs::path out = d.folder / "to-skill-out";
    fs::create_directories(in);
    fs::create_directories(out / "batch");
    // These arguments go to runTool as a list, not through command(), so the paths are not quoted.
    std::vector<std::string> batch = {"--data", d.folder.string(), "to-skill"};
    for (int i = 0; i < kBatch; ++i) {
        const fs::path copy = in / ("bow" + std::to_string(i) + ".kfd");
        // The library may call this function several times while it settles the iteration count,
        // so copies from an earlier call must be replaceable.
        fs::copy_file(source, copy, fs::copy_options::overwrite_existing);
        batch.push_back(copy.string());
    }
    batch.insert(batch.end(), {"-o", (out / "batch").string()});
    const std::vector<std::string> single = {"--data",   d.folder.string(),
                                             "to-skill", (in / "bow0.kfd").string(),
                                             "-o",       (out / "one.cmx").string()};
    double singleCpu = 0;
    double batchCpu = 0;
    for (auto _ : state) {
        // Only differences between readings are used: this one to the next is the single run, and
        // from there to the last is the batch.
        const double start = childCpuSeconds();
        if (!runTool(single))
            state.SkipWithError("the single conversion failed");
        const double between = childCpuSeconds();
        if (!runTool(batch))
            state.SkipWithError("the batch failed");
        singleCpu += between - start;
        // Divided by the batch size to give a cost per file: a batch that takes 0.4 s of CPU adds
        // 0.02 s.
        batchCpu += (childCpuSeconds() - between) / kBatch;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["single_cpu_ms"] = 1e3 * singleCpu / n;
    state.counters["batch_cpu_ms_per_file"] = 1e3 * batchCpu / n;
    // Both sums cover the same iterations, so the count cancels out of the ratio. The check avoids
    // dividing by zero if no batch CPU was measured.
    state.counters["single_per_batch"] = batchCpu > 0 ? singleCpu / batchCpu : 0.0;
}
BENCHMARK(ToSkillSinglePerBatch)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
}  // namespace kinemor
