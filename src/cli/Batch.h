#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/CliContext.h"
#include "core/Message.h"

namespace kinemor::cli {

// One conversion of a batch: the file read and the file written.
struct BatchItem {
    std::string input;
    std::filesystem::path output;
};

// The outputs of a conversion command given several inputs (or a folder as OUT): each input
// becomes OUT/<name><extension>, where <name> is the input's file name without its extension
// (".cmx.bcf" counts as one). With one input and an OUT that is not a folder, OUT itself is
// written. A missing OUT folder is created. Throws CLI::ValidationError when OUT is a file but
// several inputs are given, or when two inputs would write the same file.
std::vector<BatchItem> batchItems(const std::vector<std::string>& inputs, const std::string& out,
                                  std::string_view extension);

// The options every converting command shares: FILE..., -o OUT and --jobs.
struct BatchOptions {
    std::vector<std::string> files;
    std::string out;
    unsigned jobs = 0;
};
void addBatchOptions(CLI::App& command, BatchOptions& options, const std::string& fileHelp,
                     const std::string& outHelp);

// Converts one item with the worker's own context; gives the model's message on failure.
using Conversion = std::function<Message(CliContext&, const BatchItem&)>;

// Loads the skeletons, then runs the conversions on up to `jobs` threads (0: one per core), each
// thread with its own skeletons. A lone item reports a failure as its bare message, as every
// command does; in a batch every failure is "<input>: <message>", in the order of the inputs, and
// the others are still converted. On a terminal a progress line shows on standard error when more
// than a few files are given. Gives the exit status.
int runBatch(CliContext& context, const std::vector<BatchItem>& items, unsigned jobs,
             const Conversion& convert);

}  // namespace kinemor::cli
