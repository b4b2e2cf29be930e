#include "animation/CfpCodec.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "animation/CfpDeltaTable.h"

namespace kinemor {

namespace {

inline float readFloat(const std::uint8_t* p) {
    const std::uint32_t bits =
        static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
        (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    return std::bit_cast<float>(bits);
}

inline std::int16_t readInt16(const std::uint8_t* p) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

// How many of the eight bytes at p are delta codes before the first 0xFD..0xFF. A byte b is at
// least 0xFD exactly when ~b is below 3, which one subtraction tests for all eight bytes; the
// lowest flagged byte is always a true one, so on little-endian machines it gives the count.
inline int leadingDeltas(const std::uint8_t* p) {
    std::uint64_t x = 0;
    std::memcpy(&x, p, sizeof x);
    const std::uint64_t inverted = ~x;
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    const std::uint64_t flagged = (inverted - 3 * kOnes) & ~inverted & kHigh;
    if (flagged == 0)
        return 8;
    if constexpr (std::endian::native == std::endian::little)
        return std::countr_zero(flagged) / 8;
    return 0;
}

}  // namespace

std::uint64_t CfpCodec::maxSlots(std::size_t bytes) {
    const std::uint64_t n = bytes;
    return n / 3 * (kMaxRunCount + 1) + n % 3;
}

bool CfpCodec::validate(std::span<const std::uint8_t> bytes, std::uint64_t slots) {
    const std::uint8_t* p = bytes.data();
    const std::uint8_t* const end = p + bytes.size();
    std::uint64_t left = slots;
    while (left > 0) {
        if (p == end)
            return false;
        const unsigned code = *p++;
        if (code <= 0xFC) {
            --left;
        } else if (code == kValueCode) {
            if (end - p < 4)
                return false;
            p += 4;
            --left;
        } else if (code == kRunCode) {
            if (end - p < 2)
                return false;
            const int count = readInt16(p);
            p += 2;
            if (count < 0 || static_cast<std::uint64_t>(count) + 1 > left)
                return false;
            left -= static_cast<std::uint64_t>(count) + 1;
        } else {
            return false;
        }
    }
    return p == end;
}

bool CfpCodec::decode(std::span<const std::uint8_t> bytes, std::span<float> out) {
    const float* const table = CfpDeltaTable::values().data();
    const std::uint8_t* p = bytes.data();
    const std::uint8_t* const end = p + bytes.size();
    float* o = out.data();
    float* const oend = o + out.size();
    float current = 0.0f;
    while (o != oend) {
        if (p == end)
            return false;
        const unsigned code = *p++;
        if (code <= 0xFC) {
            current += table[code];
            *o++ = current;
        } else if (code == kValueCode) {
            if (end - p < 4)
                return false;
            current = readFloat(p);
            p += 4;
            *o++ = current;
        } else if (code == kRunCode) {
            if (end - p < 2)
                return false;
            const int count = readInt16(p);
            p += 2;
            if (count < 0 || count + 1 > oend - o)
                return false;
            o = std::fill_n(o, count + 1, current);
        } else {
            return false;
        }
    }
    return p == end;
}

bool CfpCodec::locateChannels(std::span<const std::uint8_t> bytes, std::size_t frames,
                              std::span<Cursor> starts) {
    const std::uint8_t* const begin = bytes.data();
    const std::uint8_t* p = begin;
    const std::uint8_t* const end = p + bytes.size();
    const std::size_t channels = starts.size();
    // Overflow cannot happen for the callers' bounds, but a wrapped product would skip checks.
    if (channels != 0 && frames > UINT64_MAX / channels)
        return false;
    const std::uint64_t total = static_cast<std::uint64_t>(frames) * channels;
    if (total == 0) {
        std::fill(starts.begin(), starts.end(), Cursor{});
        return p == end;
    }
    // The scan leaves the values alone: where the last 0xFF before a channel stands is enough to
    // work out the value the channel starts from, and only a channel that does not open with
    // 0xFF needs it.
    constexpr std::size_t kNone = SIZE_MAX;
    std::vector<std::size_t> anchors(channels);
    std::size_t lastValue = kNone;
    // The scan counts slots over the whole stream; channel c starts at slot c * frames.
    std::uint64_t slot = 0;
    std::size_t next = 1;  // the next channel whose start is still to be recorded
    std::uint64_t boundary = frames;
    starts[0] = Cursor{};
    anchors[0] = kNone;
    // Delta codes from p to q fill one slot each; a channel may start among them.
    const auto crossDeltas = [&](const std::uint8_t* q) {
        const auto k = static_cast<std::uint64_t>(q - p);
        while (slot + k >= boundary && next < channels) {
            starts[next] = Cursor{static_cast<std::size_t>(p - begin + (boundary - slot)), 0.0f, 0};
            anchors[next] = lastValue;
            ++next;
            boundary += frames;
        }
        slot += k;
        p = q;
    };
    // After the code that took the stream to `slot`: channels starting inside it (a run) or
    // right after it begin at p, with what is left of the run.
    const auto crossCode = [&] {
        while (slot >= boundary && next < channels) {
            starts[next] = Cursor{static_cast<std::size_t>(p - begin), 0.0f,
                                  static_cast<std::uint32_t>(slot - boundary)};
            anchors[next] = lastValue;
            ++next;
            boundary += frames;
        }
    };
    // The fast part reads the stream 64 bytes at a time and visits only the codes other than
    // deltas: which bytes are 0xFD..0xFF does not depend on where the scan stands, so the
    // processor finds them ahead; a flagged byte inside an earlier code's float or count is
    // passed over. Every code it visits has its payload inside the stream.
    constexpr std::uint64_t kLow = 0x7F7F7F7F7F7F7F7FULL;
    constexpr std::uint64_t kThrees = 0x0303030303030303ULL;
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    // Gathers the high bits of the eight bytes into one byte, first byte lowest.
    constexpr std::uint64_t kGather = 0x0102040810204080ULL;
    constexpr std::ptrdiff_t kChunk = 64;
    const std::uint8_t* word = begin;
    const std::uint8_t* const fastEnd = end - begin >= kChunk + 8 ? end - kChunk - 8 : begin;
    for (; word < fastEnd; word += kChunk) {
        std::uint64_t flagged = 0;
        for (int i = 0; i < 8; ++i) {
            std::uint64_t x = 0;
            std::memcpy(&x, word + 8 * i, sizeof x);
            // A byte is at least 0xFD exactly when its low seven bits plus three carry into its
            // high bit and that bit is set; the sum never carries into the next byte.
            const std::uint64_t high = ((x & kLow) + kThrees) & x & kHigh;
            flagged |= ((high >> 7) * kGather >> 56) << (8 * i);
        }
        while (flagged != 0) {
            const std::uint8_t* const q = word + std::countr_zero(flagged);
            flagged &= flagged - 1;
            if (q < p)
                continue;
            if (slot + static_cast<std::uint64_t>(q - p) >= total)
                return false;  // the slots end before this code
            crossDeltas(q);
            const unsigned code = *q;
            if (code == kValueCode) {
                lastValue = static_cast<std::size_t>(q - begin);
                p = q + 5;
                ++slot;
            } else if (code == kRunCode) {
                const int count = readInt16(q + 1);
                if (count < 0 || static_cast<std::uint64_t>(count) + 1 > total - slot)
                    return false;
                p = q + 3;
                slot += static_cast<std::uint64_t>(count) + 1;
            } else {
                return false;
            }
            crossCode();
            if (slot == total)
                return false;  // the fast part never reaches the stream's end
        }
    }
    // The deltas the fast part passed count before the rest is read code by code.
    if (p < word) {
        if (slot + static_cast<std::uint64_t>(word - p) > total)
            return false;
        crossDeltas(word);
    }
    while (slot < total) {
        if (p == end)
            return false;
        const unsigned code = *p;
        if (code <= 0xFC) {
            crossDeltas(p + 1);
            continue;
        }
        if (code == kValueCode) {
            if (end - p < 5)
                return false;
            lastValue = static_cast<std::size_t>(p - begin);
            p += 5;
            ++slot;
        } else if (code == kRunCode) {
            if (end - p < 3)
                return false;
            const int count = readInt16(p + 1);
            if (count < 0 || static_cast<std::uint64_t>(count) + 1 > total - slot)
                return false;
            p += 3;
            slot += static_cast<std::uint64_t>(count) + 1;
        } else {
            return false;
        }
        crossCode();
    }
    if (p != end)
        return false;
    const float* const table = CfpDeltaTable::values().data();
    for (std::size_t c = 0; c < channels; ++c) {
        Cursor& start = starts[c];
        if (start.runLeft == 0 && begin[start.offset] == kValueCode)
            continue;
        // Replays the codes from that 0xFF in stream order, so the sum is the decoder's own.
        std::size_t at = 0;
        float current = 0.0f;
        if (anchors[c] != kNone) {
            current = readFloat(begin + anchors[c] + 1);
            at = anchors[c] + 5;
        }
        while (at < start.offset) {
            const unsigned code = begin[at];
            if (code <= 0xFC) {
                current += table[code];
                ++at;
            } else {
                at += 3;  // a run keeps the value; no 0xFF follows the anchor
            }
        }
        start.current = current;
    }
    return true;
}

namespace {

// One channel's place in a validated stream while it is decoded into a column.
struct ChannelState {
    const std::uint8_t* p;
    float current;
    std::size_t runLeft;
    float* o;
    std::size_t stride;

