/*
 * Holds the state and the error reporting that the commands share. The failure helpers all end in
 * fail(), so printing a message and getting the exit status are one step.
 */
#include "cli/CliContext.h"

#include <cstdio>
#include <system_error>

namespace kinemor::cli {

bool CliContext::loadSkeletons() {
    for (int body : {kAdult, kChild}) {
        // The body type serves as the index into the two skeletons, the same one skeleton() uses.
        if (const Message m = skeletons_[static_cast<std::size_t>(body)].load(body, dataFolder)) {
            fail(*m);
            return false;
        }
    }
    return true;
}

int CliContext::fail(std::string_view message) {
    // Written by length, since a string_view need not end in a zero byte.
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputc('\n', stderr);
    return kFailure;
}

int CliContext::failFor(const std::string& file, std::string_view message) {
    std::fprintf(stderr, "%s: ", file.c_str());
    return fail(message);
}

int CliContext::result(const Message& message) {
    return message ? fail(*message) : kSuccess;
}

std::filesystem::path executableFolder(const char* argv0) {
    std::error_code ec;
    // This link exists on Linux; elsewhere the call fails and argv[0] is tried, made absolute
    // against the current folder.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty())
        return self.parent_path();
    if (argv0 != nullptr) {
        const std::filesystem::path p = std::filesystem::absolute(argv0, ec);
        if (!ec)
            return p.parent_path();
    }
    return std::filesystem::current_path(ec);
}

}  // namespace kinemor::cli
