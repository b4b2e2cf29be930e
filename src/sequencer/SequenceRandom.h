#pragma once

#include <cstdint>

namespace kinemor {

// The sequencer's random choices: a linear congruential generator that starts from the same
// state in every program run, so the same choices recur each time.
class SequenceRandom {
  public:
    static constexpr std::uint32_t kInitialState = 1;

    // 0..0x7FFF.
    int next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFFu);
    }
    // Integer uniformly in 0..n (draws above 0x7FFF are never made); 0 for n < 0 and for
    // n >= 2^30.
    int RandomUpTo(int n) {
        if (n < 0)
            return 0;
        // m: the smallest power of two above n, which a 32-bit signed mask cannot hold beyond
        // 2^30.
        std::int64_t m = 1;
        while (m <= n)
            m *= 2;
        if (m > (std::int64_t{1} << 30))
            return 0;
        for (;;) {
            const int r = next() & static_cast<int>(m - 1);
            if (r <= n)
                return r;
        }
    }
    std::uint32_t state() const { return state_; }
    void setState(std::uint32_t state) { state_ = state; }

  private:
    std::uint32_t state_ = kInitialState;
};

}  // namespace kinemor
