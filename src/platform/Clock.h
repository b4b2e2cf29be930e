#pragma once

#include <cstdint>

namespace kinemor {

// A millisecond counter for frame pacing and statistics. It only has to increase steadily;
// its starting value means nothing. Tests set the time themselves.
class Clock {
  public:
    virtual ~Clock() = default;

    // Milliseconds since some fixed moment; wraps after about 49 days like any 32-bit counter.
    virtual std::uint32_t milliseconds() const = 0;
};

}  // namespace kinemor
