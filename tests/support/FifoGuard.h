#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <utility>
#include <vector>

namespace kinemor::testing {

// Makes a FIFO (a named pipe) at path; false when the system refuses.
inline bool makeFifo(const std::filesystem::path& path) {
    return ::mkfifo(path.c_str(), 0600) == 0;
}

// Runs a call that is handed FIFOs on a guard thread. A reader that waits for a writer to come is
// released after a generous while by opening and closing the write ends (it then sees the end of
// its input), so a broken reader fails the test instead of hanging the suite. True when the call
// returned by itself.
template <typename Call>
bool returnsWithoutAWriter(const std::vector<std::filesystem::path>& fifos, Call&& call) {
    using namespace std::chrono_literals;
    std::future<void> done = std::async(std::launch::async, std::forward<Call>(call));
    if (done.wait_for(10s) == std::future_status::ready) {
        done.get();
        return true;
    }
    do {
        for (const auto& fifo : fifos) {
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
    } while (done.wait_for(50ms) != std::future_status::ready);
    done.get();
    return false;
}

template <typename Call>
bool returnsWithoutAWriter(const std::filesystem::path& fifo, Call&& call) {
    return returnsWithoutAWriter(std::vector<std::filesystem::path>{fifo},
                                 std::forward<Call>(call));
}

}  // namespace kinemor::testing
