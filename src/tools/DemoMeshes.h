#pragma once

#include <vector>

#include "core/Vector3.h"
#include "tools/MeshBuilder.h"

namespace kinemor {

// Shapes of the demo figures' meshes, built around the demo skeletons' rest pose. Bodies end in
// open rings at the neck and wrists; heads and hands reach into them, so the parts meet without
// a gap in the rest pose and stay joined when neck or wrist turn.

// The proportions of one head: factors on the width, the depth and the jaw.
struct HeadShape {
    float width = 1.0f;
    float depth = 1.0f;
    float jaw = 1.0f;
};

// Build factors of a body: 0.88 thin, 1.0 fit, 1.25 fat.
constexpr float kThinBuild = 0.88f;
constexpr float kFitBuild = 1.0f;
constexpr float kFatBuild = 1.25f;

// Where the head texture's features lie: texture v (0 at the crown, 1 at the bottom of the neck)
// and u (0.5 in the middle of the face).
namespace HeadLayout {
constexpr float kHairline = 0.15f;
constexpr float kBrows = 0.29f;
constexpr float kEyes = 0.335f;
constexpr float kNose = 0.42f;
constexpr float kMouth = 0.52f;
constexpr float kChin = 0.64f;
constexpr float kEyeOffset = 0.058f;
}  // namespace HeadLayout

// Where the body texture's parts lie (texture v bands; u runs around each part, 0.5 in front).
namespace BodyLayout {
constexpr float kTorsoTop = 0.0f;
constexpr float kTorsoBottom = 0.40f;
constexpr float kArmsBottom = 0.60f;
constexpr float kLegsBottom = 0.90f;
constexpr float kFeetBottom = 1.0f;
// Texture v of the waist (the top of the pelvis) and the fraction down the arm of the elbow and
// down the leg of the knee.
constexpr float kWaist = 0.315f;
constexpr float kElbow = 0.55f;
constexpr float kKnee = 0.48f;
}  // namespace BodyLayout

// Every bone's position in the rest pose of the demo skeleton of a body type.
std::vector<Vector3> demoBoneOrigins(int bodyType);

void buildDemoHead(MeshBuilder& builder, int bodyType, const HeadShape& shape);
// Torso, arms and legs with feet, for a build factor; female figures get a narrower waist.
void buildDemoBody(MeshBuilder& builder, int bodyType, float build, bool female);
// side 0 left, 1 right.
void buildDemoHand(MeshBuilder& builder, int bodyType, int side);
// A ball held in the right hand and a hat on the head (adult sizes).
void buildDemoBall(MeshBuilder& builder);
void buildDemoHat(MeshBuilder& builder);

}  // namespace kinemor
