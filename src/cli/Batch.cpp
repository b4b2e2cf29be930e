/*
 * Turns the inputs of a converting command into pairs of input and output, then runs the
 * conversions on several threads. The pairs are settled before any conversion starts, so a clash
 * of output names or an unusable folder ends the command with nothing converted. The threads share
 * one counter that hands out item indices and one list with a message slot per item. Failures are
 * collected there and printed only after every thread has been joined, which gives them the order
 * of the inputs whichever thread finished first.
 */
#include "cli/Batch.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "core/GamePath.h"

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#define KINEMOR_CLI_TERMINAL 1
#endif

namespace kinemor::cli {

namespace {

namespace fs = std::filesystem;

// Fewer files than this finish before a progress line would be read.
constexpr std::size_t kProgressFrom = 5;

std::string nameWithoutExtension(const std::string& input) {
    std::string name = fs::path(input).filename().string();
    // The double extension goes as a whole, all 8 characters of it: "walk.cmx.bcf" gives "walk",
    // where the general rule below would leave "walk.cmx".
    if (endsWithNoCase(name, ".cmx.bcf"))
        return name.substr(0, name.size() - 8);
    const std::size_t dot = name.find_last_of('.');
    // A dot in first place belongs to the name, so ".obj" stays as it is, while "a.b.obj" becomes
    // "a.b".
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

bool onTerminal() {
#if KINEMOR_CLI_TERMINAL
    return ::isatty(::fileno(stderr)) == 1;
#else
    return false;
#endif
}

// Shows "Converted <n> of <total> files" in place on standard error.
class Progress {
  public:
    // Whether to show anything is decided once, here, so oneDone() can test shown_ without taking
    // the lock.
    explicit Progress(std::size_t total)
        : total_(total), shown_(total >= kProgressFrom && onTerminal()) {}

    void oneDone() {
        if (!shown_)
            return;
        // Counted under the lock, so the numbers shown never go back.
        const std::lock_guard<std::mutex> lock(mutex_);
        std::fprintf(stderr, "\rConverted %zu of %zu files", ++done_, total_);
        std::fflush(stderr);
    }
    void finish() {
        // The counter line is rewritten in place with '\r' and has no line end; without this one
        // the first failure message would be printed onto it.
        if (shown_)
            std::fputc('\n', stderr);
    }

  private:
    std::size_t total_;
    bool shown_;
    std::size_t done_ = 0;
    std::mutex mutex_;
};

}  // namespace

std::vector<BatchItem> batchItems(const std::vector<std::string>& inputs, const std::string& out,
                                  std::string_view extension) {
    std::error_code ec;
    const fs::path folder(out);
    // A missing OUT also counts as "not a folder" here, so a single input never creates one.
    if (inputs.size() == 1 && !fs::is_directory(folder, ec))
        return {BatchItem{inputs.front(), folder}};
    if (fs::exists(folder, ec) && !fs::is_directory(folder, ec)) {
        throw CLI::ValidationError("-o", "several files need a folder to write into: " + out);
    }
    std::vector<BatchItem> items;
    std::set<std::string> names;
    for (const std::string& input : inputs) {
        // Only the file name survives, so "a/hat.obj" and "b/hat.obj" both become "hat.skn" and
        // are refused below.
        const std::string name = nameWithoutExtension(input) + std::string(extension);
        // Two inputs must not race to write the same file.
        if (!names.insert(name).second) {
            throw CLI::ValidationError("FILE",
                                       "two files would be written to " + (folder / name).string());
        }
        items.push_back(BatchItem{input, folder / name});
    }
    // Only once the command is known to be sound.
    if (!fs::is_directory(folder, ec) && !fs::create_directories(folder, ec))
        throw CLI::ValidationError("-o", "cannot create the folder " + out);
    return items;
}

void addBatchOptions(CLI::App& command, BatchOptions& options, const std::string& fileHelp,
                     const std::string& outHelp) {
    command.add_option("FILE", options.files, fileHelp)->required();
    command.add_option("-o", options.out, outHelp)->required();
    command.add_option("--jobs", options.jobs, "files converted at once (default: one per core)")
        ->check(CLI::PositiveNumber);
}

int runBatch(CliContext& context, const std::vector<BatchItem>& items, unsigned jobs,
             const Conversion& convert) {
    if (!context.loadSkeletons())
        return kFailure;
    if (items.size() == 1)
        return CliContext::result(convert(context, items.front()));

    if (jobs == 0)
        jobs = std::max(1u, std::thread::hardware_concurrency());
    // No more threads than items: 8 jobs for 3 files become 3, the calling thread and two workers.
    jobs = static_cast<unsigned>(std::min<std::size_t>(jobs, items.size()));
    std::vector<Message> messages(items.size());
    // Each fetch and increment is atomic, so an index goes to exactly one thread. That thread
    // alone writes messages[i], which is why the list needs no lock.
    std::atomic<std::size_t> next{0};
    Progress progress(items.size());
    // Skeletons keep a lookup cursor while names are read, so every worker has its own.
    auto work = [&](CliContext& own) {
        for (std::size_t i = next++; i < items.size(); i = next++) {
            messages[i] = convert(own, items[i]);
            progress.oneDone();
        }
    };
    std::vector<std::thread> workers;
    // Starts at 1 because the calling thread does a share of the work itself, with the context
    // that was loaded above.
    for (unsigned w = 1; w < jobs; ++w) {
        workers.emplace_back([&] {
            CliContext own;
            own.dataFolder = context.dataFolder;
            own.bodyType = context.bodyType;
            // A worker whose skeletons fail to load takes no index, so its share falls to the
            // other threads.
            if (own.loadSkeletons())
                work(own);
        });
    }
    work(context);
    // The messages may be read only after this: joining makes the workers' writes visible to this
    // thread.
    for (std::thread& worker : workers)
        worker.join();
    progress.finish();

    int status = kSuccess;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (messages[i]) {
            std::fprintf(stderr, "%s: %.*s\n", items[i].input.c_str(),
                         static_cast<int>(messages[i]->size()), messages[i]->data());
            status = kFailure;
        }
    }
    return status;
}

}  // namespace kinemor::cli
