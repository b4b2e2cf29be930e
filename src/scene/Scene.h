#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Message.h"
#include "gamedata/AnimationCatalog.h"
#include "gamedata/MeshCatalog.h"
#include "platform/DialogRules.h"
#include "scene/AppearanceSnapshot.h"
#include "scene/Character.h"
#include "scene/ControlChoices.h"
#include "scene/LightsCameraState.h"
#include "scene/SceneChanges.h"
#include "sequencer/Sequencer.h"
#include "sequencer/SequencerHost.h"
#include "skeleton/PoseLibrary.h"
#include "skeleton/Skeleton.h"

namespace kinemor {

class RenderDevice;
class Prompts;

// Speed menu choices in menu order.
enum SpeedChoice : int {
    kSpeedNormal = 0,
    kSpeedTimes4 = 1,
    kSpeedTimes2 = 2,
    kSpeedHalf = 3,
    kSpeedQuarter = 4,
    kSpeedSingleStep = 5,
};

// Puts a mesh or texture file into a slot of a character: the mesh is read against the
// skeleton, the texture made through the device (null while there is none).
using SlotLoader =
    std::function<Message(Character& character, const std::filesystem::path& path,
                          const Skeleton& skeleton, int slot, bool isMesh, RenderDevice* device)>;

// Everything shown and edited: the two figures, the skeletons, the pose library, the catalogs,
// lights, camera, background and play speed, and the flags through which the panel and the view
// learn what changed. The scene never calls back into the user interface.
class Scene {
  public:
    Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Loads the adult then the child skeleton from folder/GameData; the first failure's message.
    // When both loaded, the pose library gets its default content.
    Message LoadSkeletons(const std::filesystem::path& folder);

    // --- the controls' changes (the commands of commands/ControlCommands.h) ---------------
    // Each raises Refresh; a lights and camera change asks for a redraw of that page
    // (lightsCameraPage) when it changed what the page shows.
    ChangeResult setTurntable(Turntable mode);
    // A viewpoint preset moves the camera; 0 (the empty entry) leaves it alone.
    ChangeResult chooseViewpoint(int preset);
    // The page shows and edits another setting: the working copy becomes that setting.
    ChangeResult showViewSetting(int setting);
    // The page's working copy of the shown setting, as its sliders and boxes left it, becomes
    // the setting; a camera set by hand shows no viewpoint preset.
    ChangeResult editViewSetting(const ViewSetting& working);
    // The same after "Change" (the colour): the background colour is also the controlled
    // figure's own.
    ChangeResult recolourViewSetting(const ViewSetting& working);
    // The keyframe commands changed the keys: the keyframe-time list must be refilled.
    ChangeResult keyTimesChanged();
    // "Reset Defaults" of the seven settings.
    ChangeResult resetViewSettings();

    // A change of the controlled figure, its appearance or joint controls, the backdrop, the
    // capture or the catalog filter. The result asks for a redraw of the character page
    // (characterPage) and maybe a refill of its part lists; a failed load comes with it.
    ChangeResult setArrangement(Arrangement arrangement);
    // Figure 0 or 1 takes control; nothing while the arrangement shows one figure.
    ChangeResult controlFigure(int figure);
    ChangeResult chooseCharacterType(int type);
    ChangeResult choosePart(PartList list, std::string_view name);
    // Each of these first makes the pending joint edit permanent.
    ChangeResult chooseJoint(int entry);
    ChangeResult setStepSize(StepSize size);
    ChangeResult setEditTime(int time);
    ChangeResult setEditSpread(SpreadPart part, int percent);
    ChangeResult sliderOrderChanged();
    // The pending edit of the selected joint at the slider's position.
    ChangeResult moveJointSlider(JointAxis axis, int position);
    ChangeResult setTextureFilter(bool on);
    ChangeResult setBodyShape(BodyShape shape);
    ChangeResult setSkinTone(SkinTone tone);
    // The mesh catalog is scanned again at its next use.
    ChangeResult reloadFileLists();
    // The view loads the picture as the backdrop at its next frame (BackdropChanged).
    ChangeResult addBackdropPicture(std::string_view path);
    // The view captures its next frame into the file (CaptureFull, CaptureHalf).
    ChangeResult requestCapture(std::string_view path, bool half);

    // The view's device events, which are no user's changes and so no commands: the textures
    // go before the device objects they were made with, and the backdrop picture asked for
    // loaded or not (BackdropResult; "Use picture" follows).
    ChangeResult releaseDeviceTextures();
    ChangeResult reportBackdrop(bool loaded);

