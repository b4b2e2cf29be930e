// Where the demo poses and skills put the figure's joints, seen in the skeleton's rest frame:
// figures face +z, y is up and their right side is at +x.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "animation/KeyframeAnimation.h"
#include "animation/KeyframeFile.h"
#include "mesh/SkinDeformer.h"
#include "skeleton/PoseLibrary.h"
#include "skeleton/Skeleton.h"
#include "tools/DemoAnimations.h"
#include "tools/DemoLibrary.h"
#include "tools/DemoPoses.h"

namespace kinemor {
namespace {

namespace fs = std::filesystem;
using namespace DemoJoint;

// The demo library, the skeletons and the GameData tree are read from here, so they must exist
// before the tests run.
const fs::path kBin = KINEMOR_BIN_DIR;

// The points a check looks at, in the scene, for one pose of one skeleton.
struct Figure {
    // Distances are divided by this height or compared with a fraction of it, so one set of limits
    // serves both body types. It must not be 0.
    float height = 0.0f;  // of the standing figure
    Vector3 pelvis, headTop, face, leftShoulder, rightShoulder, leftElbow, rightElbow, leftHand,
        rightHand, leftKnee, rightKnee;
    float leftFootLow = 0.0f, rightFootLow = 0.0f;  // the lower of ankle and toes

