#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "animation/KeyframeAnimation.h"
#include "commands/Command.h"
#include "core/JointNumbering.h"
#include "core/Quaternion.h"
#include "gamedata/MeshCatalog.h"
#include "scene/AppearanceSnapshot.h"
#include "scene/LightsCameraState.h"
#include "sequencer/SequencerTreeSnapshot.h"
#include "skeleton/PoseLibrary.h"

// Copies of the parts of the scene a command may change (CommandScope), taken before and after
// it runs, so that an undo history can put either state back.
namespace kinemor {

class Scene;

// The joint edit a drag leaves pending on an animation; shown at once, made permanent later.
struct PendingEdit {
    std::int32_t channel = kNoChannel;
    Quaternion delta;
    std::int32_t frame = 0;
    std::int32_t rampIn = 0;
    std::int32_t rampOut = 0;

    friend bool operator==(const PendingEdit&, const PendingEdit&) = default;
};

// An animation with its pending edit, and the joint and slider positions that made the edit (a
// later drag goes on from them).
struct AnimationPart {
    AnimationContent content;
    PendingEdit edit;
    std::int32_t selectedJoint = 0;
    std::array<std::int32_t, 3> sliderPositions{};
};

// The lights and camera page, the backdrop picture and the figures' own background colours
// (which follow the background setting).
struct LightsPart {
    LightsCameraState state;
    std::string backdropPath;
    std::array<std::uint32_t, 2> figureBackgrounds{};
};

// The joint controls of one figure.
struct FigureControls {
    std::int32_t selectedJoint = 0;
    std::array<std::int32_t, 3> sliderPositions{};
    std::array<std::int32_t, 3> editSpread{};

    friend bool operator==(const FigureControls&, const FigureControls&) = default;
};

// How the figures are shown and controlled, the speed, the drawing options, the joint controls
// and the catalog filter.
struct SettingsPart {
    std::int32_t arrangement = 0;
    std::int32_t currentCharacter = 0;
    std::int32_t sliderResolution = 0;
    std::int32_t animationTime = 0;
    std::int32_t speedChoice = 0;
    bool showBlend = true;
    bool oldSliderOrder = false;
    CatalogFilter filter;
    std::array<FigureControls, 2> figures{};
};

// Which sequencer tree is shown.
struct PlaybackPart {
    std::int32_t selectedTree = 0;
};

// One copy of every part a scope names; the parts it does not name are empty.
struct ScopeSnapshot {
    std::optional<LightsPart> lights;
    std::array<std::optional<AnimationPart>, 2> animation;
    std::array<std::optional<AppearanceSnapshot>, 2> appearance;
    std::optional<PoseLibrary> library;
    std::array<std::optional<SequencerTreeSnapshot>, 3> trees;
    std::optional<SettingsPart> settings;
    std::optional<PlaybackPart> playback;

    // An estimate of the memory the copies hold on their own, without the shared content.
    std::size_t byteSize() const;

    // The content the copies share with the scene and with other copies (the animations'
    // poses), each with its size: whoever keeps many copies counts each once.
    template <typename Visit>
    void forEachShared(Visit visit) const {
        for (const auto& part : animation) {
            if (part)
                visit(static_cast<const void*>(&*part->content.poses),
                      part->content.poses->byteSize());
        }
    }
};

// Copies the parts the scope names.
ScopeSnapshot takeSnapshot(const Scene& scene, const CommandScope& scope);
// The parts the scope names that the snapshot does not hold.
CommandScope partsNotHeld(const ScopeSnapshot& snapshot, const CommandScope& scope);
// Moves into `into` the parts of `from` that it does not hold yet.
void takeMissingParts(ScopeSnapshot& into, ScopeSnapshot&& from);
// Moves every part `from` holds into `into`, replacing what it held.
void replaceParts(ScopeSnapshot& into, ScopeSnapshot&& from);

// The parts whose content the user would see as changed between two snapshots: an animation's
// keys or frames (with its pending edit; committing that edit changes nothing), a figure's
// appearance (a part loaded again from the same file is no change), the library, a sequencer
// tree, the lights, camera and backdrop, and the arrangement of the figures. Saved flags, the page
// a control shows, the speed and the joint controls alone are no change of content.
CommandScope changedContent(const ScopeSnapshot& before, const ScopeSnapshot& after);

// Puts the scene's parts back to `to` where `to` differs from `from` (the other side of the
// same step), through the scene's own operations; settings field by field, so that a setting
// the step did not change keeps whatever it has now. Says what the user interface redraws.
CommandResult restoreSnapshot(Scene& scene, const ScopeSnapshot& to, const ScopeSnapshot& from);

// --- saved flags -------------------------------------------------------------------------------
// True when the two animations hold the same keys or frames, whatever their file names and
// saved flags.
bool sameAnimationModel(const AnimationPart& a, const AnimationPart& b);
// True when the two name lists (file and pose names) are the same.
bool sameAnimationNames(const AnimationNames& a, const AnimationNames& b);
// True when the two libraries hold the same poses and subsets, whatever their paths and flags.
bool sameLibraryContent(const PoseLibrary& a, const PoseLibrary& b);

}  // namespace kinemor
