#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "core/Pose.h"

namespace kinemor {

class Skeleton;

// A joint turned about an axis (x, y or z) by degrees, in the skeleton's rest frame: figures
// face +z with y up and their right side at +x. Positive turns about x carry a hanging arm or
// leg forward but tip an upright bone (spine, neck, head) backward, so bowing or nodding takes
// negative ones; about z they carry the left arm outward and raise the left clavicle (the right
// side needs negative ones); about y the head looks to its left.
struct JointTurn {
    int joint;
    char axis;
    float degrees;
};

// The rest pose of the skeleton with the turns applied in order, the pelvis lowered by `drop`
// (in units of the skeleton's height) and the root moved by `forward` along z.
Pose turnedPose(const Skeleton& skeleton, std::initializer_list<JointTurn> turns, float drop = 0.0f,
                float forward = 0.0f);

struct NamedPose {
    std::string name;
    Pose pose;
};

// The named poses of the demo pose library for the skeleton's body type.
std::vector<NamedPose> demoLibraryPoses(const Skeleton& skeleton);

// The library's "Bow", also the held pose of the demo keyframe file.
Pose demoBowPose(const Skeleton& skeleton);

// Joint numbers of the demo skeletons.
namespace DemoJoint {
constexpr int kPelvis = 1, kSpine1 = 2, kSpine2 = 3, kSpine3 = 4, kSpine4 = 5, kNeck1 = 6,
              kNeck2 = 7, kHead = 8, kLeftClavicle = 9, kLeftUpperArm = 10, kLeftForearm = 11,
              kRightClavicle = 12, kRightUpperArm = 13, kRightForearm = 14, kLeftHand = 15,
              kLeftFingers = 16, kLeftThumb = 17, kRightHand = 18, kRightFingers = 19,
              kRightThumb = 20, kLeftThigh = 21, kLeftCalf = 22, kRightThigh = 23, kRightCalf = 24,
              kLeftFoot = 25, kLeftToes = 26, kRightFoot = 27, kRightToes = 28;
}

}  // namespace kinemor