    // In units of the figure's height above (or ahead of) another point.
    float above(const Vector3& p, const Vector3& q) const { return (p.y - q.y) / height; }
    // Positive when p lies further toward +z, the way the figure faces; negative means behind q.
    float ahead(const Vector3& p, const Vector3& q) const { return (p.z - q.z) / height; }
    // The floor is at y = 0. A foot of a figure 5.8 high may be just under 0.174 above or below
    // it.
    bool onFloor(float low) const { return std::abs(low) < 0.03f * height; }
    bool standing() const { return onFloor(leftFootLow) && onFloor(rightFootLow); }
};

// Scene position of a point given in a bone's own frame; without a local point it is the bone's
// joint.
Vector3 placed(const Skeleton& skeleton, const Pose& pose, int bone, Vector3 local = {}) {
    return transformPoint(boneTransform(skeleton, bone, pose, nullptr).transform, local);
}

// Takes the scale from the rest pose and the points from the given pose, so a crouch or a bow does
// not shrink the height that the limits are based on.
Figure figureOf(const Skeleton& skeleton, const Pose& pose) {
    Pose rest;
    skeleton.restPose(rest);
    Figure f;
    // Assumes proportions of a pelvis at 3.0 in a figure 5.8 high. A rest pelvis at 1.5 gives a
    // height of 2.9 and, on the next line, a head of 0.4.
    f.height = rest.pelvis.y / 3.0f * 5.8f;
    const float head = 0.8f / 5.8f * f.height;  // the head's own height above its joint
    auto at = [&](int bone, Vector3 local = {}) { return placed(skeleton, pose, bone, local); };
    f.pelvis = at(kPelvis);
    f.headTop = at(kHead, {0.0f, head, 0.0f});
    // Half a head in front of the head's axis, so turning the head moves this point sideways. The
    // head top lies on that axis and would hardly tell a turn.
    f.face = at(kHead, {0.0f, head / 2.0f, head / 2.0f});
    f.leftShoulder = at(kLeftUpperArm);
    f.rightShoulder = at(kRightUpperArm);
    f.leftElbow = at(kLeftForearm);
    f.rightElbow = at(kRightForearm);
    f.leftHand = at(kLeftHand);
    f.rightHand = at(kRightHand);
    f.leftKnee = at(kLeftCalf);
    f.rightKnee = at(kRightCalf);
    // Taking the lower joint lets a foot on its toes count as on the floor, and a foot counts as
    // raised only when both ankle and toes are.
    f.leftFootLow = std::min(at(kLeftFoot).y, at(kLeftToes).y);
    f.rightFootLow = std::min(at(kRightFoot).y, at(kRightToes).y);
    return f;
}

// One row of the table: which pose or key to measure, and the condition its Figure must meet. The
// text in what serves only the failure message.
struct PoseCheck {
    const char* pose;  // a library pose, or a skill's name
    int frame;         // the skill's key at this frame; -1 for a library pose
    const char* what;
    std::function<bool(const Figure&)> holds;
};

// Built on first use and then shared by the tests. A skill may have several rows, one for each key
// that is checked.
const std::vector<PoseCheck>& checks() {
    static const std::vector<PoseCheck> table = {
        {"Default", -1, "stands upright",
         [](const Figure& f) {
             // The head top may be less than 1 percent of the height ahead of or behind the
             // pelvis, which is 0.058 for a figure 5.8 high.
             return f.standing() && std::abs(f.ahead(f.headTop, f.pelvis)) < 0.01f;
         }},
        {"Bow", -1, "bends forward, arms hanging, feet down",
         [](const Figure& f) {
             // The second condition limits the bow: a figure folded so far that its head nears
             // pelvis height fails.
             return f.ahead(f.headTop, f.pelvis) > 0.2f && f.above(f.headTop, f.pelvis) > 0.2f &&
                    f.above(f.leftShoulder, f.leftHand) > 0.25f && f.standing();
         }},
        {"Arms up", -1, "hands above the head",
         [](const Figure& f) {
             return f.above(f.leftHand, f.headTop) > 0.0f && f.above(f.rightHand, f.headTop) > 0.0f;
         }},
        {"T pose", -1, "hands out at shoulder height",
         [](const Figure& f) {
             // The signs differ because the left side is at -x. The reach is measured from x = 0
             // and not from the shoulder, so the figure has to stand near the middle of the scene.
             return std::abs(f.above(f.leftHand, f.leftShoulder)) < 0.03f &&
                    std::abs(f.above(f.rightHand, f.rightShoulder)) < 0.03f &&
                    f.leftHand.x < -0.3f * f.height && f.rightHand.x > 0.3f * f.height;
         }},
        {"Wave", -1, "right hand up and out, left hand down",
         [](const Figure& f) {
             return f.above(f.rightHand, f.rightShoulder) > 0.15f &&
                    f.rightHand.x > f.rightShoulder.x &&
                    f.above(f.leftShoulder, f.leftHand) > 0.25f;
         }},
        {"Hands on hips", -1, "elbows out, hands at the sides of the hips",
         [](const Figure& f) {
             // Absolute x values let one test serve both sides. At height 5.8 the hand must be
             // between 0.464 and 0.928 from the middle and the elbow beyond 1.16, which makes the
             // arm bend outward.
             const auto atHip = [&](const Vector3& hand, const Vector3& elbow) {
                 return std::abs(f.above(hand, f.pelvis)) < 0.06f &&
                        std::abs(hand.x) > 0.08f * f.height &&
                        std::abs(hand.x) < 0.16f * f.height &&
                        std::abs(f.ahead(hand, f.pelvis)) < 0.06f &&
                        std::abs(elbow.x) > 0.2f * f.height;
             };
             return atHip(f.leftHand, f.leftElbow) && atHip(f.rightHand, f.rightElbow);
         }},
        {"Step left", -1, "left knee ahead, right knee behind, feet down",
         [](const Figure& f) {
             // The right foot must rest on the floor, while the left one may be raised and must
             // only not sink below it.
             return f.ahead(f.leftKnee, f.pelvis) > 0.05f &&
                    f.ahead(f.rightKnee, f.pelvis) < -0.05f && f.onFloor(f.rightFootLow) &&
                    f.leftFootLow > -0.03f * f.height;
         }},
        {"Step right", -1, "right knee ahead, left knee behind, feet down",
         [](const Figure& f) {
             // Mirror of the left step; limits should change in both rows together.
             return f.ahead(f.rightKnee, f.pelvis) > 0.05f &&
                    f.ahead(f.leftKnee, f.pelvis) < -0.05f && f.onFloor(f.leftFootLow) &&
                    f.rightFootLow > -0.03f * f.height;
         }},
        {"Sit", -1, "thighs level and ahead, feet on the floor",
         [](const Figure& f) {
             // Both knees must be ahead, but levelness is measured on the left one alone.
             return f.ahead(f.leftKnee, f.pelvis) > 0.15f &&
                    f.ahead(f.rightKnee, f.pelvis) > 0.15f &&
                    std::abs(f.above(f.leftKnee, f.pelvis)) < 0.05f && f.standing();
         }},
        {"Look left", -1, "face turned to the figure's left (-x)",
         [](const Figure& f) { return f.face.x < -0.05f * f.height; }},
        {"Look right", -1, "face turned to the figure's right (+x)",
         [](const Figure& f) { return f.face.x > 0.05f * f.height; }},
        {"Point", -1, "right hand ahead at shoulder height",
         [](const Figure& f) {
             // Reach is the main condition: at height 5.8 the hand must be more than 1.45 in front
             // of the shoulder, and may be up to 0.58 above or below it.
             return f.ahead(f.rightHand, f.rightShoulder) > 0.25f &&
                    std::abs(f.above(f.rightHand, f.rightShoulder)) < 0.1f;
         }},
        {"Shrug", -1, "shoulders raised",
         [](const Figure& f) {
             // Shoulder height of the standing figure in the proportions figureOf uses: 4.5 at
             // height 5.8. Each shoulder must then be above 4.558.
             const float rest = 4.5f / 5.8f * f.height;
             return f.leftShoulder.y > rest + 0.01f * f.height &&
                    f.rightShoulder.y > rest + 0.01f * f.height;
         }},
        {"Kneel", -1, "right knee and left foot on the floor, left knee ahead",
         [](const Figure& f) {
             // The knee gets twice the allowance of a foot, 0.348 at height 5.8. The right foot
             // may be raised behind but must not sink through the floor.
             return f.rightKnee.y < 0.06f * f.height && f.onFloor(f.leftFootLow) &&
                    f.ahead(f.leftKnee, f.pelvis) > 0.15f && f.rightFootLow > -0.03f * f.height;
         }},
        {"Think", -1, "right hand raised in front, head bent a little forward",
         [](const Figure& f) {
             // The hand may be a little below the shoulder, up to 0.29 at height 5.8, as long as
             // it is in front.
             return f.above(f.rightHand, f.rightShoulder) > -0.05f &&
                    f.ahead(f.rightHand, f.rightShoulder) > 0.1f &&
                    f.ahead(f.headTop, f.pelvis) > 0.0f;
         }},
        {"demo-bow", 15, "bends forward",
         [](const Figure& f) { return f.ahead(f.headTop, f.pelvis) > 0.2f; }},
        {"demo-bow", 0, "starts upright", [](const Figure& f) { return f.standing(); }},
        {"demo-walk", 0, "left leg ahead, feet down",
         [](const Figure& f) {
             // The arms swing against the legs: with the left leg ahead, the right hand must lead
             // the left one.
             return f.ahead(f.leftKnee, f.rightKnee) > 0.1f && f.standing() &&
                    f.ahead(f.rightHand, f.leftHand) > 0.1f;
         }},
        {"demo-walk", 8, "standing on the left foot",
         [](const Figure& f) { return f.onFloor(f.leftFootLow); }},
        {"demo-walk", 16, "right leg ahead, feet down",
         [](const Figure& f) { return f.ahead(f.rightKnee, f.leftKnee) > 0.1f && f.standing(); }},
        {"demo-walk", 24, "standing on the right foot",
         [](const Figure& f) { return f.onFloor(f.rightFootLow); }},
        {"demo-wave", 16, "right hand above the head",
         [](const Figure& f) { return f.above(f.rightHand, f.headTop) > 0.0f && f.standing(); }},
        {"demo-idle", 20, "stands upright",
         [](const Figure& f) {
             // Three times the slack of "Default", which leaves an idle motion room to sway.
             return f.standing() && std::abs(f.ahead(f.headTop, f.pelvis)) < 0.03f;
         }},
        {"demo-idle", 60, "stands upright",
         [](const Figure& f) {
             return f.standing() && std::abs(f.ahead(f.headTop, f.pelvis)) < 0.03f;
         }},
        {"demo-jump", 10, "crouches, leaning forward over the knees, arms back",
         [](const Figure& f) {
             // The knees must come forward while the hands go behind the pelvis, and both feet
             // still have to be on the floor before the leap.
             return f.ahead(f.headTop, f.pelvis) > 0.05f && f.ahead(f.leftKnee, f.pelvis) > 0.1f &&
                    f.ahead(f.leftHand, f.pelvis) < 0.0f && f.standing();
         }},
        {"demo-jump", 18, "in the air, hands above the head",
         [](const Figure& f) {
             // This is the lower of ankle and toes, so both must be off the floor, by more than
             // 0.29 at height 5.8.
             return f.leftFootLow > 0.05f * f.height && f.above(f.leftHand, f.headTop) > 0.0f;
         }},
        {"demo-nod", 6, "head down",
         [](const Figure& f) { return f.ahead(f.headTop, f.pelvis) > 0.03f; }},
        {"demo-nod", 12, "head up",
         [](const Figure& f) { return f.ahead(f.headTop, f.pelvis) < 0.0f; }},
        {"demo-stretch", 15, "reaches up",
         [](const Figure& f) { return f.above(f.leftHand, f.headTop) > 0.0f && f.standing(); }},
        {"demo-stretch", 30, "leans to one side",
         [](const Figure& f) { return std::abs(f.headTop.x) > 0.05f * f.height && f.standing(); }},
    };
    return table;
}

class DemoPosesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The load result tests true on failure. A fatal failure in SetUp keeps the test body from
        // running on a skeleton that is not loaded.
        ASSERT_FALSE(skeletons_[kAdult].load(kAdult, kBin));
        ASSERT_FALSE(skeletons_[kChild].load(kChild, kBin));
    }
    // The key at a frame of a demo skill or of the keyframe file's motion; none when missing.
    static std::optional<Pose> skillKey(const Skeleton& skeleton, const std::string& name,
                                        int frame) {
        // Text skills, container skills and the keyframe motion are gathered into one list, so a
        // check need not say which source its skill comes from.
        std::vector<DemoMotion> motions = demoTextSkills(skeleton);
        for (DemoMotion& m : demoContainerSkills(skeleton))
            motions.push_back(std::move(m));
        motions.push_back(demoKeyframeMotion(skeleton));
        for (const DemoMotion& motion : motions) {
            if (motion.name != name)
                continue;
            for (const Pose& key : motion.keys) {
                // Only an exact key time counts; a frame between two keys is not interpolated.
                // When a motion has the name but not the key, the search goes on to later motions
                // of that name.
                if (key.time == frame)
                    return key;
            }
        }
        return std::nullopt;
    }
    // Indexed directly by body type, so kAdult and kChild have to be 0 and 1.
    Skeleton skeletons_[2];
};

