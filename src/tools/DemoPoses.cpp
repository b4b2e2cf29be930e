#include "tools/DemoPoses.h"

#include <cmath>
#include <numbers>

#include "core/Quaternion.h"
#include "skeleton/Skeleton.h"

namespace kinemor {

namespace {

// Vertices turn as row vectors times the quaternion's matrix, that is by the negative of the
// quaternion's angle about its axis; the directions stated in the header take that into account.
Quaternion turn(char axis, float degrees) {
    // Half the angle in radians, as a rotation quaternion needs: 90 degrees gives 0.785, so cosine
    // and sine are both about 0.707.
    const float half = degrees * std::numbers::pi_v<float> / 360.0f;
    const float s = std::sin(half);
    // Starts with no axis part and fills in one component, which keeps the length at 1. A letter
    // other than x or y ends up as a turn about z.
    Quaternion q{std::cos(half), 0.0f, 0.0f, 0.0f};
    (axis == 'x' ? q.x : axis == 'y' ? q.y : q.z) = s;
    return q;
}

}  // namespace

Pose turnedPose(const Skeleton& skeleton, std::initializer_list<JointTurn> turns, float drop,
                float forward) {
    Pose pose;
    skeleton.restPose(pose);
    // Hips at 3.0 of 5.8 units are the adult proportions, and scaling keeps that ratio, so this
    // gives 5.8 for the adult and 3.8 for the child. It has to be read before the drop changes
    // pelvis.y.
    const float height = pose.pelvis.y / 3.0f * 5.8f;
    pose.pelvis.y -= drop * height;
    pose.root.z += forward * height;
    for (const JointTurn& t : turns) {
        Quaternion& q = pose.joints.at(static_cast<std::size_t>(t.joint));
        // The new turn is the left factor on what the joint already has. For a joint listed twice,
        // such as the forearms in "Hands on hips", swapping the entries would give a different
        // pose.
        q = multiply(turn(t.axis, t.degrees), q);
    }
    return pose;
}

Pose demoBowPose(const Skeleton& s) {
    using namespace DemoJoint;
    // The back bends forward, most at its foot (55 degrees at the neck); the arms turn forward
    // as far as the chest does, so they hang straight down.
    return turnedPose(s, {{kSpine1, 'x', -20.0f},
                          {kSpine2, 'x', -15.0f},
                          {kSpine3, 'x', -10.0f},
                          {kNeck1, 'x', -10.0f},
                          {kLeftUpperArm, 'x', 45.0f},
                          {kRightUpperArm, 'x', 45.0f}});
}

std::vector<NamedPose> demoLibraryPoses(const Skeleton& s) {
    using namespace DemoJoint;
    std::vector<NamedPose> poses;
    auto add = [&](const char* name, std::initializer_list<JointTurn> turns, float drop = 0.0f) {
        poses.push_back({name, turnedPose(s, turns, drop)});
    };
    add("Arms up", {{kLeftUpperArm, 'z', 165.0f}, {kRightUpperArm, 'z', -165.0f}});
    add("T pose", {{kLeftUpperArm, 'z', 90.0f}, {kRightUpperArm, 'z', -90.0f}});
    add("Wave",
        {{kRightUpperArm, 'z', -120.0f}, {kRightForearm, 'z', -30.0f}, {kHead, 'y', -10.0f}});
    // Elbows out to the sides, forearms turned back in so that the hands rest on the hips.
    add("Hands on hips", {{kLeftUpperArm, 'z', 45.0f},
                          {kLeftUpperArm, 'x', -10.0f},
                          {kLeftForearm, 'z', -95.0f},
                          {kRightUpperArm, 'z', -45.0f},
                          {kRightUpperArm, 'x', -10.0f},
                          {kRightForearm, 'z', 95.0f}});
    // Legs spread apart reach less far down: the pelvis drops until the back toes touch.
    add("Step left",
        {{kLeftThigh, 'x', 30.0f},
         {kRightThigh, 'x', -20.0f},
         {kRightCalf, 'x', -20.0f},
         {kLeftUpperArm, 'x', -25.0f},
         {kRightUpperArm, 'x', 25.0f}},
        0.035f);
    add("Step right",
        {{kRightThigh, 'x', 30.0f},
         {kLeftThigh, 'x', -20.0f},
         {kLeftCalf, 'x', -20.0f},
         {kRightUpperArm, 'x', -25.0f},
         {kLeftUpperArm, 'x', 25.0f}},
        0.035f);
    // Thighs level and shins upright: the pelvis drops by a shin and a foot, feet on the floor.
    add("Sit",
        {{kLeftThigh, 'x', 90.0f},
         {kRightThigh, 'x', 90.0f},
         {kLeftCalf, 'x', -90.0f},
         {kRightCalf, 'x', -90.0f},
         {kLeftForearm, 'x', 60.0f},
         {kRightForearm, 'x', 60.0f}},
        0.233f);
    poses.push_back({"Bow", demoBowPose(s)});
    add("Look left", {{kNeck1, 'y', 25.0f}, {kHead, 'y', 35.0f}, {kSpine4, 'y', 10.0f}});
    add("Look right", {{kNeck1, 'y', -25.0f}, {kHead, 'y', -35.0f}, {kSpine4, 'y', -10.0f}});
    add("Point", {{kRightUpperArm, 'x', 85.0f},
                  {kRightFingers, 'x', -10.0f},
                  {kHead, 'y', -5.0f},
                  {kSpine4, 'y', -8.0f}});
    add("Shrug", {{kLeftClavicle, 'z', 12.0f},
                  {kRightClavicle, 'z', -12.0f},
                  {kLeftForearm, 'x', 80.0f},
                  {kRightForearm, 'x', 80.0f},
                  {kLeftUpperArm, 'z', 20.0f},
                  {kRightUpperArm, 'z', -20.0f},
                  {kHead, 'z', 8.0f}});
    // On the right knee with the toes tucked under, the left foot flat on the floor.
    add("Kneel",
        {{kLeftThigh, 'x', 90.0f},
         {kLeftCalf, 'x', -90.0f},
         {kRightThigh, 'x', -10.0f},
         {kRightCalf, 'x', -80.0f},
         {kRightFoot, 'x', 90.0f}},
        0.233f);
    add("Think", {{kRightUpperArm, 'x', 30.0f},
                  {kRightForearm, 'x', 120.0f},
                  {kLeftForearm, 'x', 70.0f},
                  {kHead, 'x', -10.0f},
                  {kHead, 'z', 6.0f}});
    return poses;
}

}  // namespace kinemor
