/*
 * Holds the menus as one flat list of rows, built on first use and then only read. Two small
 * builders fill in what most rows share, and a linear search by id serves the dispatcher. Row
 * order matters within a menu, since the menus are built in that order, and separators are rows
 * too.
 */
#include "commands/MenuTable.h"

#include <vector>

namespace kinemor {

namespace {

// The shortcut text is left empty. A row that names no rule can be chosen in any animation mode.
MenuRow item(EditorMenu menu, int id, const char* text, Command command,
             MenuRule rule = MenuRule::Always) {
    return MenuRow{menu, id, text, "", rule, std::move(command)};
}

// Id 0 and the missing command are what mark the row as a separator.
MenuRow separator(EditorMenu menu) {
    return MenuRow{menu, 0, "", "", MenuRule::Always, std::nullopt};
}

// Enabling rules follow what the saves accept. "Save Keyframe Animation As" has none because
// saveKeyframes() can also sample a per-frame animation, while plain Save is limited to keyframed
// ones. The numbers given to ExportSknCommand run from 0 to 4 in the order head, body, left hand,
// right hand, prop.
std::vector<MenuRow> makeTable() {
    using namespace menu_id;
    using enum EditorMenu;
    constexpr MenuRule keyframed = MenuRule::Keyframed;
    constexpr MenuRule perFrame = MenuRule::PerFrame;
    return {
        item(File, kCaptureFull, "&Full size...", CaptureCommand{false}),
        item(File, kCaptureHalf, "&Half size...", CaptureCommand{true}),

        item(Static, kNewPoseLibrary, "&New Pose Library", NewPoseLibraryCommand{}),
        item(Static, kLoadPoseLibrary, "&Load Pose Library", LoadPoseLibraryCommand{}),
        item(Static, kSavePoseLibrary, "&Save Pose Library", SavePoseLibraryCommand{false}),
        item(Static, kSaveAsPoseLibrary, "Save &As Pose Library", SavePoseLibraryCommand{true}),
        separator(Static),
        item(Static, kSelectPose, "Select &Pose", SelectPoseCommand{}),
        item(Static, kSavePoseToLibrary, "Save Pose &To Library", SavePoseToLibraryCommand{}),

        item(KeyFrame, kLoadKeyframes, "&Load Keyframe Animation", LoadKeyframesCommand{}),
        item(KeyFrame, kSaveKeyframes, "&Save Keyframe Animation", SaveKeyframesCommand{false},
             keyframed),
        item(KeyFrame, kSaveAsKeyframes, "Save Keyframe Animation &As", SaveKeyframesCommand{true}),
        item(KeyFrame, kConvertToCfp, "Convert to &CFP", ConvertToCfpCommand{}, keyframed),
        separator(KeyFrame),
        item(KeyFrame, kNewBounce, "New Animation: &Bounce", NewAnimationCommand{true}),
        item(KeyFrame, kNewTranslation, "New Animation: &Tranlation", NewAnimationCommand{false}),
        separator(KeyFrame),
        item(KeyFrame, kAddKeyframe, "Add &Keyframe", AddKeyframeCommand{}, keyframed),
        item(KeyFrame, kMoveKeyframe, "&Move Keyframe", MoveKeyframeCommand{}, keyframed),
        item(KeyFrame, kScaleAnimation, "Scal&e Animation", ScaleAnimationCommand{}, keyframed),

        item(Animation, kLoadSkill, "&Load CFP Animation", LoadSkillCommand{}),
        item(Animation, kSaveSkill, "&Save CFP Animation", SaveSkillCommand{false}, perFrame),
        item(Animation, kSaveAsSkill, "Save CFP Animation &As", SaveSkillCommand{true}, perFrame),

        item(PropsHands, kChangeLeftHand, "Change &Left Hand",
             ChangeSlotCommand{SlotChoice::LeftHand}),
        item(PropsHands, kChangeRightHand, "Change &Right Hand",
             ChangeSlotCommand{SlotChoice::RightHand}),
        separator(PropsHands),
        item(PropsHands, kClearProps, "&Clear Props", ClearPropsCommand{}),
        item(PropsHands, kAddProps, "&Add Props", ChangeSlotCommand{SlotChoice::AddProp}),

        item(ImportExport, kExportObj, "&Export OBJ", ExportObjCommand{}),
        item(ImportExport, kImportObj, "&Import OBJ", ImportObjCommand{}),
        separator(ImportExport),
        item(ImportExport, kExportHeadSkn, "Export &Head SKN", ExportSknCommand{0}),
        item(ImportExport, kExportBodySkn, "Export &Body SKN", ExportSknCommand{1}),
        item(ImportExport, kExportLeftHandSkn, "Export &Left-hand SKN", ExportSknCommand{2}),
        item(ImportExport, kExportRightHandSkn, "Export &Right-hand SKN", ExportSknCommand{3}),
        item(ImportExport, kExportPropSkn, "Export &Prop SKN", ExportSknCommand{4}),

        item(Help, kHelp, "&Help", HelpCommand{}),
    };
}

}  // namespace

// The static is built once, on the first call, and never changed afterwards, so the span and the
// row pointers from menuRow() stay valid until the program ends.
std::span<const MenuRow> menuTable() {
    static const std::vector<MenuRow> table = makeTable();
    return table;
}

const MenuRow* menuRow(int menuId) {
    // Separators share id 0, so without this test a search for 0 would return the first of them as
    // if it were an item.
    if (menuId == 0)
        return nullptr;
    // The first row with the id wins, so ids must be unique across all menus. The loop variable
    // has to stay a reference: the address returned must be that of the table's row, not of a
    // local copy.
    for (const MenuRow& row : menuTable()) {
        if (row.id == menuId)
            return &row;
    }
    return nullptr;
}

}  // namespace kinemor