// Every pose of the library file and every listed skill key, for both body types, looks as
// its name says.
TEST_F(DemoPosesTest, EveryPoseAndSkillKeyLooksAsItsNameSays) {
    PoseLibrary library;
    ASSERT_FALSE(library.load(kBin / kDemoLibraryFile));
    for (int bodyType : {kAdult, kChild}) {
        const Skeleton& skeleton = skeletons_[bodyType];
        for (const PoseCheck& check : checks()) {
            // Names the row and the body type in a failure below, where the expectation alone
            // would only report a false condition.
            SCOPED_TRACE(std::string(check.pose) + " " + std::to_string(check.frame) + " body " +
                         std::to_string(bodyType) + ": " + check.what);
            std::optional<Pose> pose;
            if (check.frame < 0) {
                const int index = library.findPose(check.pose, bodyType);
                // A missing pose ends the whole test, because the next line needs a valid index. A
                // pose that merely looks wrong is reported further down and the remaining rows
                // still run.
                ASSERT_GE(index, 0);
                pose = *library.pose(index);
            } else {
                pose = skillKey(skeleton, check.pose, check.frame);
                ASSERT_TRUE(pose.has_value());
            }
            EXPECT_TRUE(check.holds(figureOf(skeleton, *pose)));
        }
    }
}

