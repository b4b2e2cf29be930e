#pragma once

#include <array>
#include <cstdint>

#include "animation/KeyframeAnimation.h"
#include "mesh/CharacterFigure.h"

namespace kinemor {

// Character types: the first two use the adult skeleton, the last two the child skeleton.
enum CharacterType : int { kAdultMale = 0, kAdultFemale = 1, kBoy = 2, kGirl = 3 };

constexpr std::uint32_t kWhite = 0x00FFFFFFu;

// One figure of the scene. What drawing needs (shown or hidden, placement, pose, the eight mesh
// slots) lives in the CharacterFigure base so that the skinning code draws a Character directly.
struct Character : CharacterFigure {
    // 0 adult skeleton, 1 child skeleton; -1 until the skeletons are loaded.
    std::int32_t skeletonIndex = -1;
    std::int32_t characterType = kAdultMale;
    // Entry of the joint list the sliders act on: 0 root, 1 pelvis, 2 + bone.
    std::int32_t selectedJoint = 3;
    // Joint slider positions 0..100, 50 is the centre.
    std::array<std::int32_t, 3> sliderPositions{50, 50, 50};
    // "Pre", "Edit" and "Post" percentages for edits of per-frame animations.
    std::array<std::int32_t, 3> editSpread{50, 50, 50};
    // This figure's own background colour 0x00BBGGRR, shown while it is the controlled figure.
    std::uint32_t backgroundColour = kWhite;
    KeyframeAnimation animation;

    Character() { animation.reset(1); }
};

}  // namespace kinemor
