/*
 * Turns a menu id into the command to run, decides from the controlled figure's animation mode
 * whether an item can be chosen, and asks about unsaved work at closing. The two switches are
 * independent, so a new item with a restriction needs an entry in both. Neither switch changes the
 * scene; closing does, through menu::confirm.
 */
#include "commands/MenuDispatch.h"

#include "commands/MenuSupport.h"
#include "scene/Scene.h"

namespace kinemor {

std::optional<Command> menuCommand(int menuId) {
    using namespace menu_id;
    switch (menuId) {
        case kNewPoseLibrary:
            return NewPoseLibraryCommand{};
        case kLoadPoseLibrary:
            return LoadPoseLibraryCommand{};
        case kSavePoseLibrary:
            // The flag becomes the ask argument of the save: false reuses a file name already
            // known, true opens the dialog regardless.
            return SavePoseLibraryCommand{false};
        case kSaveAsPoseLibrary:
            return SavePoseLibraryCommand{true};
        case kSelectPose:
            return SelectPoseCommand{};
        case kSavePoseToLibrary:
            return SavePoseToLibraryCommand{};
        case kLoadKeyframes:
            return LoadKeyframesCommand{};
        case kSaveKeyframes:
            return SaveKeyframesCommand{false};
        case kSaveAsKeyframes:
            return SaveKeyframesCommand{true};
        case kConvertToCfp:
            return ConvertToCfpCommand{};
        case kNewBounce:
            return NewAnimationCommand{true};
        case kNewTranslation:
            return NewAnimationCommand{false};
        case kAddKeyframe:
            return AddKeyframeCommand{};
        case kMoveKeyframe:
            return MoveKeyframeCommand{};
        case kScaleAnimation:
            return ScaleAnimationCommand{};
        case kLoadSkill:
            return LoadSkillCommand{};
        case kSaveSkill:
            return SaveSkillCommand{false};
        case kSaveAsSkill:
            return SaveSkillCommand{true};
        case kChangeLeftHand:
            return ChangeSlotCommand{SlotChoice::LeftHand};
        case kChangeRightHand:
            return ChangeSlotCommand{SlotChoice::RightHand};
        case kAddProps:
            return ChangeSlotCommand{SlotChoice::AddProp};
        case kClearProps:
            return ClearPropsCommand{};
        case kExportObj:
            return ExportObjCommand{};
        case kImportObj:
            return ImportObjCommand{};
        case kExportHeadSkn:
        case kExportBodySkn:
        case kExportLeftHandSkn:
        case kExportRightHandSkn:
        case kExportPropSkn:
            // The part is the distance from the head item's id, so the head gives 0 and an id
            // three higher gives 3. The five ids must stay in one run.
            return ExportSknCommand{menuId - kExportHeadSkn};
        case kCaptureFull:
            return CaptureCommand{false};
        case kCaptureHalf:
            return CaptureCommand{true};
        case kHelp:
            return HelpCommand{};
        default:
            return std::nullopt;
    }
}

bool menuEnabled(const Scene& scene, int menuId) {
    using namespace menu_id;
    const AnimationMode mode = scene.current().animation.mode();
    switch (menuId) {
        // Save-as for keyframes is not listed and stays enabled: saveKeyframes can also sample
        // keys from a per-frame animation.
        case kSaveKeyframes:
        case kConvertToCfp:
        case kAddKeyframe:
        case kMoveKeyframe:
        case kScaleAnimation:
            return mode == AnimationMode::Keyframed;
        case kSaveSkill:
        case kSaveAsSkill:
            return mode == AnimationMode::PerFrame;
        default:
            return true;
    }
}

bool confirmClose(Scene& scene, Prompts& prompts) {
    // Both figures are bound first, since the prompt moves on to the figure that is not controlled
    // and may save its animation, and confirm binds no skeleton itself.
    for (Character& c : scene.characters)
        c.animation.setSkeleton(&scene.skeletonOf(c));
    return menu::confirm(scene, prompts, menu::kConfirmClosing);
}

}  // namespace kinemor