// Every library pose has its check (a new pose gets one too).
TEST_F(DemoPosesTest, EveryLibraryPoseIsChecked) {
    // Goes through the poses as the demo code makes them, not as the library file holds them; the
    // adult skeleton is enough since only names are compared.
    for (const NamedPose& named : demoLibraryPoses(skeletons_[kAdult])) {
        EXPECT_TRUE(std::any_of(checks().begin(), checks().end(), [&](const PoseCheck& c) {
            // Rows for skills have a frame of 0 or more and are left out, so a skill with the same
            // name cannot stand in for a pose's check.
            return c.frame < 0 && named.name == c.pose;
        })) << named.name;
    }
}

// The keyframe file as written: its held key bends the figure forward, whether or not the
// library's "Bow" is at hand.
TEST_F(DemoPosesTest, KeyframeFileBowsForward) {
    PoseLibrary library;
    ASSERT_FALSE(library.load(kBin / kDemoLibraryFile));
    KeyframeAnimation animation;
    animation.setSkeleton(&skeletons_[kAdult]);
    ASSERT_FALSE(KeyframeFile::load(animation, library,
                                    kBin / "GameData" / "Animation" / kDemoKeyframeFile));
    // Without this flag the test would pass on a file that has no key at frame 15 or 25, since the
    // loop would check nothing. One of the two keys is enough to set it.
    bool found = false;
    for (int k = 0; k < animation.poses().size(); ++k) {
        const Pose& key = *animation.poses().get(k);
        if (key.time != 15 && key.time != 25)
            continue;
        found = true;
        const Figure f = figureOf(skeletons_[kAdult], key);
        EXPECT_GT(f.ahead(f.headTop, f.pelvis), 0.2f) << "frame " << key.time;
        EXPECT_TRUE(f.standing()) << "frame " << key.time;
    }
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace kinemor
