#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <span>
#include <vector>

#include "animation/CfpCodec.h"
#include "animation/CfpDeltaTable.h"

namespace kinemor {
namespace {

using Bytes = std::vector<std::uint8_t>;

void appendValue(Bytes& b, float v) {
    const auto bits = std::bit_cast<std::uint32_t>(v);
    b.push_back(0xFF);
    for (int s = 0; s < 32; s += 8)
        b.push_back(static_cast<std::uint8_t>(bits >> s));
}

void appendRun(Bytes& b, int count) {
    b.push_back(0xFE);
    b.push_back(static_cast<std::uint8_t>(count & 0xFF));
    b.push_back(static_cast<std::uint8_t>((count >> 8) & 0xFF));
}

TEST(CfpDeltaTable, TellingRowsAndExactEntries) {
    const auto& t = CfpDeltaTable::values();
    EXPECT_EQ(t[0], -0.1f);
    EXPECT_EQ(t[63], -0.00625f);
    for (int i = 123; i <= 129; ++i)
        EXPECT_EQ(t[static_cast<std::size_t>(i)], 0.0f) << i;
    EXPECT_EQ(t[189], 0.00625f);
    EXPECT_EQ(t[252], 0.1f);
    // The smallest non-zero steps, taken to seven decimals.
    EXPECT_EQ(t[122], -0.0000001f);
    EXPECT_EQ(t[130], 0.0000001f);
    EXPECT_EQ(t[119], -0.000001f);
    // Entries that do not follow the rounding of the formula, next to ones that do.
    EXPECT_EQ(t[3], -0.0908109f);
    EXPECT_EQ(t[6], -0.0822703f);
    EXPECT_EQ(t[246], 0.0822703f);
    EXPECT_EQ(t[249], 0.090811f);
    EXPECT_EQ(t[218], 0.028423f);
    EXPECT_EQ(t[251], 0.0968631f);
    EXPECT_EQ(t[250], 0.0938004f);
    EXPECT_EQ(t[48], -0.0146857f);
    EXPECT_EQ(t[208], 0.017938f);
    for (std::size_t i = 1; i < t.size(); ++i)
        EXPECT_LE(t[i - 1], t[i]) << i;
}

TEST(CfpDeltaTable, FindDeltaUsesThePlainBinarySearch) {
    struct Case {
        float d;
        int index;
    };
    const Case cases[] = {
        {0.0f, 126},  // the middle is tried first; 123..129 all hold 0
        {0.00625f, 189},   {-0.00625f, 63},   {0.1f, 252},       {-0.1f, 0},
        {0.0822703f, 246}, {0.0000009f, 126}, {0.0000016f, 133}, {0.1000011f, -1},
        {0.05f, -1},       {-0.2f, -1},       {0.0909109f, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findDelta(c.d), c.index) << c.d;
    // Every entry finds an entry holding its own value.
    for (int i = 0; i < CfpDeltaTable::kSize; ++i) {
        const int found = findDelta(CfpDeltaTable::value(i));
        ASSERT_GE(found, 0);
        EXPECT_NEAR(CfpDeltaTable::value(found), CfpDeltaTable::value(i), 0.000001) << i;
    }
}

TEST(CfpDeltaTable, FastLookupAgreesWithTheSearchEverywhere) {
    std::vector<float> probes = {0.0f,
                                 -0.0f,
                                 1e-30f,
                                 0.1000009f,
                                 -0.1000009f,
                                 0.100001f,
                                 1.0f,
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN()};
    // Around every entry, in steps finer than the tolerance, including the edges of its window.
    for (float t : CfpDeltaTable::values()) {
        for (int k = -40; k <= 40; ++k)
            probes.push_back(t + static_cast<float>(k) * 5e-8f);
        for (float edge : {1e-6f, -1e-6f}) {
            float e = t + edge;
            for (int k = 0; k < 8; ++k) {
                probes.push_back(e);
                e = std::nextafter(e, k % 2 ? 1.0f : -1.0f);
            }
        }
    }
    std::mt19937 random(11);
    std::uniform_real_distribution<float> wide(-0.11f, 0.11f);
    std::uniform_real_distribution<float> narrow(-0.00002f, 0.00002f);
    for (int i = 0; i < 200000; ++i) {
        probes.push_back(wide(random));
        probes.push_back(narrow(random));
    }
    for (float d : probes)
        ASSERT_EQ(findDelta(d), findDeltaBySearch(d)) << d;
}

// The answer table as it was first built, bucket by bucket: every bucket that no point (an
// entry plus or minus the tolerance) reaches takes the search's answer at its middle.
std::vector<std::uint8_t> answersBucketByBucket() {
    constexpr double kRange = 0.1 + 0.00001;
    constexpr double kWidth = 2 * kRange / DeltaAnswers::kBuckets;
    constexpr double kSlack = 1e-11;
    std::vector<double> points;
    for (const float t : CfpDeltaTable::values()) {
        points.push_back(static_cast<double>(t) - CfpDeltaTable::kTolerance);
        points.push_back(static_cast<double>(t) + CfpDeltaTable::kTolerance);
    }
    std::sort(points.begin(), points.end());
    std::vector<std::uint8_t> answers(DeltaAnswers::kBuckets);
    std::size_t next = 0;
    std::size_t answeredAt = points.size() + 1;
    std::uint8_t answer = DeltaAnswers::kUndecided;
    for (int b = 0; b < DeltaAnswers::kBuckets; ++b) {
        const double low = -kRange + b * kWidth;
        const double high = low + kWidth;
        while (next < points.size() && points[next] < low - kSlack)
            ++next;
        if (next < points.size() && points[next] <= high + kSlack) {
            answers[static_cast<std::size_t>(b)] = DeltaAnswers::kUndecided;
            continue;
        }
        if (answeredAt != next) {
            const int found = findDeltaBySearch(static_cast<float>(low + kWidth / 2));
            answer = found < 0 ? DeltaAnswers::kNoEntry : static_cast<std::uint8_t>(found);
            answeredAt = next;
        }
        answers[static_cast<std::size_t>(b)] = answer;
    }
    return answers;
}

TEST(CfpDeltaTable, AnswerTableEqualsTheOneBuiltBucketByBucket) {
    const std::vector<std::uint8_t> expected = answersBucketByBucket();
    int undecided = 0;
    for (std::size_t b = 0; b < expected.size(); ++b) {
        ASSERT_EQ(static_cast<int>(DeltaAnswers::at(static_cast<int>(b))),
                  static_cast<int>(expected[b]))
            << "bucket " << b;
        undecided += expected[b] == DeltaAnswers::kUndecided;
    }
    // The search is left only a few buckets near the points.
    EXPECT_LT(undecided, 2000);
}

TEST(CfpCodec, DeltaCodesAddTableEntries) {
    // 0x7E adds nothing, 0xFC adds 0.1, 0x00 takes 0.1 away.
    const Bytes in = {0x7E, 0xFC, 0xFC, 0x00, 189};
    std::vector<float> out(5);
    ASSERT_TRUE(CfpCodec::decode(in, out));
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_FLOAT_EQ(out[1], 0.1f);
    EXPECT_FLOAT_EQ(out[2], 0.2f);
    EXPECT_FLOAT_EQ(out[3], 0.1f);
    EXPECT_FLOAT_EQ(out[4], 0.10625f);
}

TEST(CfpCodec, OneValueAndARunFillAChannel) {
    const int frames = 10;
    Bytes in;
    appendValue(in, 2.5f);
    appendRun(in, frames - 2);
    std::vector<float> out(frames);
    ASSERT_TRUE(CfpCodec::decode(in, out));
    for (float v : out)
        EXPECT_EQ(v, 2.5f);
    EXPECT_TRUE(CfpCodec::validate(in, frames));
}

TEST(CfpCodec, RunAndValueCarryIntoTheNextChannel) {
    // Two channels of 4 frames: one run of 6 covers channel 0 and half of channel 1, and the
    // deltas that follow continue from the value of channel 0.
    Bytes in;
    appendValue(in, 1.0f);
    appendRun(in, 4);
    in.push_back(0xFC);
    in.push_back(0xFC);
    std::vector<float> out(8);
    ASSERT_TRUE(CfpCodec::decode(in, out));
    const float expected[] = {1, 1, 1, 1, 1, 1, 1.1f, 1.2f};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(out[static_cast<std::size_t>(i)], expected[i]);
}

TEST(CfpCodec, DamagedStreamsAreRejected) {
    Bytes good;
    appendValue(good, 1.0f);
    appendRun(good, 2);  // 4 slots
    struct Case {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"one byte too many", good});
    cases.back().bytes.push_back(0x7E);
    cases.push_back({"one slot too few", good});
    cases.back().bytes.resize(cases.back().bytes.size() - 3);
    cases.back().bytes.push_back(0xFE);
    cases.back().bytes.push_back(1);
    cases.back().bytes.push_back(0);
    cases.push_back({"cut inside a float", Bytes{0xFF, 0, 0}});
    cases.push_back({"cut inside a run count", Bytes{0x7E, 0xFE, 2}});
    cases.push_back({"code 0xFD", Bytes{0x7E, 0xFD, 0x7E, 0x7E}});
    cases.push_back({"negative run", Bytes{0x7E, 0xFE, 0xFF, 0xFF, 0x7E, 0x7E, 0x7E}});
    cases.push_back({"run past the last slot", Bytes{0x7E, 0xFE, 3, 0}});
    cases.push_back({"empty", Bytes{}});
    ASSERT_TRUE(CfpCodec::validate(good, 4));
    for (const Case& c : cases) {
        std::vector<float> out(4);
        EXPECT_FALSE(CfpCodec::decode(c.bytes, out)) << c.what;
        EXPECT_FALSE(CfpCodec::validate(c.bytes, 4)) << c.what;
    }
    // No slots: only the empty stream fits.
    EXPECT_TRUE(CfpCodec::validate({}, 0));
    EXPECT_FALSE(CfpCodec::validate(Bytes{0x7E}, 0));
}

TEST(CfpCodec, MaxSlotsBoundsWhatAFileCanCover) {
    EXPECT_EQ(CfpCodec::maxSlots(0), 0u);
    EXPECT_EQ(CfpCodec::maxSlots(2), 2u);
    EXPECT_EQ(CfpCodec::maxSlots(3), 32768u);
    EXPECT_EQ(CfpCodec::maxSlots(7), 65537u);
    Bytes longest;
    appendRun(longest, 32767);
    appendRun(longest, 32767);
    longest.push_back(0x7E);
    EXPECT_TRUE(CfpCodec::validate(longest, CfpCodec::maxSlots(longest.size())));
}

Bytes encodeOne(const std::vector<float>& channel) {
    Bytes out;
    CfpCodec::encode(channel, channel.size(), out);
    return out;
}

TEST(CfpCodec, ConstantChannelIsOneValueAndOneRun) {
    const Bytes out = encodeOne(std::vector<float>(50, 0.75f));
    Bytes expected;
    appendValue(expected, 0.75f);
    appendRun(expected, 48);
    EXPECT_EQ(out, expected);
}

TEST(CfpCodec, EncoderPicksDeltasValuesAndRuns) {
    // Alternating values far apart: a float for every frame.
    EXPECT_EQ(encodeOne({0.0f, 0.5f, 0.0f, 0.5f}).size(), 20u);
    // A step of exactly one table entry is its index byte.
    Bytes expected;
    appendValue(expected, 1.0f);
    expected.push_back(189);
    EXPECT_EQ(encodeOne({1.0f, 1.00625f}), expected);
    // A run is closed before a change and at the end of the channel.
    expected.clear();
    appendValue(expected, 2.0f);
    appendRun(expected, 1);
    expected.push_back(252);
    appendRun(expected, 0);
    EXPECT_EQ(encodeOne({2.0f, 2.0f, 2.0f, 2.1f, 2.1f}), expected);
    // Every channel starts afresh with a float, even when it continues the previous value.
    Bytes two;
    CfpCodec::encode(std::vector<float>{3.0f, 3.0f, 3.0f, 3.0f}, 2, two);
    expected.clear();
    appendValue(expected, 3.0f);
    appendRun(expected, 0);
    appendValue(expected, 3.0f);
    appendRun(expected, 0);
    EXPECT_EQ(two, expected);
}

TEST(CfpCodec, LongRunsAreCutAt32768Slots) {
    for (int frames : {32769, 32770, 65537, 65538, 70000}) {
        const std::vector<float> channel(static_cast<std::size_t>(frames), 4.0f);
        const Bytes out = encodeOne(channel);
        std::vector<float> back(channel.size());
        ASSERT_TRUE(CfpCodec::decode(out, back)) << frames;
        EXPECT_EQ(back, channel);
        for (std::size_t i = 5; i < out.size(); i += 3) {
            ASSERT_EQ(out[i], 0xFE);
            const int count = out[i + 1] | (out[i + 2] << 8);
            EXPECT_LE(count, 32767);
        }
    }
    // The first run after the opening value is exactly the longest one.
    const Bytes out = encodeOne(std::vector<float>(32769, 4.0f));
    Bytes expected;
    appendValue(expected, 4.0f);
    appendRun(expected, 32767);
    EXPECT_EQ(out, expected);
}

TEST(CfpCodec, EncodedChannelsDecodeWithinTheDeltaTolerance) {
    const int frames = 200;
    const int channels = 5;
    std::vector<float> values;
    for (int c = 0; c < channels; ++c) {
        for (int f = 0; f < frames; ++f) {
            float v = 0.3f * static_cast<float>(c) + 0.02f * static_cast<float>(f % 37);
            if (c == 2)
                v = (f / 20) % 2 ? 1.0f : -1.0f;  // steps and runs
            if (c == 3)
                v = static_cast<float>(f) * 0.00625f;  // exact table steps
            values.push_back(v);
        }
    }
    Bytes out;
    CfpCodec::encode(values, frames, out);
    std::vector<float> back(values.size());
    ASSERT_TRUE(CfpCodec::decode(out, back));
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Each delta may be off by up to 0.000001, and the errors add up along a channel.
        EXPECT_NEAR(back[i], values[i], frames * 0.000001 + 1e-6) << i;
    }
}

TEST(CfpCodec, ChannelsDecodedSideBySideMatchTheStream) {
    // Random streams of every code kind, with runs crossing channel ends and channels opening
    // with deltas or runs that continue from the channel before. Channels are then decoded a
    // few frames at a time in turn and must give the stream's own values, bit for bit.
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        const std::size_t channels = 1 + random() % 6;
        const std::size_t frames = 1 + random() % 70;
        const std::uint64_t slots = channels * frames;
        Bytes in;
        for (std::uint64_t filled = 0; filled < slots;) {
            const unsigned kind = random() % 10;
            if (kind == 0) {
                appendValue(in, static_cast<float>(random() % 1000) * 0.01f);
                ++filled;
            } else if (kind == 1) {
                const auto count = static_cast<int>(
                    std::min<std::uint64_t>(random() % (2 * frames), slots - filled - 1));
                appendRun(in, count);
                filled += static_cast<std::uint64_t>(count) + 1;
            } else {
                in.push_back(static_cast<std::uint8_t>(random() % 0xFD));
                ++filled;
            }
        }
        std::vector<float> expected(slots);
        ASSERT_TRUE(CfpCodec::decode(in, expected));
        std::vector<CfpCodec::Cursor> starts(channels);
        ASSERT_TRUE(CfpCodec::locateChannels(in, frames, starts));
        std::vector<float> got(slots);
        const std::size_t step = 1 + random() % 40;
        for (std::size_t start = 0; start < frames; start += step) {
            const std::size_t count = std::min(step, frames - start);
            std::size_t c = 0;
            // Odd rounds decode channels in pairs where they can.
            for (; round % 2 == 1 && c + 1 < channels; c += 2) {
                CfpCodec::resumeTwo(in, starts[c], starts[c + 1],
                                    std::span<float>(got).subspan(c * frames + start, count),
                                    std::span<float>(got).subspan((c + 1) * frames + start, count));
            }
            for (; c < channels; ++c) {
                CfpCodec::resume(in, starts[c],
                                 std::span<float>(got).subspan(c * frames + start, count));
            }
        }
        for (std::size_t i = 0; i < slots; ++i) {
            ASSERT_EQ(std::bit_cast<std::uint32_t>(got[i]),
                      std::bit_cast<std::uint32_t>(expected[i]))
                << "round " << round << " slot " << i;
        }
    }
}

