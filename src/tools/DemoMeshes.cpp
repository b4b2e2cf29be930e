/*
 * Models the demo heads, bodies, hands and props as tubes swept through rings. Each builder lists
 * its rings in adult units with the bones they follow; makeRings scales them and spreads the
 * texture's v, and the MeshBuilder receives the tubes. demoBoneOrigins adds up the skeleton's
 * offsets to give the bone positions a finished mesh is built against. Parts made separately, such
 * as head, body and hands, share heights and sizes where they meet, so a change to one joint
 * usually needs a change on both sides.
 */
#include "tools/DemoMeshes.h"

#include <cmath>
#include <numbers>

#include "tools/DemoSkeletons.h"

namespace kinemor {

namespace {

// The bone numbers the rings use. The builders step from one to another: upper arm - 1 is the
// clavicle (9 and 12, not listed), hand + 1 the fingers, hand + 2 the thumb, thigh + 1 the calf
// and foot + 1 the toes. Reordering the bones breaks those sums without a compile error.
enum BoneIndex : int {
    kPelvis = 1,
    kSpine1 = 2,
    kSpine2,
    kSpine3,
    kSpine4,
    kNeck1,
    kNeck2,
    kHeadBone,
    kLeftUpperArm = 10,
    kLeftForearm = 11,
    kRightUpperArm = 13,
    kRightForearm = 14,
    kLeftHand = 15,
    kLeftFingers,
    kLeftThumb,
    kRightHand,
    kRightFingers,
    kRightThumb,
    kLeftThigh,
    kLeftCalf,
    kRightThigh,
    kRightCalf,
    kLeftFoot,
    kLeftToes,
    kRightFoot,
    kRightToes,
};

constexpr Vector3 kAxisX{1.0f, 0.0f, 0.0f};
constexpr Vector3 kAxisY{0.0f, 1.0f, 0.0f};
constexpr Vector3 kAxisZ{0.0f, 0.0f, 1.0f};
constexpr int kSegments = 14;

// Shapes are given in adult units and shrunk for the child skeleton.
float unitScale(int bodyType) {
    return bodyType == kChild ? kDemoChildHeight / kDemoAdultHeight : 1.0f;
}

// One ring in adult units: centre, radii, bone and optional blend bone.
struct RingSpec {
    // ru and rw are the radii along the two axes later given to tube, so their directions depend
    // on the call. A blendBone of -1 means the ring follows one bone.
    float x, y, z, ru, rw;
    int bone;
    int blendBone = -1;
    float weight = 0.0f;
};

// Rings of a tube with v spread evenly by distance along its centre line, from v0 to v1.
std::vector<Ring> makeRings(const std::vector<RingSpec>& specs, float scale, float v0, float v1) {
    // Running distance from the first ring. There must be at least one spec, because back() on an
    // empty vector is undefined.
    std::vector<float> along(specs.size(), 0.0f);
    for (std::size_t i = 1; i < specs.size(); ++i) {
        const float dx = specs[i].x - specs[i - 1].x, dy = specs[i].y - specs[i - 1].y,
                    dz = specs[i].z - specs[i - 1].z;
        along[i] = along[i - 1] + std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    // Rings that all share one centre have no length; dividing by 1 instead gives them all v0.
    const float total = along.back() > 0.0f ? along.back() : 1.0f;
    std::vector<Ring> rings;
    for (std::size_t i = 0; i < specs.size(); ++i) {
        const RingSpec& s = specs[i];
        Ring ring;
        ring.centre = {s.x * scale, s.y * scale, s.z * scale};
        ring.radiusU = s.ru * scale;
        ring.radiusW = s.rw * scale;
        // The palm runs from height 2.70 to 1.94 with v from 0 to 1, so its ring at 2.45 gets 0.25
        // / 0.76, about 0.33. Distances are taken before scaling, so adult and child get the same
        // v.
        ring.v = v0 + (v1 - v0) * along[i] / total;
        ring.bone = s.bone;
        ring.blendBone = s.blendBone;
        ring.blendWeight = s.weight;
        rings.push_back(ring);
    }
    return rings;
}

}  // namespace

// Adds each bone's translation to its parent's origin. Rotations are not applied, so the result
// holds for a skeleton whose offsets all lie along the same axes.
std::vector<Vector3> demoBoneOrigins(int bodyType) {
    const std::vector<NamedBone> bones = demoSkeletonBones(bodyType);
    std::vector<Vector3> origins(bones.size());
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const Bone& bone = bones[i].bone;
        Vector3 at{bone.translation[0], bone.translation[1], bone.translation[2]};
        // A negative parent marks a root. Parents must come before their children in the list, or
        // the sum would use an origin that is still unset.
        if (bone.parent >= 0) {
            const Vector3& p = origins[static_cast<std::size_t>(bone.parent)];
            at = {at.x + p.x, at.y + p.y, at.z + p.z};
        }
        origins[i] = at;
    }
    return origins;
}

void buildDemoHead(MeshBuilder& builder, int bodyType, const HeadShape& shape) {
    // Children have larger heads for their size.
    const float big = bodyType == kChild ? 1.12f : 1.0f;
    // The neck rings below use none of these factors, so heads of different shapes keep the same
    // neck and fit the same bodies.
    const float w = shape.width * big, d = shape.depth * big, j = shape.jaw;
    const std::vector<RingSpec> specs = {
        {0.0f, 4.60f, 0.0f, 0.115f, 0.115f, kNeck1},
        {0.0f, 4.80f, 0.0f, 0.12f, 0.12f, kNeck2, kNeck1, 0.5f},
        {0.0f, 4.96f, 0.01f, 0.125f, 0.13f, kNeck2, kHeadBone, 0.3f},
        {0.0f, 5.03f, 0.04f, 0.16f * w * j, 0.19f * d, kHeadBone},
        {0.0f, 5.12f, 0.03f, 0.22f * w * j, 0.25f * d, kHeadBone},
        {0.0f, 5.30f, 0.02f, 0.27f * w, 0.29f * d, kHeadBone},
        {0.0f, 5.48f, 0.01f, 0.28f * w, 0.30f * d, kHeadBone},
        {0.0f, 5.62f, 0.0f, 0.26f * w, 0.28f * d, kHeadBone},
        {0.0f, 5.72f, 0.0f, 0.20f * w, 0.22f * d, kHeadBone},
        {0.0f, 5.78f, 0.0f, 0.11f * w, 0.13f * d, kHeadBone},
        {0.0f, 5.80f, 0.0f, 0.03f * w, 0.03f * d, kHeadBone},
    };
    // The v range passed here is overwritten by the loop: height 5.80 gets 0, 4.60 gets 1, and
    // 5.12 gets 0.68 / 1.2, about 0.57. The loop reads the unscaled specs, so child heads get the
    // same values.
    std::vector<Ring> rings = makeRings(specs, unitScale(bodyType), 1.0f, 0.0f);
    // v follows height, so the painted features land at the same place on every head.
    for (std::size_t i = 0; i < rings.size(); ++i)
        rings[i].v = (5.80f - specs[i].y) / 1.2f;
    builder.tube(rings, kAxisX, kAxisZ, 0.0f, 1.0f, 18, false, true);
}

void buildDemoBody(MeshBuilder& builder, int bodyType, float build, bool female) {
    const float s = unitScale(bodyType);
    const float f = build;
    // Weight shows most at the belly and least on the limbs: a build of 1.2 gives 1.28 here and
    // 1.14 for the limbs.
    const float belly = 1.0f + (build - 1.0f) * 1.4f;
    const float limb = 1.0f + (build - 1.0f) * 0.7f;
    const float chest = female ? 1.12f : 1.0f;
    const float waist = female ? 0.9f : 1.0f;
    const float hips = female ? 1.08f : 1.0f;
    const float shoulders = female ? 0.92f : 1.0f;
    // The neck rings leave out the build, so the 0.13 radius at height 4.80 encloses the head
    // mesh's 0.12 there for each build. Rings between two bones carry a blend of 0.5 to soften the
    // bend.
    const std::vector<RingSpec> torso = {
        {0.0f, 4.80f, 0.0f, 0.13f, 0.13f, kNeck1},
        {0.0f, 4.68f, 0.0f, 0.15f, 0.15f, kNeck1, kSpine4, 0.5f},
        {0.0f, 4.56f, 0.0f, 0.42f * f * shoulders, 0.22f * f, kSpine4},
        {0.0f, 4.42f, 0.0f, 0.62f * f * shoulders, 0.27f * f, kSpine4},
        {0.0f, 4.30f, 0.0f, 0.60f * f * shoulders, 0.29f * f * chest, kSpine4, kSpine3, 0.5f},
        {0.0f, 4.10f, 0.0f, 0.56f * f, 0.30f * f * chest, kSpine3},
        {0.0f, 3.95f, 0.0f, 0.51f * f, 0.28f * belly, kSpine3, kSpine2, 0.5f},
        {0.0f, 3.75f, 0.0f, 0.47f * f * waist, 0.27f * belly, kSpine2},
        {0.0f, 3.60f, 0.0f, 0.45f * f * waist, 0.27f * belly, kSpine2, kSpine1, 0.5f},
        {0.0f, 3.40f, 0.0f, 0.46f * f, 0.27f * belly, kSpine1},
        {0.0f, 3.25f, 0.0f, 0.49f * f * hips, 0.27f * f, kSpine1, kPelvis, 0.5f},
        {0.0f, 3.00f, 0.0f, 0.52f * f * hips, 0.28f * f, kPelvis},
        {0.0f, 2.75f, 0.0f, 0.50f * f * hips, 0.26f * f, kPelvis},
        {0.0f, 2.58f, 0.0f, 0.36f * f * hips, 0.20f * f, kPelvis},
    };
    // Torso, arms, legs and feet each take their own band of v, one starting where the last ends.
    // Left and right limbs share a band and so show the same pixels.
    builder.tube(makeRings(torso, s, BodyLayout::kTorsoTop, BodyLayout::kTorsoBottom), kAxisX,
                 kAxisZ, 0.0f, 1.0f, kSegments, false, true);

    for (int side = 0; side < 2; ++side) {
        const float sx = side == 0 ? -1.0f : 1.0f;
        const int upper = side == 0 ? kLeftUpperArm : kRightUpperArm;
        const int fore = side == 0 ? kLeftForearm : kRightForearm;
        const int clavicle = upper - 1;
        const float x = 0.7f * sx;
        // Around the elbow the rings pass from upper arm to forearm in steps of 0.25, 0.5 and
        // 0.25. The wrist ring leaves out the limb factor, so one hand mesh serves each build.
        const std::vector<RingSpec> arm = {
            {0.66f * sx, 4.62f, 0.0f, 0.12f * limb, 0.12f * limb, upper},
            {x, 4.50f, 0.0f, 0.155f * limb, 0.155f * limb, upper, clavicle, 0.3f},
            {x, 4.05f, 0.0f, 0.14f * limb, 0.14f * limb, upper},
            {x, 3.62f, 0.0f, 0.12f * limb, 0.12f * limb, upper, fore, 0.25f},
            {x, 3.50f, 0.0f, 0.115f * limb, 0.115f * limb, fore, upper, 0.5f},
            {x, 3.38f, 0.0f, 0.115f * limb, 0.115f * limb, fore, upper, 0.25f},
            {x, 3.00f, 0.0f, 0.105f * limb, 0.105f * limb, fore},
            {x, 2.60f, 0.0f, 0.085f, 0.07f, fore},
        };
        builder.tube(makeRings(arm, s, BodyLayout::kTorsoBottom, BodyLayout::kArmsBottom), kAxisX,
                     kAxisZ, 0.0f, 1.0f, kSegments - 4, true, false);

        const int thigh = side == 0 ? kLeftThigh : kRightThigh;
        const int calf = thigh + 1;
        const int foot = side == 0 ? kLeftFoot : kRightFoot;
        const int toes = foot + 1;
        const float lx = 0.35f * sx;
        const float t = f * hips;
        // The leg starts at 2.95 while the torso ends at 2.58, and this overlap of 0.37 covers the
        // joint at the hip. The ankle rings keep fixed radii to meet the shoe, which does not vary
        // with build.
        const std::vector<RingSpec> leg = {
            {lx, 2.95f, 0.0f, 0.22f * t, 0.22f * f, thigh},
            {lx, 2.65f, 0.0f, 0.25f * t, 0.25f * f, thigh, kPelvis, 0.3f},
            {lx, 2.20f, 0.0f, 0.21f * t, 0.21f * f, thigh},
            {lx, 1.65f, 0.0f, 0.15f * limb, 0.15f * limb, thigh, calf, 0.25f},
            {lx, 1.55f, 0.0f, 0.145f * limb, 0.145f * limb, calf, thigh, 0.5f},
            {lx, 1.45f, 0.0f, 0.14f * limb, 0.14f * limb, calf, thigh, 0.25f},
            {lx, 1.05f, 0.0f, 0.15f * limb, 0.15f * limb, calf},
            {lx, 0.50f, 0.0f, 0.10f, 0.10f, calf},
            {lx, 0.28f, 0.0f, 0.09f, 0.09f, calf, foot, 0.3f},
            {lx, 0.14f, 0.0f, 0.09f, 0.09f, foot},
        };
        builder.tube(makeRings(leg, s, BodyLayout::kArmsBottom, BodyLayout::kLegsBottom), kAxisX,
                     kAxisZ, 0.0f, 1.0f, kSegments - 2, true, true);

        // The foot runs forward along z; its top lies halfway round.
        const std::vector<RingSpec> shoe = {
            {lx, 0.10f, -0.14f, 0.09f, 0.09f, foot},
            {lx, 0.10f, 0.00f, 0.10f, 0.10f, foot},
            {lx, 0.08f, 0.22f, 0.10f, 0.08f, foot, toes, 0.2f},
            {lx, 0.06f, 0.33f, 0.095f, 0.06f, toes, foot, 0.5f},
            {lx, 0.05f, 0.48f, 0.07f, 0.045f, toes},
        };
        // The second axis is y because these rings stand upright across the foot's length. Centre
        // height minus rw stays between 0 and 0.01, which keeps the sole at floor level.
        builder.tube(makeRings(shoe, s, BodyLayout::kLegsBottom, BodyLayout::kFeetBottom), kAxisX,
                     kAxisY, 0.0f, 1.0f, kSegments - 4, true, true);
    }
}

void buildDemoHand(MeshBuilder& builder, int bodyType, int side) {
    const float s = unitScale(bodyType);
    const float sx = side == 0 ? -1.0f : 1.0f;
    const int fore = side == 0 ? kLeftForearm : kRightForearm;
    const int hand = side == 0 ? kLeftHand : kRightHand;
    const int fingers = hand + 1;
    const int thumb = hand + 2;
    const float x = 0.7f * sx;
    // The top ring lies inside the sleeve's open wrist, so the wrist stays closed when it bends.
    const std::vector<RingSpec> palm = {
        {x, 2.70f, 0.0f, 0.075f, 0.062f, fore, hand, 0.5f},
        {x, 2.60f, 0.0f, 0.082f, 0.066f, hand, fore, 0.3f},
        {x, 2.45f, 0.0f, 0.11f, 0.05f, hand},
        {x, 2.28f, 0.0f, 0.115f, 0.045f, hand, fingers, 0.3f},
        {x, 2.20f, 0.0f, 0.11f, 0.04f, fingers, hand, 0.4f},
        {x, 2.02f, 0.0f, 0.095f, 0.035f, fingers},
        {x, 1.94f, 0.0f, 0.06f, 0.025f, fingers},
    };
    // The palms face the thighs: the flat sides lie across x.
    builder.tube(makeRings(palm, s, 0.0f, 1.0f), kAxisZ, kAxisX, 0.0f, 1.0f, 12, false, true);
    const std::vector<RingSpec> thumbSpec = {
        {x, 2.55f, 0.03f, 0.035f, 0.035f, thumb, hand, 0.5f},
        {x, 2.46f, 0.09f, 0.033f, 0.033f, thumb},
        {x, 2.36f, 0.14f, 0.026f, 0.026f, thumb},
    };
    // The palm already uses the whole texture, so the thumb borrows a small patch from its middle.
    builder.tube(makeRings(thumbSpec, s, 0.35f, 0.6f), kAxisX, kAxisZ, 0.4f, 0.6f, 8, true, true);
}

void buildDemoBall(MeshBuilder& builder) {
    const float cx = 0.7f, cy = 2.08f, cz = 0.24f, r = 0.16f;
    std::vector<RingSpec> specs;
    const int bands = 8;
    for (int i = 0; i <= bands; ++i) {
        const float a = std::numbers::pi_v<float> * static_cast<float>(i) / bands;
        // The sine is 0 at both poles; the small minimum keeps those rings from shrinking to a
        // point. At i = 4 the ring has the full radius of 0.16.
        const float ring = std::max(r * std::sin(a), 0.002f);
        specs.push_back({cx, cy - r * std::cos(a), cz, ring, ring, kRightHand});
    }
    // The scale is a fixed 1, so the ball fits the adult right hand it is bound to. v runs from 1
    // at the bottom to 0 at the top.
    builder.tube(makeRings(specs, 1.0f, 1.0f, 0.0f), kAxisX, kAxisZ, 0.0f, 1.0f, 12, true, true);
}

// Two rings form the brim, and the step in radius from 0.45 to 0.30 makes its upper face. As v
// follows height, that face gets only 0.01 / 0.37 of the texture, about 0.03. Sized for the adult
// head, like the ball for the hand.
void buildDemoHat(MeshBuilder& builder) {
    const std::vector<RingSpec> specs = {
        {0.0f, 5.60f, 0.0f, 0.45f, 0.48f, kHeadBone}, {0.0f, 5.63f, 0.0f, 0.45f, 0.48f, kHeadBone},
        {0.0f, 5.64f, 0.0f, 0.30f, 0.32f, kHeadBone}, {0.0f, 5.93f, 0.0f, 0.29f, 0.31f, kHeadBone},
        {0.0f, 5.97f, 0.0f, 0.24f, 0.26f, kHeadBone},
    };
    builder.tube(makeRings(specs, 1.0f, 1.0f, 0.0f), kAxisX, kAxisZ, 0.0f, 1.0f, 16, true, true);
}

}  // namespace kinemor
