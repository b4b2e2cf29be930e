/*
 * Turns the three slider positions of the selected joint into an offset quaternion and hands it to
 * the character's animation as an edit. A slider move stores its position, then rebuilds the
 * offset from all three sliders, so the stored positions carry state between calls. The short
 * overload ends the edit by centring the sliders and committing it.
 */
#include "scene/AdjustJoint.h"

#include <array>
#include <cmath>

#include "scene/Character.h"

namespace kinemor {

namespace {

// Units per slider step away from the centre at 50: position 60 gives 36, 12 or 2.
constexpr std::array<float, 3> kStepSizes{3.6f, 1.2f, 0.2f};
// Reordering code of joint-list entries 0..30; later entries keep the slider order.
constexpr std::array<int, 31> kAxisOrder{0, 3, 4, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0,
                                         0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 4, 0, 0, 0};
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

// Wraps once by a full turn, then shifts negatives into 0..2π: 200 becomes -160, then about 3.49.
float toRadians(float degrees) {
    if (degrees < -180.0f)
        degrees += 360.0f;
    if (degrees > 180.0f)
        degrees -= 360.0f;
    float r = degrees * kPi / 180.0f;
    if (r < 0.0f)
        r += kTwoPi;
    return r;
}

}  // namespace

float jointStepSize(int resolution) {
    if (resolution < 0)
        resolution = 0;
    if (resolution > 2)
        resolution = 2;
    return kStepSizes[static_cast<std::size_t>(resolution)];
}

int axisOrderCode(int jointListIndex) {
    if (jointListIndex < 0 || jointListIndex >= static_cast<int>(kAxisOrder.size()))
        return 0;
    return kAxisOrder[static_cast<std::size_t>(jointListIndex)];
}

// Code 1 turns (10, 20, 30) into (20, 30, 10); unknown codes keep the order.
void reorderAngles(int code, float a1, float a2, float a3, float& p1, float& p2, float& p3) {
    switch (code) {
        case 1:
            p1 = a2, p2 = a3, p3 = a1;
            break;
        case 2:
            p1 = a3, p2 = a1, p3 = a2;
            break;
        case 3:
            p1 = a3, p2 = a2, p3 = a1;
            break;
        case 4:
            p1 = a2, p2 = a1, p3 = a3;
            break;
        case 5:
            p1 = a1, p2 = a3, p3 = a2;
            break;
        default:
            p1 = a1, p2 = a2, p3 = a3;
            break;
    }
}

Quaternion jointDelta(int jointListIndex, float p1, float p2, float p3) {
    // Entries 0 and 1 are translations, carried in x, y, z with w = 0; 90 on each axis gives (1,
    // 0.5, 1).
    if (jointListIndex < 2)
        return {0.0f, 2.0f * p1 / 180.0f, p2 / 180.0f, 2.0f * p3 / 180.0f};
    // Half angles, as a unit quaternion needs; the result is ordered w, x, y, z.
    const float r = toRadians(p1) * 0.5f;
    const float p = toRadians(p2) * 0.5f;
    const float y = toRadians(p3) * 0.5f;
    const float cr = std::cos(r), sr = std::sin(r);
    const float cp = std::cos(p), sp = std::sin(p);
    const float cy = std::cos(y), sy = std::sin(y);
    return {cr * cp * cy + sr * sp * sy, sr * cp * cy - cr * sp * sy, cr * sp * cy + sr * cp * sy,
            cr * cp * sy - sr * sp * cy};
}

void AdjustJoint(Character& character, int k, int position, int resolution, int time,
                 bool oldOrder) {
    if (k < 0 || k > 2)
        return;
    character.sliderPositions[static_cast<std::size_t>(k)] = position;

    KeyframeAnimation& animation = character.animation;
    int frame = time;
    int rampIn = 0;
    int rampOut = 0;
    if (animation.mode() == AnimationMode::PerFrame) {
        // 64-bit products: the percentages come from sliders but the length from a file.
        const long long length = animation.forwardFrames();
        // With length 200 and spreads 50, 40, 25: frame 80, ramp in 40 (half of the 80 before it),
        // ramp out 30 (a quarter of the 120 after). This replaces the time argument.
        const long long edit = length * character.editSpread[1] / 100;
        frame = static_cast<int>(edit);
        rampIn = static_cast<int>(edit * character.editSpread[0] / 100);
        rampOut = static_cast<int>((length - edit) * character.editSpread[2] / 100);
    }

    const float s = jointStepSize(resolution);
    const float a1 = static_cast<float>(character.sliderPositions[0] - 50) * s;
    const float a2 = static_cast<float>(character.sliderPositions[1] - 50) * s;
    const float a3 = static_cast<float>(character.sliderPositions[2] - 50) * s;
    float p1 = a1, p2 = a2, p3 = a3;
    if (!oldOrder)
        reorderAngles(axisOrderCode(character.selectedJoint), a1, a2, a3, p1, p2, p3);

    // List entries 0 and 1 come before the bones, so entry 2 is channel 0 and the translations are
    // negative.
    const int channel = character.selectedJoint - 2;
    // A joint entry the poses do not have would edit nothing sensible.
    if (channel < kRootChannel || channel >= kJointCount)
        return;
    animation.setEdit(channel, jointDelta(character.selectedJoint, p1, p2, p3), frame, rampIn,
                      rampOut);
}

void AdjustJoint(Character& character) {
    // At 50 each slider yields 0, so the next edit starts without an offset.
    character.sliderPositions = {50, 50, 50};
    character.animation.commitEdit();
}

}  // namespace kinemor
