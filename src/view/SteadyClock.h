#pragma once

#include <chrono>
#include <cstdint>

#include "platform/Clock.h"

namespace kinemor {

// The system's steady clock in milliseconds, as the frame pacing and statistics read it.
class SteadyClock final : public Clock {
  public:
    std::uint32_t milliseconds() const override {
        const auto since = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
    }
};

}  // namespace kinemor