    void ResetJointSliders();
    void SetSpeed(int choice);
    // Returns the flag and clears it; false for a value outside the flags.
    bool TakeChangeFlag(SceneChange change);
    // Peeks at a flag without clearing it.
    bool changeRaised(SceneChange change) const;
    void SetMessage(std::optional<std::string_view> text);
    // The view draws a frame at its next tick, whatever the speed: after a sequence stops, a
    // figure with no animation of its own keeps the sequence's last pose until a frame poses it.
    void RequestRedraw() { raise(SceneChange::Refresh); }
    // Device colour 0x00RRGGBB of the frame's background.
    std::uint32_t BackgroundColour() const;
    // One display tick: the running sequence or the figures' own animations move on by
    // stepPerFrame frames and the figures' poses follow. The view calls it once per due tick of
    // its timer (paced by the Clock); nothing else moves scene time.
    void AdvanceTime();
    // Draws both figures as they stand, through their draw buffers. It never moves time, so a
    // repaint, a resize or a capture may draw the same state any number of times, and a still
    // scene need not be drawn at all.
    void Draw(RenderDevice* device);
    KeyframeAnimation& CharacterAnimation(bool first);
    // Total frames of a figure's animation, -1 for a static pose.
    int AnimationLength(bool first) const;
    // -1 past the end.
    int GetWorldValue(WorldValue n) const;
    // False past the end.
    bool SetWorldValue(WorldValue n, int value);

    // --- appearance ---------------------------------------------------------------------
    void LoadAppearance();
    void LoadRememberedPart(int figure, int slot);
    void ChooseHand(int figure, int side);

    // What the figure (0 Sim1, 1 Sim2) looks like, its meshes shared with it.
    AppearanceSnapshot appearanceSnapshot(int figure) const;
    // Puts a figure's appearance back as the snapshot holds it, and refreshes what follows from
    // it: the figure's animation plays on the snapshot's skeleton, a texture that was released
    // with an earlier device is made again through the current one, the background colour
    // follows when the figure is the controlled one, and the view redraws. The animation's
    // content and playback stay as they are, and so do the arrangement and the controlled
    // figure. The result asks for a redraw and a refill of the character page.
    ChangeResult restoreAppearance(int figure, const AppearanceSnapshot& snapshot);

    // Loads a mesh or texture file into a slot through slotLoader (or loadSlotFile, binding the
    // figure's animation to the skeleton); "File not found" without a path.
    Message loadSlot(Character& c, const std::optional<std::string>& path, const Skeleton& skeleton,
                     int slot, bool isMesh);

    // --- state files --------------------------------------------------------------------
    // "Failed to write state file" when the file could not be written completely.
    Message WriteStateFile(const std::filesystem::path& path);
    // Reads trees and figures, reporting a failure through prompts. Every read that opened the
    // file ends with the refresh of a change of the controlled figure (background colour,
    // KeyTimesChanged); the result asks the caller to refill its part lists, as refill does for
    // the character page's changes. A file that cannot be opened changes nothing and returns false.
    //
    // Names are looked up in the catalogs, which are scanned first when they have not been (and
    // the scene has a data folder). An action the animation catalog lacks keeps its name (shown as
    // missing, written back by the next write) and the read says so once. Without a device yet,
    // textures are made from their files by the first LoadAppearance. A read that completes
    // makes the trees and look the saved ones (stateUnsaved).
    //
    // The file is read whole before anything changes: a read that fails (a damaged file, a part
    // that does not load) leaves the trees and the figures as they were.
    bool ReadStateFile(const std::filesystem::path& path, Prompts& prompts);
    // The trees and both figures' look as a state file holds them.
    std::string stateText();
    // Whether the trees or the look differ from the last state file written or read through the
    // user's commands (or from the start, the first dressing of the figures included).
    bool stateUnsaved();
    // The trees and look now are the saved ones (a state file was written), or they count as
    // unsaved whatever they are (work brought back after a crash).
    void markStateSaved();
    void markStateUnsaved() { savedState_.reset(); }

    // --- taking a change back ---------------------------------------------------------------
    // Puts the lights, camera and background back as an earlier copy of lights() had them, with
    // the backdrop picture of that time; the turntable keeps turning as it does now. Every
    // setting is sent to the view again and the page is redrawn.
    ChangeResult restoreLightsCamera(const LightsCameraState& state, std::string_view backdrop);

    // What the lights and camera page shows; changed only through the lights and camera
    // changes above, the backdrop report, the World values and restoreLightsCamera.
    const LightsCameraState& lights() const { return lights_; }

    // The scene as the sequencer's host.
    SequencerHost& sequencerHost() { return host_; }

    // The view's device, handed over whenever it creates its device objects and taken back
    // (null) before they go; not owned. Textures are made through it.
    void setDevice(RenderDevice* device) { device_ = device; }
    RenderDevice* device() const { return device_; }

    // How a document is shown with the system's viewer; set once by the editor.
    void setDocumentOpener(std::function<bool(const std::filesystem::path&)> opener) {
        documentOpener_ = std::move(opener);
    }
    // False when it could not be shown, or when no viewer was set.
    bool openDocument(const std::filesystem::path& document) const {
        return documentOpener_ && documentOpener_(document);
    }

    // Whether the animation catalog was scanned again since the last call (the action lists
    // are then filled again); clears the catalog's flag.
    bool takeAnimationCatalogChanged() {
        const bool changed = animationCatalog.changed();
        animationCatalog.clearChanged();
        return changed;
    }
    // An Action node whose first (or second) action names no catalog entry plays the figure's
    // own animation instead ("<Edit>"); the node's label and names stay. False without such a
    // node in the selected tree.
    bool forgetMissingAction(int id, bool first);

