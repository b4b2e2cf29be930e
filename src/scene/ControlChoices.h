#pragma once

namespace kinemor {

// The choices of the control panel's lists and buttons, as the commands carry them. The numbers
// are the controls' positions, which the scene and the settings file keep.

// How the two figures are shown ("Characters visible + control").
enum Arrangement : int {
    kTwoNoOffset = 0,
    kTwoOffset = 1,
    kSim1Only = 2,
    kSim2Only = 3,
    kTwoFacing = 4,
};

// Turntable list: the camera stands, or turns slowly or fast around the figures.
enum class Turntable : int { Stopped = 0, Slow = 1, Fast = 2 };

// The sliders of the lights and camera page, in their order on the page.
enum class ViewSlider : int { Direction = 0, Elevation = 1, Zoom = 2, Offset = 3 };

// The four part lists of the character page.
enum class PartList : int { BodyMesh = 0, BodyTexture = 1, HeadMesh = 2, HeadTexture = 3 };

// "Course", "Medium", "Fine": how far one unit of a joint slider moves the joint.
enum class StepSize : int { Course = 0, Medium = 1, Fine = 2 };

// The three joint sliders, left to right; what each turns or moves depends on the joint.
enum class JointAxis : int { First = 0, Second = 1, Third = 2 };

// "Pre", "Edit", "Post": how far an edit of a per-frame animation spreads before and after the
// edited frame, and how strongly it applies there.
enum class SpreadPart : int { Pre = 0, Edit = 1, Post = 2 };

// The texture filter's build and skin tone.
enum class BodyShape : int { Thin = 0, Fit = 1, Fat = 2 };
enum class SkinTone : int { Light = 0, Medium = 1, Dark = 2 };

}  // namespace kinemor
