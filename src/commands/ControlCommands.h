#pragma once

#include <cstdint>
#include <string>

#include "scene/Character.h"
#include "scene/ControlChoices.h"
#include "scene/LightsCameraState.h"

namespace kinemor {

// The commands of the control panel's controls, one type per control. Each carries the value
// its control gives and states, as kTouches, the parts of the scene it may change (read by
// touches(), commands/Command.h); "the figure" is the controlled figure when the command runs.
struct ControlTouches {
    bool lightsCamera = false;
    bool figureAnimation = false;
    bool figureAppearance = false;
    bool bothAppearances = false;
    // Speed, drawing options, joint-control settings and the catalog filter.
    bool settings = false;
};

// --- lights and camera page ------------------------------------------------------------------

// Turntable list.
struct SetTurntable {
    Turntable mode = Turntable::Stopped;
    static constexpr ControlTouches kTouches{.lightsCamera = true};
};
// Viewpoint list: a preset of kViewpointPresets; 0, the empty entry, leaves the camera alone.
struct ChooseViewpoint {
    int preset = 0;
    static constexpr ControlTouches kTouches{.lightsCamera = true};
};
// Item list: the setting the page shows and edits.
struct ShowViewSetting {
    ViewSettingIndex setting = kBackgroundSetting;
    static constexpr ControlTouches kTouches{.lightsCamera = true};
};
// One of the four sliders of the shown setting.
struct SetViewSlider {
    ViewSlider slider = ViewSlider::Direction;
    int value = 0;
    static constexpr ControlTouches kTouches{.lightsCamera = true};
};
// "Required" (a light is on) or "Use picture" (the background) of the shown setting.
struct SetViewFlag {
    bool on = false;
    static constexpr ControlTouches kTouches{.lightsCamera = true};
};
// "Change": the colour of the shown setting; the background colour is also the figure's own.
struct SetViewColour {
    std::uint32_t colour = kWhite;
    static constexpr ControlTouches kTouches{.lightsCamera = true, .figureAppearance = true};
};
// The main window closes: the page's last edit of the shown setting is kept, as a colour
// change keeps it.
struct KeepViewEdit {
    static constexpr ControlTouches kTouches{.lightsCamera = true, .figureAppearance = true};
};
// "Add Picture": the view loads the picture as the backdrop and reports whether it loaded.
struct AddBackdropPicture {
    std::string path;
    static constexpr ControlTouches kTouches{.lightsCamera = true};
};

// --- character page --------------------------------------------------------------------------

// "Characters visible + control": visibility and placement of both, the controlled figure and
// so the background shown.
struct SetArrangement {
    Arrangement arrangement = kSim1Only;
    static constexpr ControlTouches kTouches{
        .lightsCamera = true, .bothAppearances = true, .settings = true};
};
// "Sim1" / "Sim2": figure 0 or 1 takes control, while both are shown.
struct ControlFigure {
    int figure = 0;
    static constexpr ControlTouches kTouches{
        .lightsCamera = true, .bothAppearances = true, .settings = true};
};
// Character type list; the figure's animation follows its skeleton.
struct SetCharacterType {
    CharacterType type = kAdultMale;
    static constexpr ControlTouches kTouches{.figureAnimation = true, .figureAppearance = true};
};
// A part list: the mesh or texture of that name goes onto the figure.
struct ChoosePart {
    PartList list = PartList::BodyMesh;
    std::string name;
    static constexpr ControlTouches kTouches{.figureAppearance = true};
};
// Texture filter box, build and skin tone lists: the part lists are filled again.
struct SetTextureFilter {
    bool on = true;
    static constexpr ControlTouches kTouches{.settings = true};
};
struct SetBodyShape {
    BodyShape shape = BodyShape::Fit;
    static constexpr ControlTouches kTouches{.settings = true};
};
struct SetSkinTone {
    SkinTone tone = SkinTone::Light;
    static constexpr ControlTouches kTouches{.settings = true};
};

// --- joint controls --------------------------------------------------------------------------
// Each but the joint sliders first makes the pending joint edit permanent.

// Joint list: entry 0 root, 1 pelvis, 2 + bone.
struct ChooseJoint {
    int entry = 0;
    static constexpr ControlTouches kTouches{.figureAnimation = true, .settings = true};
};
// "Course", "Medium", "Fine".
struct SetStepSize {
    StepSize size = StepSize::Medium;
    static constexpr ControlTouches kTouches{.figureAnimation = true, .settings = true};
};
// A joint slider at position 0..100 (50 the centre): the pending edit of the joint.
struct SetJointSlider {
    JointAxis axis = JointAxis::First;
    int position = 50;
    static constexpr ControlTouches kTouches{.figureAnimation = true, .settings = true};
};
// Key time list: the time (in frames) a keyframed animation is edited at.
struct SetEditTime {
    int time = 0;
    static constexpr ControlTouches kTouches{.figureAnimation = true, .settings = true};
};
// "Pre", "Edit", "Post" sliders, percent.
struct SetEditSpread {
    SpreadPart part = SpreadPart::Edit;
    int percent = 50;
    static constexpr ControlTouches kTouches{.figureAnimation = true, .settings = true};
};

}  // namespace kinemor
