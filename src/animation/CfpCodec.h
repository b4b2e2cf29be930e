#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kinemor {

// The compressed value stream of a skill. It has no header: it covers a sequence of float slots,
// channel after channel and frame after frame within a channel, with one code per step:
//   0xFF + float32 (little-endian)  the current value becomes that float; fills one slot
//   0xFE + int16 c (little-endian)  the current value fills c + 1 slots
//   0x00..0xFC                      the current value grows by that CfpDeltaTable entry; one slot
// The current value starts at 0.0 and, like an unfinished 0xFE run, carries over from one
// channel to the next. A valid stream ends exactly after its last slot.
//
// Here slots are held channel-major in one flat array: slot (channel, frame) is at
// channel * frames + frame, which is the stream's own order.
class CfpCodec {
  public:
    // The most slots a stream of `bytes` bytes can cover (a 0xFE run fills 32768 slots with
    // three bytes). A description asking for more slots cannot be satisfied by the file.
    static std::uint64_t maxSlots(std::size_t bytes);

    // True when the stream covers exactly `slots` slots and ends there. Code 0xFD, a negative
    // run count and a run reaching past the last slot are damaged data. Writes nothing.
    static bool validate(std::span<const std::uint8_t> bytes, std::uint64_t slots);

    // Decodes exactly out.size() slots; false (out partly written) under the rules of validate.
    static bool decode(std::span<const std::uint8_t> bytes, std::span<float> out);

    // Where decoding stands inside a stream: the next code, the current value and the slots an
    // earlier 0xFE run still has to fill.
    struct Cursor {
        std::size_t offset = 0;
        float current = 0.0f;
        std::uint32_t runLeft = 0;
    };

    // validate() for `starts.size()` channels of `frames` slots each, which also records where
    // each channel starts, so that channels can afterwards be decoded side by side a few frames
    // at a time. The starts are meaningful only when it returns true.
    static bool locateChannels(std::span<const std::uint8_t> bytes, std::size_t frames,
                               std::span<Cursor> starts);

    // Where resumed slots go: one float every `stride` floats from `first`, such as one channel
    // of consecutive poses.
    struct Column {
        float* first = nullptr;
        std::size_t stride = 1;
    };

    // Decodes the next `count` slots at `cursor` into `out` and moves the cursor past them. The
    // cursor must come from locateChannels() over the same bytes and stay inside its channel:
    // having been validated, the stream is read without further checks.
    static void resume(std::span<const std::uint8_t> bytes, Cursor& cursor, Column out,
                       std::size_t count);
    static void resume(std::span<const std::uint8_t> bytes, Cursor& cursor, std::span<float> out) {
        resume(bytes, cursor, Column{out.data(), 1}, out.size());
    }
    // resume() for two channels of as many slots at once: their values are independent chains
    // of sums, which the processor works on side by side while both channels hold delta codes.
    static void resumeTwo(std::span<const std::uint8_t> bytes, Cursor& a, Cursor& b, Column outA,
                          Column outB, std::size_t count);
    static void resumeTwo(std::span<const std::uint8_t> bytes, Cursor& a, Cursor& b,
                          std::span<float> outA, std::span<float> outB) {
        resumeTwo(bytes, a, b, Column{outA.data(), 1}, Column{outB.data(), 1},
                  std::min(outA.size(), outB.size()));
    }

    // Appends the stream for `channels` channels of `frames` values each (channel-major), as the
    // skill writer produces it: every channel starts from a comparison value of 10.0, opens with
    // 0xFF and its first value, and closes any run at its end; values within 0.000001 of the last
    // written one extend a 0xFE run, which is cut after 32768 slots (count 32767); a difference
    // found in the delta table is written as its index; anything else as 0xFF and the value.
    static void encode(std::span<const float> values, std::size_t frames,
                       std::vector<std::uint8_t>& out);

    // The encoding of one channel (the loop encode() runs per channel).
    static void encodeChannel(std::span<const float> channel, std::vector<std::uint8_t>& out);

    // encodeChannel() for a channel handed over a piece at a time, so that a caller can gather
    // values frame block by frame block for all channels at once. The channel's length must be
    // known from the start: a run still open at its last frame is closed there.
    class ChannelEncoder {
      public:
        // The most bytes one value can add: a run closed, then a whole value.
        static constexpr std::size_t kMaxBytesPerValue = 8;

        explicit ChannelEncoder(std::size_t frames) : frames_(frames) {}
        // Writes the codes of the channel's next values at `out`, which must have room for
        // kMaxBytesPerValue bytes per value, and returns the end of what was written.
        std::uint8_t* add(std::span<const float> values, std::uint8_t* out);

      private:
        std::size_t frames_;
        std::size_t seen_ = 0;
        float prev_ = 0.0f;
        int run_ = 0;
    };

    static constexpr std::uint8_t kValueCode = 0xFF;
    static constexpr std::uint8_t kRunCode = 0xFE;
    static constexpr std::uint8_t kInvalidCode = 0xFD;
    static constexpr int kMaxRunCount = 32767;
};

}  // namespace kinemor
