#pragma once

namespace kinemor {

// The figure has 31 things to turn or move: the root translation, the pelvis translation and
// 29 joints (joint j is bone j of the skeleton). Four parts of the program number them, each
// its own way; this table and the conversions below are the only place that says how.
//
// | what               | joint list entry | channel | subset mask position | pose component |
// |--------------------|------------------|---------|----------------------|-------------------------|
// | root translation   | 0                | -2      | 1                    | kinds 0..2 (x/y/z), 0
// | | pelvis translation | 1                | -1      | 2                    | kinds 0..2 (x/y/z),
// 1   | | joint j            | 2 + j            | j       | 3 + j                | kinds 3..6
// (x/y/z/w), j |
//
// - joint list entry: the rows of the joint list the three sliders act on (a character's
//   selected joint), "root   - translate", "pelvis - translate", then the bone names.
// - channel: how poses are edited (Pose::applyDelta, KeyframeAnimation::setEdit,
//   SubsetMask::includes); kNoChannel when nothing is being edited.
// - subset mask position: the character of a 32-character joint subset mask; position 0 holds
//   the body type digit instead.
// - pose component: one float of a pose as skill data addresses it (Pose::component); the
//   translated parts of a skill use the same 0 root / 1 pelvis index.

constexpr int kJointCount = 29;

constexpr int kRootChannel = -2;
constexpr int kPelvisChannel = -1;
constexpr int kNoChannel = -9999;

// Component kinds of Pose::component.
constexpr int kTranslationX = 0;
constexpr int kTranslationZ = 2;
constexpr int kRotationX = 3;
constexpr int kRotationW = 6;

constexpr bool isJointChannel(int channel) {
    return channel >= 0 && channel < kJointCount;
}
constexpr bool isTranslationChannel(int channel) {
    return channel == kRootChannel || channel == kPelvisChannel;
}

constexpr int channelOfListEntry(int entry) {
    return entry - 2;
}
constexpr int listEntryOfChannel(int channel) {
    return channel + 2;
}
constexpr int maskPositionOfChannel(int channel) {
    return channel + 3;
}
// The component index of a translation channel: 0 root, 1 pelvis.
constexpr int translationIndexOfChannel(int channel) {
    return channel + 2;
}

}  // namespace kinemor