TEST(CfpCodec, LocatingChannelsRejectsWhatValidateRejects) {
    // Damaged and truncated streams, cut up into channels in every way that fits.
    std::mt19937 random(5);
    const std::uint8_t codes[] = {0x00, 0x7E, 0xFC, 0xFD, 0xFE, 0xFF, 0x01, 0x00, 0x80};
    for (int round = 0; round < 3000; ++round) {
        Bytes in(random() % 24);
        for (std::uint8_t& b : in)
            b = codes[random() % std::size(codes)];
        const std::size_t channels = 1 + random() % 4;
        const std::size_t frames = random() % 12;
        std::vector<CfpCodec::Cursor> starts(channels);
        EXPECT_EQ(CfpCodec::locateChannels(in, frames, starts),
                  CfpCodec::validate(in, channels * frames))
            << "round " << round;
    }
    // Long streams, whose codes the scan finds many bytes at a time: floats with bytes of
    // 0xFD..0xFF inside, runs, then one byte changed, the end cut or a byte added, against
    // slot counts that fit and that are one off.
    for (int round = 0; round < 3000; ++round) {
        const std::size_t channels = 1 + random() % 5;
        const std::size_t frames = 1 + random() % 120;
        const std::uint64_t slots = channels * frames;
        Bytes in;
        for (std::uint64_t filled = 0; filled < slots;) {
            const unsigned kind = random() % 12;
            if (kind == 0) {
                appendValue(in, std::bit_cast<float>(static_cast<std::uint32_t>(random())));
                ++filled;
            } else if (kind == 1) {
                const auto count = static_cast<int>(
                    std::min<std::uint64_t>(random() % (2 * frames), slots - filled - 1));
                appendRun(in, count);
                filled += static_cast<std::uint64_t>(count) + 1;
            } else {
                in.push_back(static_cast<std::uint8_t>(random() % 0xFD));
                ++filled;
            }
        }
        switch (random() % 4) {
            case 0:
                in[random() % in.size()] = static_cast<std::uint8_t>(0xF0 + random() % 16);
                break;
            case 1:
                in.resize(random() % in.size());
                break;
            case 2:
                in.push_back(static_cast<std::uint8_t>(random()));
                break;
            default:
                break;
        }
        const std::size_t askedFrames =
            frames + (round % 5 == 0 ? 1 : 0) - (round % 7 == 0 ? 1 : 0);
        std::vector<CfpCodec::Cursor> starts(channels);
        EXPECT_EQ(CfpCodec::locateChannels(in, askedFrames, starts),
                  CfpCodec::validate(in, channels * askedFrames))
            << "long round " << round;
    }
    std::vector<CfpCodec::Cursor> none;
    EXPECT_TRUE(CfpCodec::locateChannels({}, 5, none));
    EXPECT_FALSE(CfpCodec::locateChannels(Bytes{0x7E}, 5, none));
}

}  // namespace
}  // namespace kinemor
