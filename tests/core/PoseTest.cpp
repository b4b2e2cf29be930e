#include "core/Pose.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/ByteSource.h"
#include "core/LineTokenizer.h"
#include "support/MathMatchers.h"

namespace kinemor {
namespace {

using test::axisAngle;

// Every field distinct, so that a swapped or skipped field shows.
Pose samplePose() {
    Pose pose;
    pose.time = 17;
    pose.root = {1.25f, -2.5f, 3.0f};
    pose.pelvis = {-0.125f, 0.5f, 44.75f};
    for (int i = 0; i < kJointCount; ++i) {
        pose.joints[static_cast<std::size_t>(i)] = axisAngle(1.0f + i, 2.0f - i, 0.5f, 7.0f * i);
    }
    return pose;
}

std::string written(const Pose& pose) {
    std::FILE* file = std::tmpfile();
    if (!file)
        return "no temporary file";
    EXPECT_TRUE(pose.write(file));
    std::string text;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;)
        text.push_back(static_cast<char>(c));
    std::fclose(file);
    return text;
}

TEST(Pose, ComponentAddressesOneFloat) {
    Pose pose;
    EXPECT_EQ(pose.component(0, 0), &pose.root.x);
    EXPECT_EQ(pose.component(1, 0), &pose.root.y);
    EXPECT_EQ(pose.component(2, 1), &pose.pelvis.z);
    EXPECT_EQ(pose.component(3, 0), &pose.joints[0].x);
    EXPECT_EQ(pose.component(4, 7), &pose.joints[7].y);
    EXPECT_EQ(pose.component(5, 12), &pose.joints[12].z);
    EXPECT_EQ(pose.component(6, 28), &pose.joints[28].w);
    const Pose& constPose = pose;
    EXPECT_EQ(constPose.component(6, 28), &pose.joints[28].w);

    const int outside[][2] = {{3, 29}, {0, 2}, {0, -1}, {3, -1}, {-1, 0}, {7, 0}, {2, 28}};
    for (const auto& c : outside) {
        EXPECT_EQ(pose.component(c[0], c[1]), nullptr) << c[0] << ", " << c[1];
    }
}

TEST(Pose, ApplyDeltaReportsWhetherThePoseStayed) {
    struct Case {
        int channel;
        Quaternion delta;
        float weight;
        bool unchanged;
    };
    const Case cases[] = {
        {5, Quaternion::identity(), 1.0f, true},
        {-1, {0, 1, 0, 0}, 0.5f, false},
        {-2, {0.3f, 0, 0, 0}, 1.0f, true},  // w is not used for translations
        {-9999, {0.5f, 1, 2, 3}, 1.0f, true},
        {29, {0.5f, 1, 2, 3}, 1.0f, true},
        {-3, {0.5f, 1, 2, 3}, 1.0f, true},
        {3, {0.5f, 0, 0, 0}, 1.0f, false},  // only w differs from the identity
        {0, axisAngle(0, 1, 0, 10), 0.0f, false},
    };
    for (const Case& c : cases) {
        Pose pose = samplePose();
        EXPECT_EQ(pose.applyDelta(c.channel, c.delta, c.weight), c.unchanged) << c.channel;
    }
}

TEST(Pose, ApplyDeltaChangesTheAddressedChannel) {
    Pose pose = samplePose();
    const Pose before = pose;
    EXPECT_TRUE(pose.applyDelta(5, Quaternion::identity(), 1.0f));
    EXPECT_QUAT_NEAR(pose.joints[5], before.joints[5], 1e-7f);
    EXPECT_TRUE(pose.applyDelta(kNoChannel, {0.5f, 1, 2, 3}, 1.0f));
    EXPECT_EQ(pose, before);

    EXPECT_FALSE(pose.applyDelta(kPelvisChannel, {0, 1, 0, 0}, 0.5f));
    EXPECT_FLOAT_EQ(pose.pelvis.x, before.pelvis.x + 0.5f);
    EXPECT_EQ(pose.pelvis.y, before.pelvis.y);
    EXPECT_EQ(pose.root, before.root);

    EXPECT_FALSE(pose.applyDelta(kRootChannel, {9, 2, -4, 6}, 0.25f));
    EXPECT_VEC_NEAR(
        pose.root, (Vector3{before.root.x + 0.5f, before.root.y - 1, before.root.z + 1.5f}), 1e-6f);

    // A joint turns in its own frame: joint ⊗ partial delta.
    Pose turned;
    turned.joints[3] = axisAngle(1, 0, 0, 90);
    EXPECT_FALSE(turned.applyDelta(3, axisAngle(0, 1, 0, 60), 0.5f));
    EXPECT_QUAT_NEAR(turned.joints[3], multiply(axisAngle(1, 0, 0, 90), axisAngle(0, 1, 0, 30)),
                     1e-6f);
    EXPECT_EQ(turned.joints[2], Quaternion::identity());
}

TEST(Pose, InterpolateBetweenKeys) {
    Pose a;
    a.time = 10;
    a.root = {0, 2, -4};
    a.pelvis = {1, 1, 1};
    a.joints[0] = axisAngle(0, 0, 1, 20);
    a.joints[28] = axisAngle(1, 0, 0, -40);
    Pose b = a;
    b.time = 20;
    b.root = {10, 4, 4};
    b.pelvis = {3, 1, -1};
    b.joints[0] = axisAngle(0, 0, 1, 100);
    b.joints[28] = axisAngle(0, 1, 0, 70);

    Pose result;
    result.interpolate(a, b, 10);
    Pose expected = a;
    EXPECT_EQ(result, expected);

    result.interpolate(a, b, 3);
    expected.time = 3;
    EXPECT_EQ(result, expected);

    result.interpolate(a, b, 25);
    expected = b;
    expected.time = 25;
    EXPECT_EQ(result, expected);

    result.interpolate(a, b, 15);
    EXPECT_EQ(result.time, 15);
    EXPECT_VEC_NEAR(result.root, (Vector3{5, 3, 0}), 1e-6f);
    EXPECT_VEC_NEAR(result.pelvis, (Vector3{2, 1, 0}), 1e-6f);
    for (std::size_t i = 0; i < result.joints.size(); ++i) {
        EXPECT_EQ(result.joints[i], slerp(a.joints[i], b.joints[i], 0.5f)) << i;
    }
    EXPECT_QUAT_NEAR(result.joints[0], axisAngle(0, 0, 1, 60), 1e-6f);

    result.interpolate(a, b, 12);
    EXPECT_VEC_NEAR(result.root, (Vector3{2, 2.4f, -2.4f}), 1e-6f);

    // Keys at the same frame, and the result being one of the keys.
    Pose same = a;
    result.interpolate(a, same, 10);
    EXPECT_EQ(result, a);
    Pose inPlace = a;
    inPlace.interpolate(inPlace, b, 15);
    EXPECT_VEC_NEAR(inPlace.root, (Vector3{5, 3, 0}), 1e-6f);
    EXPECT_QUAT_NEAR(inPlace.joints[0], axisAngle(0, 0, 1, 60), 1e-6f);
}

TEST(Pose, InterpolateSurvivesExtremeFrameNumbers) {
    Pose a;
    a.time = -2147483647 - 1;
    Pose b;
    b.time = 2147483647;
    b.root = {2, 0, 0};
    Pose result;
    result.interpolate(a, b, 0);
    EXPECT_EQ(result.time, 0);
    EXPECT_NEAR(result.root.x, 1.0f, 1e-6f);
}

TEST(Pose, TextFormHas32LinesWithTheScalarLast) {
    Pose pose;
    pose.time = -3;
    pose.root = {1, -2.5f, 0.1234567f};
    pose.joints[0] = {0.5f, 0.1f, 0.2f, -0.3f};
    const std::string text = written(pose);
    const std::string head =
        "Time -3\n"
        "|  1.000000 -2.500000  0.123457 |\n"
        "|  0.000000  0.000000  0.000000 |\n"
        "|  0.100000  0.200000 -0.300000  0.500000 |\n"
        "|  0.000000  0.000000  0.000000  1.000000 |\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 32);
}

TEST(Pose, WriteAndReadBack) {
    const Pose pose = samplePose();
    const std::string text = written(pose);
    MemoryByteSource source(text);
    LineTokenizer tokenizer;
    Pose back;
    ASSERT_TRUE(back.read(source, tokenizer));
    EXPECT_EQ(back.time, pose.time);
    EXPECT_VEC_NEAR(back.root, pose.root, 1e-6f);
    EXPECT_VEC_NEAR(back.pelvis, pose.pelvis, 1e-6f);
    for (std::size_t i = 0; i < pose.joints.size(); ++i) {
        EXPECT_QUAT_NEAR(back.joints[i], pose.joints[i], 1e-6f) << i;
    }
    // The next pose of a file starts right after the 32 lines.
    EXPECT_EQ(tokenizer.nextLine(source), -1);
}

TEST(Pose, WriteReportsFailedWrites) {
    EXPECT_FALSE(samplePose().write(nullptr));
    std::FILE* full = std::fopen("/dev/full", "w");
    if (!full)
        GTEST_SKIP() << "no /dev/full";
    std::setvbuf(full, nullptr, _IONBF, 0);
    EXPECT_FALSE(samplePose().write(full));
    std::fclose(full);
}

TEST(Pose, ReadAcceptsBlankLinesAndAnyFirstWord) {
    std::string text = "\n\nFrame 42\n\n| 1 2 3 |\r\n| 4 5 6 |\n";
    for (int i = 0; i < kJointCount; ++i)
        text += "\n| 0.1 0.2 0.3 0.9 |\n";
    MemoryByteSource source(text);
    LineTokenizer tokenizer;
    Pose pose;
    ASSERT_TRUE(pose.read(source, tokenizer));
    EXPECT_EQ(pose.time, 42);
    EXPECT_EQ(pose.root, (Vector3{1, 2, 3}));
    EXPECT_EQ(pose.pelvis, (Vector3{4, 5, 6}));
    EXPECT_EQ(pose.joints[28], (Quaternion{0.9f, 0.1f, 0.2f, 0.3f}));
}

TEST(Pose, ReadFailsOnAMalformedLineAndKeepsWhatItRead) {
    const std::string good = written(samplePose());
    // The joint lines of a pose start at line 4; break joint 3 (line 7) by dropping its bar.
    std::string broken;
    int line = 0;
    for (std::size_t start = 0; start < good.size();) {
        const std::size_t end = good.find('\n', start);
        std::string row = good.substr(start, end - start);
        if (++line == 7)
            row = row.substr(0, row.rfind(" |"));
        broken += row + "\n";
        start = end + 1;
    }
    MemoryByteSource source(broken);
    LineTokenizer tokenizer;
    Pose pose;
    EXPECT_FALSE(pose.read(source, tokenizer));
    const Pose expected = samplePose();
    EXPECT_EQ(pose.time, expected.time);
    EXPECT_VEC_NEAR(pose.pelvis, expected.pelvis, 1e-6f);
    EXPECT_QUAT_NEAR(pose.joints[2], expected.joints[2], 1e-6f);
    EXPECT_EQ(pose.joints[3], Quaternion::identity());

    const char* malformed[] = {
        "",                                  // nothing at all
        "Time\n",                            // one token
        "Time 1 2\n",                        // three tokens
        "Time 1\n| 1 2 3\n",                 // translation line with 4 tokens
        "Time 1\n| 1 2 3 |\n| 1 2 3 4 |\n",  // pelvis line with 6 tokens
        "Time 1\n| 1 2 3 |\n| 1 2 3 |\n",    // ends before the joints
    };
    for (const char* text : malformed) {
        MemoryByteSource bad{std::string_view(text)};
        LineTokenizer t;
        Pose p;
        EXPECT_FALSE(p.read(bad, t)) << text;
    }
}

TEST(Pose, ReadTakesTheLeadingNumberOfEachToken) {
    std::string text = "Time 7x\n| 1.5abc - 2e1 |\n| x y z |\n";
    for (int i = 0; i < kJointCount; ++i)
        text += "| 0 0 0 1 |\n";
    MemoryByteSource source(text);
    LineTokenizer tokenizer;
    Pose pose;
    ASSERT_TRUE(pose.read(source, tokenizer));
    EXPECT_EQ(pose.time, 7);
    EXPECT_EQ(pose.root, (Vector3{1.5f, 0, 20}));
    EXPECT_EQ(pose.pelvis, (Vector3{0, 0, 0}));
}

}  // namespace
}  // namespace kinemor
