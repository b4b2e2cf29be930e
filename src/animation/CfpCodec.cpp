#include "animation/CfpCodec.h"

#include <algorithm>
#include <bit>
#include <cmath>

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

inline void putValue(std::vector<std::uint8_t>& out, float v) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
    const std::uint8_t code[5] = {
        CfpCodec::kValueCode, static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
        static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
    out.insert(out.end(), code, code + 5);
}

inline void putRun(std::vector<std::uint8_t>& out, int count) {
    const std::uint8_t code[3] = {CfpCodec::kRunCode, static_cast<std::uint8_t>(count & 0xFF),
                                  static_cast<std::uint8_t>((count >> 8) & 0xFF)};
    out.insert(out.end(), code, code + 3);
}

inline bool same(float a, float b) {
    return std::fabs(a - b) < CfpDeltaTable::kTolerance;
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

void CfpCodec::encodeChannel(std::span<const float> channel, std::vector<std::uint8_t>& out) {
    const std::size_t n = channel.size();
    float prev = 10.0f;
    int run = 0;
    for (std::size_t j = 0; j < n; ++j) {
        const float v = channel[j];
        const bool isSame = same(prev, v);
        if (j == 0) {
            putValue(out, v);
            run = 0;
            prev = v;
            continue;
        }
        if (isSame) {
            ++run;
            // The count field holds at most 32767: a longer run is closed and a new one begins.
            if (run == kMaxRunCount + 1) {
                putRun(out, kMaxRunCount);
                run = 0;
            }
        }
        if (run > 0 && (!isSame || j == n - 1)) {
            putRun(out, run - 1);
            run = 0;
        }
        if (isSame)
            continue;
        const int index = findDelta(v - prev);
        if (index >= 0) {
            out.push_back(static_cast<std::uint8_t>(index));
        } else {
            putValue(out, v);
        }
        run = 0;
        prev = v;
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