    void put(float v) {
        *o = v;
        o += stride;
    }
    void repeat(std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            put(current);
    }
    // One slot whatever its code; a run's code fills its first slot and leaves the rest pending.
    void step(const float* table) {
        const unsigned code = *p++;
        if (code <= 0xFC) {
            current += table[code];
        } else if (code == CfpCodec::kValueCode) {
            current = readFloat(p);
            p += 4;
        } else {
            // Only 0xFE remains in a validated stream.
            runLeft = static_cast<std::size_t>(readInt16(p));
            p += 2;
        }
        put(current);
    }
    // The next n slots of this channel alone.
    void decode(const float* table, std::size_t n) {
        while (n > 0) {
            if (runLeft > 0) {
                const std::size_t here = std::min(runLeft, n);
                repeat(here);
                runLeft -= here;
                n -= here;
                continue;
            }
            const unsigned code = *p;
            if (code <= 0xFC) {
                ++p;
                current += table[code];
                put(current);
            } else {
                step(table);
            }
            --n;
        }
    }
    CfpCodec::Cursor cursor(const std::uint8_t* begin) const {
        return {static_cast<std::size_t>(p - begin), current, static_cast<std::uint32_t>(runLeft)};
    }
};

// A code other than a delta at p, in a validated stream: a value, or a run, whose first slot
// this is and whose other slots are left pending.
inline void oneCode(const std::uint8_t*& p, float& current, std::size_t& runLeft) {
    if (*p == CfpCodec::kValueCode) {
        current = readFloat(p + 1);
        p += 5;
    } else {
        runLeft = static_cast<std::size_t>(readInt16(p + 1));
        p += 3;
    }
}

// A caller decoding many channels a few frames at a time reads that many streams side by side,
// more than the processor follows by itself: each channel asks for its next bytes one piece
// ahead, so that they have arrived by the time it comes back.
inline void fetchAhead(const std::uint8_t* p) {
#if defined(__GNUC__) || defined(__clang__)
    // As an address only: the bytes ahead may lie past the stream's end.
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    __builtin_prefetch(reinterpret_cast<const void*>(at + 64));
    __builtin_prefetch(reinterpret_cast<const void*>(at + 128));
#else
    (void)p;
#endif
}

}  // namespace

void CfpCodec::resume(std::span<const std::uint8_t> bytes, Cursor& cursor, Column out,
                      std::size_t count) {
    fetchAhead(bytes.data() + cursor.offset);
    ChannelState s{bytes.data() + cursor.offset, cursor.current, cursor.runLeft, out.first,
                   out.stride};
    s.decode(CfpDeltaTable::values().data(), count);
    cursor = s.cursor(bytes.data());
}

void CfpCodec::resumeTwo(std::span<const std::uint8_t> bytes, Cursor& a, Cursor& b, Column outA,
                         Column outB, std::size_t count) {
    const float* const table = CfpDeltaTable::values().data();
    fetchAhead(bytes.data() + a.offset);
    fetchAhead(bytes.data() + b.offset);
    ChannelState sa{bytes.data() + a.offset, a.current, a.runLeft, outA.first, outA.stride};
    ChannelState sb{bytes.data() + b.offset, b.current, b.runLeft, outB.first, outB.stride};
    std::size_t left = count;
    while (left > 0) {
        if (sa.runLeft > 0 || sb.runLeft > 0) {
            // While one channel repeats its value the other goes on alone.
            ChannelState& held = sa.runLeft > 0 ? sa : sb;
            ChannelState& other = sa.runLeft > 0 ? sb : sa;
            const std::size_t here = std::min(held.runLeft, left);
            held.repeat(here);
            held.runLeft -= here;
            other.decode(table, here);
            left -= here;
            continue;
        }
        // The two sums advance together in registers, one slot of each per turn, until a run of
        // more than one slot begins; deltas, values and single-slot runs stay in this loop.
        const std::uint8_t* pa = sa.p;
        const std::uint8_t* pb = sb.p;
        float ca = sa.current;
        float cb = sb.current;
        float* oa = sa.o;
        float* ob = sb.o;
        std::size_t runA = 0;
        std::size_t runB = 0;
        const std::size_t strideA = sa.stride;
        const std::size_t strideB = sb.stride;
        for (;;) {
            const unsigned xa = *pa;
            if (xa <= 0xFC) {
                ++pa;
                ca += table[xa];
            } else {
                oneCode(pa, ca, runA);
            }
            const unsigned xb = *pb;
            if (xb <= 0xFC) {
                ++pb;
                cb += table[xb];
            } else {
                oneCode(pb, cb, runB);
            }
            *oa = ca;
            *ob = cb;
            oa += strideA;
            ob += strideB;
            --left;
            if (left == 0 || (runA | runB) != 0)
                break;
        }
        sa.p = pa;
        sb.p = pb;
        sa.current = ca;
        sb.current = cb;
        sa.o = oa;
        sb.o = ob;
        sa.runLeft = runA;
        sb.runLeft = runB;
    }
    a = sa.cursor(bytes.data());
    b = sb.cursor(bytes.data());
}

namespace {

inline std::uint8_t* putValue(std::uint8_t* p, float v) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
    p[0] = CfpCodec::kValueCode;
    p[1] = static_cast<std::uint8_t>(bits);
    p[2] = static_cast<std::uint8_t>(bits >> 8);
    p[3] = static_cast<std::uint8_t>(bits >> 16);
    p[4] = static_cast<std::uint8_t>(bits >> 24);
    return p + 5;
}

inline std::uint8_t* putRun(std::uint8_t* p, int count) {
    p[0] = CfpCodec::kRunCode;
    p[1] = static_cast<std::uint8_t>(count & 0xFF);
    p[2] = static_cast<std::uint8_t>((count >> 8) & 0xFF);
    return p + 3;
}

}  // namespace

std::uint8_t* CfpCodec::ChannelEncoder::add(std::span<const float> values, std::uint8_t* out) {
    const DeltaFinder deltas;
    std::size_t j = seen_;
    float prev = prev_;
    int run = run_;
    for (const float v : values) {
        // The first value is always written whole; later values are compared with the last
        // value written.
        if (j++ == 0) {
            out = putValue(out, v);
            prev = v;
            continue;
        }
        const float d = v - prev;
        // |prev - v| is |v - prev|: rounding is symmetric, so one difference serves both tests.
        if (std::fabs(d) < CfpDeltaTable::kTolerance) {
            ++run;
            // The count field holds at most 32767: a longer run is closed and a new one begins.
            if (run == kMaxRunCount + 1) {
                out = putRun(out, kMaxRunCount);
                run = 0;
            }
            if (run > 0 && j == frames_)
                out = putRun(out, run - 1);
            continue;
        }
        if (run > 0) {
            out = putRun(out, run - 1);
            run = 0;
        }
        const int index = deltas.find(d);
        if (index >= 0) {
            *out++ = static_cast<std::uint8_t>(index);
        } else {
            out = putValue(out, v);
        }
        prev = v;
    }
    seen_ = j;
    prev_ = prev;
    run_ = run;
    return out;
}

void CfpCodec::encodeChannel(std::span<const float> channel, std::vector<std::uint8_t>& out) {
    ChannelEncoder encoder(channel.size());
    // Pieces of values through a small buffer: growing the output code by code cost more than
    // finding the codes.
    constexpr std::size_t kPiece = 512;
    std::uint8_t codes[kPiece * ChannelEncoder::kMaxBytesPerValue];
    for (std::size_t start = 0; start < channel.size(); start += kPiece) {
        const std::span<const float> piece =
            channel.subspan(start, std::min(kPiece, channel.size() - start));
        std::uint8_t* end = encoder.add(piece, codes);
        out.insert(out.end(), codes, end);
    }
}

void CfpCodec::encode(std::span<const float> values, std::size_t frames,
                      std::vector<std::uint8_t>& out) {
    if (frames == 0)
        return;
    for (std::size_t start = 0; start + frames <= values.size(); start += frames) {
        encodeChannel(values.subspan(start, frames), out);
    }
}

}  // namespace kinemor