    // --- fields -------------------------------------------------------------------------
    Character& current() { return characters[static_cast<std::size_t>(currentCharacter)]; }
    const Character& current() const {
        return characters[static_cast<std::size_t>(currentCharacter)];
    }
    const Skeleton& skeletonOf(const Character& c) const {
        return skeletons[c.skeletonIndex == 1 ? 1 : 0];
    }

    std::filesystem::path dataFolder;
    // The folder of the program, where its user's guide is installed; empty: the data folder.
    std::filesystem::path programFolder;
    // Text handed from the scene to the view or the panel: a message line, or the name or path
    // of an item that failed to load.
    std::string exchangeText;
    // Picture the view loads as backdrop, and the file a capture writes; kept apart from
    // exchangeText so that a later message or load error cannot redirect a capture.
    std::string backdropPath;
    std::string capturePath;
    // Whether the capture at capturePath writes a numbered series over the figure's animation
    // (decided by the menu command, so a later change of the animation cannot renumber files).
    bool captureSeries = false;
    std::int32_t currentCharacter = 0;
    std::int32_t arrangement = kSim1Only;
    std::int32_t sliderResolution = 1;
    std::int32_t animationTime = 0;
    std::int32_t stepPerFrame = 1;
    std::int32_t framesToSkip = 0;
    std::int32_t speedChoice = kSpeedNormal;
    AnimationCatalog animationCatalog;
    MeshCatalog meshCatalog{&animationCatalog};
    bool appearancePending = true;
    Sequencer sequencer;
    // Pixel depth of textures, from the settings file.
    int textureMode = 0;
    bool showBlend = true;
    bool oldSliderOrder = false;
    std::array<Skeleton, 2> skeletons;
    std::array<Character, 2> characters;
    PoseLibrary poseLibrary;
    Message lastError;
    // Every load failure since the LoadError change was last taken, oldest first: one change
    // (a type change loads both hands) may fail more than once, and each failure is reported.
    struct LoadFailure {
        Message message;
        std::string subject;
        bool operator==(const LoadFailure&) const = default;
    };
    std::vector<LoadFailure> loadFailures;
    // How files reach the slots; tests replace it. Unset, files go through loadSlotFile.
    SlotLoader slotLoader;
    // The list positions the editor's dialogs open at, kept for the whole run.
    dialog::RememberedSelections rememberedSelections;

  private:
    class Host final : public SequencerHost {
      public:
        explicit Host(Scene& scene) : scene_(scene) {}
        KeyframeAnimation& characterAnimation(int figure) override;
        Pose& figurePose(int figure) override;
        const Skeleton& figureSkeleton(int figure) const override;
        bool figureShown(int figure) const override;
        const PoseLibrary& poseLibrary() const override { return scene_.poseLibrary; }
        const AnimationCatalog& animationCatalog() const override {
            return scene_.animationCatalog;
        }
        const std::filesystem::path& dataFolder() const override { return scene_.dataFolder; }

      private:
        Scene& scene_;
    };

    void raise(SceneChange change) {
        pending_.add(change);
        raisedByChange_.add(change);
    }
    // A change starts: what it raises is collected for its result.
    void beginChange() { raisedByChange_.clear(); }
    ChangeResult endChange(ChangeResult result);
    // A change of the lights and camera page: apply() says whether the page is redrawn.
    template <typename Apply>
    ChangeResult lightsChange(Apply apply);
    // A change of the character page: apply(refill) says whether the page is redrawn.
    template <typename Apply>
    ChangeResult characterChange(Apply apply);
    // The setting the page shows, within the seven.
    int shownSetting() const;
    // The colour update and refill after the controlled figure changed.
    void currentCharacterChanged(bool& refill);
    void applyArrangement(int value);
    bool changeCharacterType(int type, bool& refill);
    bool applyPartFile(PartList list, std::string_view name, bool& refill);
    void reportLoadError(Message message, std::string_view what);
    // The state file text into an open stream; false when a write failed.
    bool writeState(std::FILE* file);
    // Loads the head or body from its remembered names (or the defaults), without the hands.
    void loadRememberedSlot(int figure, int slot);
    // The first dressing: head, hands and body of each figure where the slot is still empty.
    void dressUndressedParts();

    // A load of the running appearance operation failed. The operations stop on their own
    // failures only: a LoadError flag still waiting for its poll must not stop the next one.
    bool loadFailed_ = false;
    // The state file text last saved; none: unsaved whatever the trees and look are.
    std::optional<std::string> savedState_;
    RenderDevice* device_ = nullptr;
    std::function<bool(const std::filesystem::path&)> documentOpener_;
    LightsCameraState lights_;
    // Raised and not yet polled; raised by the change that is running.
    SceneChanges pending_;
    SceneChanges raisedByChange_;
    Host host_{*this};
};

}  // namespace kinemor
