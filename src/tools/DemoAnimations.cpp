/*
 * Builds short demo motions from a few key poses each and writes them in three forms: text skills,
 * a container with one data file per skill, and a keyframe file. Each motion function turns joints
 * of the rest pose and places the results on frames; makeKeyframed loads such a list into an
 * animation. Skills are then converted to one pose per frame before they are written, while the
 * keyframe motion is saved with its keys. One animation object is refilled for every motion, and
 * the first failure ends the run, leaving the files written so far.
 */
#include "tools/DemoAnimations.h"

#include "animation/BcfWriter.h"
#include "animation/KeyframeFile.h"
#include "animation/SkillConversion.h"
#include "animation/SkillWriter.h"
#include "skeleton/Skeleton.h"
#include "tools/BmpWriter.h"
#include "tools/DemoPoses.h"

namespace kinemor {

namespace {

using namespace DemoJoint;

// Takes the pose by value, so one pose can be placed on several frames without the keys sharing a
// time.
Pose at(int frame, Pose pose) {
    pose.time = frame;
    return pose;
}

DemoMotion wave(const Skeleton& s) {
    const Pose rest = turnedPose(s, {});
    // Only the forearm and the hand follow swing, the hand by half: -45 turns it by -22.5. The
    // rest of the body holds still while the arm waves.
    auto up = [&](float swing) {
        return turnedPose(s, {{kRightClavicle, 'z', -8.0f},
                              {kRightUpperArm, 'z', -125.0f},
                              {kRightForearm, 'z', swing},
                              {kRightHand, 'z', swing * 0.5f},
                              {kHead, 'y', -12.0f},
                              {kNeck1, 'z', 4.0f},
                              {kSpine3, 'z', 3.0f},
                              {kLeftUpperArm, 'z', 6.0f}});
    };
    return {
        "demo-wave",
        {at(0, rest), at(10, up(-10.0f)), at(16, up(-45.0f)), at(22, up(-5.0f)), at(28, up(-45.0f)),
         at(34, up(-5.0f)), at(40, up(-45.0f)), at(46, up(-10.0f)), at(58, rest)}};
}

DemoMotion walk(const Skeleton& s) {
    // Contact poses with the left or right leg ahead, and passing poses between them.
    auto contact = [&](float side) {
        // The arm opposite the leading leg goes forward with it. The offsets + 1 and + 4 address
        // joints further down the same limb, so they rely on the left and right limbs being
        // numbered alike.
        const int front = side > 0 ? kLeftThigh : kRightThigh;
        const int back = side > 0 ? kRightThigh : kLeftThigh;
        const int frontArm = side > 0 ? kRightUpperArm : kLeftUpperArm;
        const int backArm = side > 0 ? kLeftUpperArm : kRightUpperArm;
        return turnedPose(s,
                          {{front, 'x', 28.0f},
                           {front + 1, 'x', -5.0f},
                           {front + 4, 'x', -10.0f},
                           {back, 'x', -18.0f},
                           {back + 1, 'x', -25.0f},
                           {back + 4, 'x', 20.0f},
                           {frontArm, 'x', 22.0f},
                           {frontArm + 1, 'x', 20.0f},
                           {backArm, 'x', -20.0f},
                           {backArm + 1, 'x', 8.0f},
                           {kPelvis, 'y', 6.0f * side},
                           {kSpine3, 'y', -5.0f * side},
                           {kHead, 'y', 3.0f * side}},
                          0.05f);
    };
    auto passing = [&](float side) {
        // Follows the contact with the same side: after contact(1), with the left leg ahead, the
        // right leg is lifted and passes to the front for contact(-1).
        const int lifted = side > 0 ? kRightThigh : kLeftThigh;
        const int standing = side > 0 ? kLeftThigh : kRightThigh;
        return turnedPose(s,
                          {{lifted, 'x', 15.0f},
                           {lifted + 1, 'x', -45.0f},
                           {standing, 'x', -5.0f},
                           {kLeftUpperArm, 'x', 2.0f},
                           {kRightUpperArm, 'x', 2.0f},
                           {kLeftForearm, 'x', 12.0f},
                           {kRightForearm, 'x', 12.0f},
                           {kSpine1, 'z', 2.0f * side}},
                          0.0f);
    };
    // The last key repeats the first, so the walk can be played in a loop without a jump. The
    // second half is the first with the sides exchanged.
    return {"demo-walk",
            {at(0, contact(1.0f)), at(8, passing(1.0f)), at(16, contact(-1.0f)),
             at(24, passing(-1.0f)), at(32, contact(1.0f))}};
}

DemoMotion idle(const Skeleton& s) {
    // A side of 1 and of -1 give mirrored poses: the forearms turn by 14 and 6, then by 6 and 14.
    // The feet turn back by as much as the thighs turn, 2 against -2.
    auto sway = [&](float side) {
        return turnedPose(s, {{kSpine1, 'z', 2.5f * side},
                              {kSpine3, 'z', -1.5f * side},
                              {kNeck1, 'z', -1.5f * side},
                              {kHead, 'y', 6.0f * side},
                              {kHead, 'x', -3.0f},
                              {kLeftUpperArm, 'z', 6.0f},
                              {kRightUpperArm, 'z', -6.0f},
                              {kLeftForearm, 'x', 10.0f + 4.0f * side},
                              {kRightForearm, 'x', 10.0f - 4.0f * side},
                              {kLeftThigh, 'z', -2.0f * side},
                              {kRightThigh, 'z', -2.0f * side},
                              {kLeftFoot, 'z', 2.0f * side},
                              {kRightFoot, 'z', 2.0f * side}});
    };
    // The arms have the values that sway would give them at side 0, so they pass evenly through
    // the middle.
    const Pose middle = turnedPose(s, {{kLeftUpperArm, 'z', 6.0f},
                                       {kRightUpperArm, 'z', -6.0f},
                                       {kLeftForearm, 'x', 10.0f},
                                       {kRightForearm, 'x', 10.0f}});
    return {
        "demo-idle",
        {at(0, middle), at(20, sway(1.0f)), at(40, middle), at(60, sway(-1.0f)), at(80, middle)}};
}

DemoMotion jump(const Skeleton& s) {
    const Pose rest = turnedPose(s, {});
    // The turns of each leg about x cancel out, 45 - 70 + 25 = 0, so the feet keep their direction
    // while the knees bend. Change one of the three and another has to follow.
    const Pose crouch = turnedPose(s,
                                   {{kLeftThigh, 'x', 45.0f},
                                    {kRightThigh, 'x', 45.0f},
                                    {kLeftCalf, 'x', -70.0f},
                                    {kRightCalf, 'x', -70.0f},
                                    {kLeftFoot, 'x', 25.0f},
                                    {kRightFoot, 'x', 25.0f},
                                    {kSpine1, 'x', -25.0f},
                                    {kLeftUpperArm, 'x', -35.0f},
                                    {kRightUpperArm, 'x', -35.0f}},
                                   0.09f);
    const Pose air = turnedPose(s,
                                {{kLeftUpperArm, 'z', 150.0f},
                                 {kRightUpperArm, 'z', -150.0f},
                                 {kLeftFoot, 'x', -30.0f},
                                 {kRightFoot, 'x', -30.0f},
                                 {kHead, 'x', 10.0f}},
                                -0.12f);
    // The crouch serves twice, before the leap and on landing, each 8 frames from the pose in the
    // air.
    return {"demo-jump", {at(0, rest), at(10, crouch), at(18, air), at(26, crouch), at(36, rest)}};
}

DemoMotion nod(const Skeleton& s) {
    const Pose rest = turnedPose(s, {});
    const Pose down = turnedPose(s, {{kNeck1, 'x', -8.0f}, {kHead, 'x', -20.0f}});
    const Pose up = turnedPose(s, {{kNeck1, 'x', 3.0f}, {kHead, 'x', 6.0f}});
    return {"demo-nod",
            {at(0, rest), at(6, down), at(12, up), at(18, down), at(24, up), at(30, rest)}};
}

DemoMotion stretch(const Skeleton& s) {
    const Pose rest = turnedPose(s, {});
    const Pose reach = turnedPose(s, {{kLeftUpperArm, 'z', 170.0f},
                                      {kRightUpperArm, 'z', -170.0f},
                                      {kSpine2, 'x', 8.0f},
                                      {kSpine3, 'x', 8.0f},
                                      {kHead, 'x', 15.0f},
                                      {kLeftFingers, 'x', 20.0f},
                                      {kRightFingers, 'x', 20.0f}});
    // The upper arms keep the values of reach, so between the two poses they stay raised while the
    // spine bends sideways.
    const Pose lean = turnedPose(s, {{kLeftUpperArm, 'z', 170.0f},
                                     {kRightUpperArm, 'z', -170.0f},
                                     {kSpine2, 'z', 12.0f},
                                     {kSpine3, 'z', 12.0f},
                                     {kSpine4, 'z', 8.0f}});
    return {"demo-stretch",
            {at(0, rest), at(15, reach), at(30, lean), at(45, reach), at(60, rest)}};
}

// True when the animation holds the motion with one pose per frame; convertToPerFrame returns a
// value only when it fails. The names at the start and the end stay empty.
bool convertAndCheck(KeyframeAnimation& animation, const Skeleton& skeleton,
                     const DemoMotion& motion) {
    makeKeyframed(animation, skeleton, motion.keys, "", "");
    return !convertToPerFrame(animation).has_value();
}

}  // namespace

// The keys must be in ascending order of time, because the length is taken from the last one. The
// skeleton is passed on by address and has to outlive the use of the animation.
void makeKeyframed(KeyframeAnimation& animation, const Skeleton& skeleton,
                   const std::vector<Pose>& keys, const std::string& startName,
                   const std::string& endName) {
    animation.setSkeleton(&skeleton);
    // The animation may still hold the motion written before, already converted to single frames,
    // so it is emptied and put back into keyframed mode before keys are added.
    animation.reset(0);
    animation.setMode(AnimationMode::Keyframed);
    for (const Pose& key : keys)
        animation.poses().append() = key;
    // Frames count from 0, so a last key at 58 makes 59 frames. Without keys the length is 0, and
    // back() is not called on an empty vector.
    const int frames = keys.empty() ? 0 : keys.back().time + 1;
    animation.setForwardFrames(frames);
    animation.setTotalFrames(frames);
    // The names are told apart by position: an empty entry first, then the start name, then the
    // end name.
    animation.names().add("");
    animation.names().add(startName);
    animation.names().add(endName);
    animation.setSaved(true);
}

std::vector<DemoMotion> demoTextSkills(const Skeleton& skeleton) {
    return {wave(skeleton), walk(skeleton), idle(skeleton)};
}

std::vector<DemoMotion> demoContainerSkills(const Skeleton& skeleton) {
    return {jump(skeleton), nod(skeleton), stretch(skeleton)};
}

DemoMotion demoKeyframeMotion(const Skeleton& skeleton) {
    const Pose rest = turnedPose(skeleton, {});
    const Pose bow = demoBowPose(skeleton);
    // Two equal keys at 15 and 25 hold the bow for ten frames.
    return {"demo-bow", {at(0, rest), at(15, bow), at(25, bow), at(40, rest)}};
}

bool writeDemoAnimations(const std::filesystem::path& folder, const Skeleton& skeleton) {
    KeyframeAnimation animation;
    for (const DemoMotion& motion : demoTextSkills(skeleton)) {
        // The order matters: writeSkill runs only after the conversion has succeeded, and a
        // returned message means failure.
        if (!convertAndCheck(animation, skeleton, motion) ||
            writeSkill(animation, folder / (motion.name + ".cmx")).has_value()) {
            return false;
        }
    }

    // The container: every skill carries translation for root and pelvis and rotation for
    // every joint, in bone order, like the text skills.
    BcfContents contents;
    // These two lists decide what encodeCfp stores and in which order. The offsets computed below
    // must describe the same layout, so a change here needs one there.
    std::vector<std::int32_t> translated{0, 1};
    std::vector<std::int32_t> rotated;
    for (int joint = 0; joint < kJointCount; ++joint)
        rotated.push_back(joint);
    for (const DemoMotion& motion : demoContainerSkills(skeleton)) {
        if (!convertAndCheck(animation, skeleton, motion))
            return false;
        const int frames = animation.forwardFrames();
        // The skill refers to its data by this name, which is also the file name without its
        // extension: "xskill-demo-jump" for "xskill-demo-jump.cfp".
        const std::string dataName = "xskill-" + motion.name;
        const std::vector<std::uint8_t> cfp = encodeCfp(animation, translated, rotated);
        if (!writeBinaryFile(folder / (dataName + ".cfp"), cfp))
            return false;
        BcfSkill skill;
        skill.name = motion.name;
        skill.animation = dataName;
        skill.doubleFrames = 2 * frames;
        skill.duration = static_cast<float>(skillDuration(frames));
        // Offsets count frames, not bytes. They start again at 0 for each skill, since each has a
        // data file of its own.
        std::int32_t translationOffset = 0;
        for (int joint = 0; joint < kJointCount; ++joint) {
            BcfMotion bone;
            bone.bone = std::string(skeleton.boneName(joint));
            bone.frames = frames;
            bone.hasTranslation = joint < 2;
            // With 37 frames the root starts at 0 and the pelvis at 37; the other joints carry no
            // translation and get -1.
            bone.translationOffset = bone.hasTranslation ? translationOffset : -1;
            if (bone.hasTranslation)
                translationOffset += frames;
            bone.hasRotation = true;
            // Right only because rotated lists every joint from 0 without a gap: with 37 frames
            // joint 2 starts at 74 and joint 28 at 1036.
            bone.rotationOffset = joint * frames;
            skill.motions.push_back(std::move(bone));
        }
        contents.skills.push_back(std::move(skill));
    }
    // Written after the loop, when the contents hold all the skills and their data files exist.
    if (!BcfWriter::write(folder / kDemoContainerFile, contents))
        return false;

    const DemoMotion bow = demoKeyframeMotion(skeleton);
    // This motion is not converted, so the file keeps its four keys. It begins and ends in the
    // rest pose, which is the pose that a pose library holds under the name "Default".
    makeKeyframed(animation, skeleton, bow.keys, "Default", "Default");
    return !KeyframeFile::save(animation, folder / kDemoKeyframeFile, 0).has_value();
}

}  // namespace kinemor
