#pragma once

#include <cstdint>

namespace kinemor {

// The sequencer's random choices: a linear congruential generator that starts from the same
// state in every program run, so the same choices recur each time.
class SequenceRandom {
  public:
    static constexpr std::uint32_t kInitialState = 1;
    // Bits of one draw.
    static constexpr int kDrawBits = 15;

    // 0..0x7FFF.
    int next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFFu);
    }
    // Integer uniformly in 0..n; 0 for n < 0 and for n >= 2^30.
    int RandomUpTo(int n) {
        if (n >= (1 << 30))
            return 0;
        return static_cast<int>(RandomUpToWide(n));
    }
    // Integer uniformly in 0..n for n up to 2^45 - 1 (random loops take the width of any two
    // 32-bit bounds); 0 for n < 0 and beyond. Ranges up to 0x7FFF take one draw each time, as
    // they always did, so the same choices recur; wider ranges join several draws, since one
    // draw never passes 0x7FFF.
    std::int64_t RandomUpToWide(std::int64_t n) {
        if (n < 0 || n >= (std::int64_t{1} << (3 * kDrawBits)))
            return 0;
        // m: the smallest power of two above n; draws are masked to it and made again while
        // above n.
        std::int64_t m = 1;
        int bits = 0;
        while (m <= n) {
            m *= 2;
            ++bits;
        }
        for (;;) {
            std::int64_t r = next();
            for (int have = kDrawBits; have < bits; have += kDrawBits)
                r = (r << kDrawBits) | next();
            r &= m - 1;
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
