#pragma once

#include "core/Quaternion.h"

namespace kinemor {

struct Character;

// Joint slider step sizes in degrees per slider unit for "Course", "Medium" and "Fine"; a
// resolution outside 0..2 uses the nearest of them.
float jointStepSize(int resolution);

// Which slider values become the three angles for a joint-list entry, unless the old slider
// order is chosen. Returns the code 0..5 of the reordering (0 keeps the order).
int axisOrderCode(int jointListIndex);

// The three slider angles in the order the joint uses: (a1, a2, a3) reordered by code.
void reorderAngles(int code, float a1, float a2, float a3, float& p1, float& p2, float& p3);

// The edit delta of a joint-list entry for the three angles in degrees: entries 0 and 1 carry a
// translation of (p1 / 90, p2 / 180, p3 / 90) in x, y, z; bones a rotation of p1 about x, then
// p2 about y, then p3 about z.
Quaternion jointDelta(int jointListIndex, float p1, float p2, float p3);

// Move form: slider k (0..2) goes to position, and the character's pending edit becomes the
// edit of all three slider positions. time is the keyframe being edited (keyframed and static
// animations); a per-frame animation places the edit by the character's Pre/Edit/Post values.
void AdjustJoint(Character& character, int k, int position, int resolution, int time,
                 bool oldOrder);

// Commit form: the sliders return to the centre and the pending edit becomes part of the
// animation.
void AdjustJoint(Character& character);

}  // namespace kinemor
