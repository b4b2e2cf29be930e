#pragma once

#include <optional>

// The main window's menu commands of the "&Static", "&KeyFrame", "&Animation",
// "&Props/Hands", "&Import/Export", "Screen &Capture" and "&Help" menus. Each is a value the
// menu's dispatch slot hands to execute(); the files, names and values it needs are asked for
// through the prompts while it runs.
namespace kinemor {

// --- "&Static": the pose library ------------------------------------------------------------
struct NewPoseLibraryCommand {};
struct LoadPoseLibraryCommand {};
// "&Save Pose Library" (ask = false) and "Save &As Pose Library" (ask = true).
struct SavePoseLibraryCommand {
    bool ask = false;
};
// "Select &Pose": a library pose becomes the figure's static pose.
struct SelectPoseCommand {};
// "Save Pose &To Library".
struct SavePoseToLibraryCommand {};

// --- "&KeyFrame" -------------------------------------------------------------------------------
struct LoadKeyframesCommand {};
struct SaveKeyframesCommand {
    bool ask = false;
};
struct ConvertToCfpCommand {};
// "New Animation: &Bounce" (bounce) and "New Animation: &Tranlation" (one way).
struct NewAnimationCommand {
    bool bounce = false;
};
struct AddKeyframeCommand {};
struct MoveKeyframeCommand {};
struct ScaleAnimationCommand {};

// --- "&Animation": game skills ---------------------------------------------------------------
struct LoadSkillCommand {};
struct SaveSkillCommand {
    bool ask = false;
};

// --- "&Props/Hands" ----------------------------------------------------------------------------
enum class SlotChoice : int { LeftHand = 0, RightHand = 1, AddProp = 3 };
struct ChangeSlotCommand {
    SlotChoice choice = SlotChoice::AddProp;
};
struct ClearPropsCommand {};

// --- "&Import/Export" and "&Help" --------------------------------------------------------------
struct ExportObjCommand {};
struct ImportObjCommand {};
// Writes the mesh of slot 0 (head) .. 4 (first prop) as a SKN file.
struct ExportSknCommand {
    int slot = 0;
};
struct HelpCommand {};

// --- "Screen &Capture" -------------------------------------------------------------------------
// "&Full size..." and "&Half size...".
struct CaptureCommand {
    bool half = false;
};

// Menu item ids of the commands above.
namespace menu_id {
inline constexpr int kNewPoseLibrary = 11800;
inline constexpr int kLoadPoseLibrary = 11801;
inline constexpr int kSavePoseLibrary = 11802;
inline constexpr int kSaveAsPoseLibrary = 11803;
inline constexpr int kSelectPose = 11804;
inline constexpr int kSavePoseToLibrary = 11805;
inline constexpr int kLoadKeyframes = 12800;
inline constexpr int kSaveKeyframes = 12801;
inline constexpr int kSaveAsKeyframes = 12802;
inline constexpr int kConvertToCfp = 12803;
inline constexpr int kNewBounce = 12804;
inline constexpr int kNewTranslation = 12805;
inline constexpr int kAddKeyframe = 12806;
inline constexpr int kMoveKeyframe = 12807;
inline constexpr int kScaleAnimation = 12808;
inline constexpr int kLoadSkill = 13800;
inline constexpr int kSaveSkill = 13801;
inline constexpr int kSaveAsSkill = 13802;
inline constexpr int kChangeLeftHand = 14800;
inline constexpr int kChangeRightHand = 14801;
inline constexpr int kAddProps = 14802;
inline constexpr int kClearProps = 14803;
inline constexpr int kExportObj = 15800;
inline constexpr int kImportObj = 15801;
inline constexpr int kExportHeadSkn = 15802;
inline constexpr int kExportBodySkn = 15803;
inline constexpr int kExportLeftHandSkn = 15804;
inline constexpr int kExportRightHandSkn = 15805;
inline constexpr int kExportPropSkn = 15806;
inline constexpr int kCaptureFull = 10811;
inline constexpr int kCaptureHalf = 10812;
inline constexpr int kHelp = 20076;
}  // namespace menu_id

}  // namespace kinemor
