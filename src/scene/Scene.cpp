/*
 * Keeps the two figures moving, applies speed, arrangement and numbered view values, and reports
 * what changed through flags. A raised flag lands in two sets: one waits until TakeChangeFlag
 * clears it, the other is collected for the running change and handed out by endChange.
 * AdvanceTime poses the figures, through the sequencer or their own animations, and Draw then
 * shows those poses without moving time. The background colour is held by the lights state and by
 * each figure, so code that changes one copy also updates the others it affects. The nested host
 * gives the sequencer access to the same figures and skeletons, not to copies.
 */
#include "scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "mesh/SkinDeformer.h"
#include "mesh/Textures.h"
#include "scene/AdjustJoint.h"

namespace kinemor {

namespace {

// One speed choice: how far the animation moves per tick, and how many frames are skipped.
struct SpeedRow {
    std::int32_t stepPerFrame;
    std::int32_t framesToSkip;
};
// Indexed by SpeedChoice, so the rows must stay in menu order: choice 1 (kSpeedTimes4) gives step
// 4 and no skipping, choice 3 (kSpeedHalf) gives step 1 and one skipped frame.
constexpr std::array<SpeedRow, 6> kSpeeds{{{1, 0}, {4, 0}, {2, 0}, {1, 1}, {1, 3}, {1, 10000}}};

// Settings whose colours the World values 0..17 hold, three components each.
constexpr std::array<int, 6> kColourSettings{0, 1, 3, 4, 5, 6};

// Replaces one byte and keeps the other three: colour 0x112233, byte 1, value 0xAB gives 0x11AB33.
// The value must be 0..255, because higher bits would spill into the neighbouring bytes.
std::uint32_t withByte(std::uint32_t colour, int byte, int value) {
    const int shift = 8 * byte;
    return (colour & ~(0xFFu << shift)) | (static_cast<std::uint32_t>(value) << shift);
}

}  // namespace

// Starts with only the first figure visible, matching the default arrangement kSim1Only. Every
// view setting is flagged as changed, so the first poll finds them all; the flags go straight into
// the pending set because no change is being collected yet.
Scene::Scene() {
    characters[0].hidden = false;
    characters[0].characterType = kAdultFemale;
    characters[1].hidden = true;
    characters[1].characterType = kAdultMale;
    for (int i = 0; i < kViewSettingCount; ++i)
        pending_.add(settingChanged(i));
    markStateSaved();
}

// Completes a change with the flags raised since beginChange. The flags also stay pending for the
// poll. Message and subject are filled only when this change raised LoadError, so an older failure
// is not reported again.
ChangeResult Scene::endChange(ChangeResult result) {
    result.raised = raisedByChange_;
    if (result.raised.contains(SceneChange::LoadError)) {
        result.message = lastError;
        result.messageSubject = exchangeText;
    }
    return result;
}

// Index 0 is the adult skeleton, 1 the child. Both figures return to the adult one before loading.
// If a load fails, the new folder stays set and the pose library keeps its earlier content, since
// its defaults need both skeletons.
Message Scene::LoadSkeletons(const std::filesystem::path& folder) {
    dataFolder = folder;
    meshCatalog.setDataFolder(folder);
    for (auto& c : characters)
        c.skeletonIndex = 0;
    // Nothing of this is the user's: the trees and the look are as at the start.
    markStateSaved();
    for (int b = 0; b < 2; ++b) {
        if (auto message = skeletons[static_cast<std::size_t>(b)].load(b, folder))
            return message;
    }
    poseLibrary.resetToDefaults(skeletons[0], skeletons[1]);
    return std::nullopt;
}

// Call this after currentCharacter has been set, because it copies the colour of the figure now in
// control. The working copy follows only while the page shows the background setting; otherwise it
// belongs to another setting and must keep its colour.
void Scene::currentCharacterChanged(bool& refill) {
    lights_.settings[kBackgroundSetting].colour = current().backgroundColour;
    if (lights_.selectedSetting == kBackgroundSetting)
        lights_.working.colour = current().backgroundColour;
    // The part lists show the names and the texture filter of the figure that was controlled
    // before, even when both figures have the same type.
    refill = true;
    // The keyframe times listed belong to the figure that was controlled before.
    raise(SceneChange::KeyTimesChanged);
}

// Both figures are first shown at step 0, so each case sets only what differs and nothing remains
// from the previous arrangement. The single-figure cases also move control to the visible figure;
// the others leave control where it is.
void Scene::applyArrangement(int value) {
    characters[0].hidden = false;
    characters[1].hidden = false;
    characters[0].placementStep = 0;
    characters[1].placementStep = 0;
    arrangement = value;
    switch (value) {
        case kTwoOffset:
            characters[0].placementStep = 1;
            characters[1].placementStep = -1;
            break;
        case kSim1Only:
            characters[1].hidden = true;
            currentCharacter = 0;
            break;
        case kSim2Only:
            characters[0].hidden = true;
            currentCharacter = 1;
            break;
        case kTwoFacing:
            characters[0].placementStep = 2;
            characters[1].placementStep = -2;
            break;
        default:
            break;
    }
}

void Scene::ResetJointSliders() {
    AdjustJoint(current());
}

// A choice outside the table is still remembered in speedChoice, but plays at step 1 without
// skipping.
void Scene::SetSpeed(int choice) {
    speedChoice = choice;
    if (choice >= 0 && choice < static_cast<int>(kSpeeds.size())) {
        stepPerFrame = kSpeeds[static_cast<std::size_t>(choice)].stepPerFrame;
        framesToSkip = kSpeeds[static_cast<std::size_t>(choice)].framesToSkip;
    } else {
        stepPerFrame = 1;
        framesToSkip = 0;
    }
    raise(SceneChange::Refresh);
}

// Clears only the pending flag; the set collected for a change's result is untouched.
bool Scene::TakeChangeFlag(SceneChange change) {
    const bool raised = pending_.contains(change);
    pending_.remove(change);
    return raised;
}

bool Scene::changeRaised(SceneChange change) const {
    return pending_.contains(change);
}

// No text empties the exchange text, and the change is raised all the same.
void Scene::SetMessage(std::optional<std::string_view> text) {
    exchangeText = text ? std::string(*text) : std::string();
    raise(SceneChange::MessageChanged);
}

std::uint32_t Scene::BackgroundColour() const {
    // The test below is written as a negation because every comparison with NaN is false: NaN
    // therefore becomes 0, where a plain x < 0 would let it through.
    float x = current().animation.blendWeight();
    // A weight outside 0..1 (or not a number) must not push a channel out of its byte.
    if (!(x >= 0.0f))
        x = 0.0f;
    if (x > 1.0f)
        x = 1.0f;
    const std::uint32_t selected = lights_.settings[kSelectedFrameSetting].colour;
    const std::uint32_t background = lights_.settings[kBackgroundSetting].colour;
    std::uint32_t result = 0;
    for (int byte = 0; byte < 3; ++byte) {
        const float s = static_cast<float>((selected >> (8 * byte)) & 0xFFu);
        const float b = static_cast<float>((background >> (8 * byte)) & 0xFFu);
        // Blends by weight and drops the fraction: weight 0.25 with selected 200 and background
        // 100 gives 50 + 75 = 125. Weight 0 shows the pure background.
        const int value = std::clamp(static_cast<int>(x * s + (1.0f - x) * b), 0, 255);
        // Model colours keep red in the low byte, the device wants it in bits 16..23.
        result |= static_cast<std::uint32_t>(value) << (8 * (2 - byte));
    }
    return result;
}

void Scene::AdvanceTime() {
    const int step = stepPerFrame;
    Character& sim1 = characters[0];
    Character& sim2 = characters[1];
    // -1 stands for no running sequence, which leaves both figures to their own animations.
    const int tree = sequencer.running() ? sequencer.selected() : -1;
    if (tree >= 0) {
        // Tree 0 drives the first figure and tree 1 the second, while the other figure plays its
        // own animation. A hidden figure is not advanced, and neither is the tree that drives it.
        if (tree == 0) {
            if (!sim1.hidden)
                sequencer.Advance(&sim1.pose, nullptr, step);
            if (!sim2.hidden)
                sim2.animation.evaluate(sim2.pose, nullptr, step);
        } else if (tree == 1) {
            if (!sim1.hidden)
                sim1.animation.evaluate(sim1.pose, nullptr, step);
            if (!sim2.hidden)
                sequencer.Advance(&sim2.pose, nullptr, step);
        } else if (tree == 2) {
            // Tree 2 poses both figures in a single call, so that one tick moves the shared
            // sequence once. Hidden figures are not left out here.
            sequencer.Advance(&sim1.pose, &sim2.pose, step);
        }
    } else {
        if (!sim1.hidden)
            sim1.animation.evaluate(sim1.pose, nullptr, step);
        // The second figure's evaluation also receives the first figure's animation, but only
        // while that figure is visible.
        if (!sim2.hidden)
            sim2.animation.evaluate(sim2.pose, sim1.hidden ? nullptr : &sim1.animation, step);
    }
}

void Scene::Draw(RenderDevice* drawDevice) {
    for (auto& figure : characters)
        drawCharacter(figure, drawDevice, showBlend);
}

// Checks only that the node exists and is an Action; whether its action is really missing is for
// the caller to know. The first action is held in low, the second in high.
bool Scene::forgetMissingAction(int id, bool first) {
    CommandNode* node = sequencer.FindNode(id);
    if (!node || node->kind != CommandKind::Action)
        return false;
    (first ? node->low : node->high) = -1;
    return true;
}

KeyframeAnimation& Scene::CharacterAnimation(bool first) {
    return characters[first ? 0 : 1].animation;
}

int Scene::AnimationLength(bool first) const {
    const auto& animation = characters[first ? 0 : 1].animation;
    return animation.mode() == AnimationMode::Static ? -1 : animation.totalFrames();
}

// Values 0..17 are colour bytes: 7 gives 7 / 3 = 2, so setting 3, and 7 % 3 = 1, its second byte.
// From 18 on, each setting has five values: 30 gives 12 / 5 = 2 and 12 % 5 = 2, the zoom of
// setting 2.
int Scene::GetWorldValue(WorldValue value) const {
    const int n = static_cast<int>(value);
    if (n < 0 || n >= kWorldValueCount)
        return -1;
    if (n < 18) {
        const auto& s = lights_.settings[static_cast<std::size_t>(kColourSettings[n / 3])];
        return static_cast<int>((s.colour >> (8 * (n % 3))) & 0xFFu);
    }
    const auto& s = lights_.settings[static_cast<std::size_t>((n - 18) / 5)];
    switch ((n - 18) % 5) {
        case 0:
            return s.direction;
        case 1:
            return s.elevation;
        case 2:
            return s.zoom;
        case 3:
            return s.offset;
        default:
            return s.flag ? 1 : 0;
    }
}

// Uses the same numbering as GetWorldValue. False means only that the index is out of range; a
// value that is too large is ignored and still returns true.
bool Scene::SetWorldValue(WorldValue which, int value) {
    const int n = static_cast<int>(which);
    if (n < 0 || n >= kWorldValueCount)
        return false;
    if (n < 18) {
        // Only a byte fits a colour component; anything else keeps the colour as it was.
        if (value < 0 || value > 255)
            return true;
        const int b = kColourSettings[n / 3];
        auto& s = lights_.settings[static_cast<std::size_t>(b)];
        s.colour = withByte(s.colour, n % 3, value);
        if (b == kBackgroundSetting) {
            lights_.working.colour = s.colour;
            // The figures carry the background too: without this the first switch of the
            // controlled figure would bring back white, and closing would save it.
            for (auto& c : characters)
                c.backgroundColour = s.colour;
        }
        return true;
    }
    const int b = (n - 18) / 5;
    const int k = (n - 18) % 5;
    // Camera and light directions run to 360; every other value above 200 means "not set".
    const int limit = (k == 0 && b >= kCameraSetting && b <= kLight3Setting) ? 360 : 200;
    if (value > limit)
        return true;
    auto& s = lights_.settings[static_cast<std::size_t>(b)];
    switch (k) {
        case 0:
            s.direction = value;
            break;
        case 1:
            s.elevation = value;
            break;
        case 2:
            s.zoom = value;
            break;
        case 3:
            s.offset = value;
            break;
        default:
            // Only 1 switches the flag on; any other accepted value switches it off. Setting 0
            // keeps it off whatever the value.
            s.flag = value == 1 && b >= 1;
            break;
    }
    if (b == kBackgroundSetting) {
        lights_.working.direction = s.direction;
        lights_.working.elevation = s.elevation;
        lights_.working.zoom = s.zoom;
        lights_.working.offset = s.offset;
    }
    return true;
}

}  // namespace kinemor

namespace kinemor {

// Figure 1 is the second one and any other number means the first, so the index stays within the
// array. The other host methods follow the same rule.
KeyframeAnimation& Scene::Host::characterAnimation(int figure) {
    return scene_.characters[figure == 1 ? 1 : 0].animation;
}

Pose& Scene::Host::figurePose(int figure) {
    return scene_.characters[figure == 1 ? 1 : 0].pose;
}

// Looked up through the figure's skeletonIndex on each call, so a changed index takes effect at
// the next call.
const Skeleton& Scene::Host::figureSkeleton(int figure) const {
    return scene_.skeletonOf(scene_.characters[figure == 1 ? 1 : 0]);
}

bool Scene::Host::figureShown(int figure) const {
    return !scene_.characters[figure == 1 ? 1 : 0].hidden;
}

}  // namespace kinemor
