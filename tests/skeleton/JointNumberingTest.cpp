#include "core/JointNumbering.h"

#include <gtest/gtest.h>

#include <string>

#include "core/Pose.h"
#include "skeleton/PoseLibrary.h"

namespace kinemor {
namespace {

// Every channel, followed through the four numberings, lands on the same part of the figure:
// the mask character the subset code reads, the pose floats the skill code writes, and the
// list entry the sliders use.
TEST(JointNumbering, EveryChannelMeansTheSamePartEverywhere) {
    for (int channel = kRootChannel; channel < kJointCount; ++channel) {
        SCOPED_TRACE(channel);
        const int entry = listEntryOfChannel(channel);
        EXPECT_EQ(channelOfListEntry(entry), channel);
        EXPECT_GE(entry, 0);
        EXPECT_LT(entry, kJointCount + 2);

        std::string mask = SubsetMask::all(0);
        mask.replace(1, std::string::npos, std::string(SubsetMask::kLength - 1, '0'));
        mask[static_cast<std::size_t>(maskPositionOfChannel(channel))] = '1';
        for (int other = kRootChannel; other < kJointCount; ++other)
            EXPECT_EQ(SubsetMask::includes(mask, other), other == channel) << other;

        Pose pose;
        if (isTranslationChannel(channel)) {
            const Vector3& moved = channel == kRootChannel ? pose.root : pose.pelvis;
            const int index = translationIndexOfChannel(channel);
            EXPECT_EQ(pose.component(kTranslationX, index), &moved.x);
            EXPECT_EQ(pose.component(kTranslationZ, index), &moved.z);
            // An edit of the channel moves the float the component names.
            pose.applyDelta(channel, Quaternion{0.0f, 1.0f, 0.0f, 0.0f}, 1.0f);
            EXPECT_EQ(*pose.component(kTranslationX, index), 1.0f);
        } else {
            ASSERT_TRUE(isJointChannel(channel));
            const Quaternion& turned = pose.joints[static_cast<std::size_t>(channel)];
            EXPECT_EQ(pose.component(kRotationX, channel), &turned.x);
            EXPECT_EQ(pose.component(kRotationW, channel), &turned.w);
        }
    }
    EXPECT_FALSE(isJointChannel(kNoChannel));
    EXPECT_FALSE(isTranslationChannel(kNoChannel));
}

}  // namespace
}  // namespace kinemor
