/*
 * One table of adult bone offsets serves both demo figures: demoSkeletonBones scales it by body
 * type and fills in the bone flags, and writeDemoSkeletons turns the result into the two skeleton
 * files. demoHeadHeight uses the same scale, so a head mesh sized with it stays in proportion to
 * the bones.
 */
#include "tools/DemoSkeletons.h"

#include <string>

namespace kinemor {

namespace {

// One row of the table. The row's position is the bone's number, which parent refers to and which
// the DemoJoint constants repeat, so reordering rows means changing both. Each parent stands
// before its children.
struct BoneShape {
    const char* name;
    int parent;
    float x, y, z;  // offset from the parent, adult proportions
    int hasProps;
};

// Adult proportions: hips at 3.0, shoulders at 4.5, skull base at 5.0, head top at 5.8.
constexpr BoneShape kAdultShape[] = {
    {"root", -1, 0.0f, 0.0f, 0.0f, 0},        {"pelvis", 0, 0.0f, 3.0f, 0.0f, 0},
    {"spine1", 1, 0.0f, 0.25f, 0.0f, 0},      {"spine2", 2, 0.0f, 0.35f, 0.0f, 0},
    {"spine3", 3, 0.0f, 0.35f, 0.0f, 0},      {"spine4", 4, 0.0f, 0.35f, 0.0f, 0},
    {"neck1", 5, 0.0f, 0.35f, 0.0f, 0},       {"neck2", 6, 0.0f, 0.15f, 0.0f, 0},
    {"head", 7, 0.0f, 0.2f, 0.0f, 1},         {"l_clavicle", 5, -0.15f, 0.2f, 0.0f, 0},
    {"l_upperarm", 9, -0.55f, 0.0f, 0.0f, 0}, {"l_forearm", 10, 0.0f, -1.0f, 0.0f, 0},
    {"r_clavicle", 5, 0.15f, 0.2f, 0.0f, 0},  {"r_upperarm", 12, 0.55f, 0.0f, 0.0f, 0},
    {"r_forearm", 13, 0.0f, -1.0f, 0.0f, 0},  {"l_hand", 11, 0.0f, -0.9f, 0.0f, 1},
    {"l_fingers", 15, 0.0f, -0.35f, 0.0f, 0}, {"l_thumb", 15, 0.0f, -0.1f, 0.1f, 0},
    {"r_hand", 14, 0.0f, -0.9f, 0.0f, 1},     {"r_fingers", 18, 0.0f, -0.35f, 0.0f, 0},
    {"r_thumb", 18, 0.0f, -0.1f, 0.1f, 0},    {"l_thigh", 1, -0.35f, -0.1f, 0.0f, 0},
    {"l_calf", 21, 0.0f, -1.35f, 0.0f, 0},    {"r_thigh", 1, 0.35f, -0.1f, 0.0f, 0},
    {"r_calf", 23, 0.0f, -1.35f, 0.0f, 0},    {"l_foot", 22, 0.0f, -1.35f, 0.0f, 0},
    {"l_toes", 25, 0.0f, -0.2f, 0.35f, 0},    {"r_foot", 24, 0.0f, -1.35f, 0.0f, 0},
    {"r_toes", 27, 0.0f, -0.2f, 0.35f, 0},
};
static_assert(std::size(kAdultShape) == kJointCount);

constexpr float kAdultHeadHeight = 0.8f;

// The child factor is 3.8 / 5.8, about 0.655, which puts the hips at about 1.97 instead of 3.0. A
// value other than kChild gets the adult size.
float scaleFor(int bodyType) {
    return bodyType == kChild ? kDemoChildHeight / kDemoAdultHeight : 1.0f;
}

}  // namespace

std::vector<NamedBone> demoSkeletonBones(int bodyType) {
    const float scale = scaleFor(bodyType);
    std::vector<NamedBone> bones;
    bones.reserve(std::size(kAdultShape));
    for (const BoneShape& shape : kAdultShape) {
        NamedBone named;
        named.name = shape.name;
        Bone& bone = named.bone;
        // The parent also decides about translation below: the test covers -1 and 0, so another
        // bone hung straight from the root would get those channels too.
        bone.parent = shape.parent;
        bone.translation = {shape.x * scale, shape.y * scale, shape.z * scale};
        bone.rotation = Quaternion::identity();
        bone.hasProps = shape.hasProps;
        // Only the root and the pelvis carry translation channels.
        bone.canTranslate = shape.parent <= 0 ? 1 : 0;
        bone.canRotate = 1;
        bone.canBlend = 1;
        bone.canWiggle = 0;
        bone.wigglePower = 0.0f;
        bones.push_back(std::move(named));
    }
    return bones;
}

float demoHeadHeight(int bodyType) {
    return kAdultHeadHeight * scaleFor(bodyType);
}

bool writeDemoSkeletons(const std::filesystem::path& gameDataFolder) {
    for (int bodyType : {kAdult, kChild}) {
        const char* fileName = bodyType == kChild ? "child-skeleton.cmx" : "adult-skeleton.cmx";
        const std::string text =
            joinLines(skeletonFileLines(demoSkeletonBones(bodyType), bodyType));
        // The adult file comes first, so it is already in the folder if writing the child file
        // fails.
        if (!writeTextFile(gameDataFolder / fileName, text))
            return false;
    }
    return true;
}

}  // namespace kinemor
