/*
 * Turns a command into the short text that names its step, such as "Move Keyframe" or "Turn left
 * hand". stepName visits the command with a NameOf, whose overloads pick the text by command type
 * and, for some types, by the command's fields. Where the command does not say what it acts on,
 * the text comes from the scene: the selected view setting, or the selected joint of the current
 * figure. The result therefore depends on the scene's state at the moment of the call, and the
 * scene is only read.
 */
#include "commands/StepNames.h"

#include <cctype>

#include "scene/Scene.h"

namespace kinemor {

namespace {

// Checks the index before the table lookup, so a negative number or one from kViewSettingCount
// upwards gives the plain word "setting" instead of a read outside the table.
std::string settingName(int setting) {
    if (setting < 0 || setting >= kViewSettingCount)
        return "setting";
    return std::string(kViewSettingNames[static_cast<std::size_t>(setting)]);
}

// Visitor for std::visit: each type a Command can hold needs an overload that accepts it, and all
// must return std::string, or the visit does not compile. A new command type therefore needs its
// text here.
class NameOf {
  public:
    explicit NameOf(const Scene& scene) : scene_(scene) {}

    // --- lights and camera page
    std::string operator()(const SetTurntable&) const { return "Turntable"; }
    // Preset 0 and numbers outside the table get the bare word; from 1 upwards the preset's own
    // text is added.
    std::string operator()(const ChooseViewpoint& c) const {
        if (c.preset > 0 && c.preset < kViewpointCount)
            return "Viewpoint " +
                   std::string(kViewpointPresets[static_cast<std::size_t>(c.preset)].text);
        return "Viewpoint";
    }
    // Takes the setting from the command, while the slider, flag and colour overloads below ask
    // the scene which one is selected.
    std::string operator()(const ShowViewSetting& c) const {
        return "Show " + settingName(c.setting);
    }
    std::string operator()(const SetViewSlider&) const { return "Move " + shownSetting(); }
    // Compares the flag the command asks for with the one the scene holds, so the scene must still
    // be in its state before the command. With the flag off and c.on true, the name is "Use
    // picture" for the background setting and the setting's name plus " required" for others. If
    // both already agree, the step is named as a move.
    std::string operator()(const SetViewFlag& c) const {
        const LightsCameraState& lights = scene_.lights();
        const int selected = lights.selectedSetting;
        // Guards the index into the settings array below; an unknown selection falls through to
        // "Move setting".
        const bool known = selected >= 0 && selected < kViewSettingCount;
        if (known && lights.settings[static_cast<std::size_t>(selected)].flag != c.on)
            return selected == kBackgroundSetting ? "Use picture" : shownSetting() + " required";
        return "Move " + shownSetting();
    }
    std::string operator()(const SetViewColour&) const { return shownSetting() + " colour"; }
    std::string operator()(const KeepViewEdit&) const { return shownSetting() + " colour"; }
    std::string operator()(const AddBackdropPicture&) const { return "Add Picture"; }

    // --- character page
    std::string operator()(const SetArrangement&) const { return "Arrangement"; }
    // Figures count from 0 here but from 1 in the text: figure 1 is "Sim2", and any other value
    // reads "Sim1".
    std::string operator()(const ControlFigure& c) const {
        return c.figure == 1 ? "Control Sim2" : "Control Sim1";
    }
    std::string operator()(const SetCharacterType&) const { return "Character type"; }
    std::string operator()(const ChoosePart& c) const {
        switch (c.list) {
            case PartList::BodyMesh:
                return "Body mesh";
            case PartList::BodyTexture:
                return "Body texture";
            case PartList::HeadMesh:
                return "Head mesh";
            case PartList::HeadTexture:
                return "Head texture";
        }
        // Reached only by a value that matches none of the cases above.
        return "Character";
    }
    std::string operator()(const SetTextureFilter&) const { return "Filter"; }
    std::string operator()(const SetBodyShape&) const { return "Body shape"; }
    std::string operator()(const SetSkinTone&) const { return "Skin tone"; }

    // --- joint controls
    std::string operator()(const ChooseJoint&) const { return "Select joint"; }
    std::string operator()(const SetStepSize&) const { return "Step size"; }
    std::string operator()(const SetJointSlider&) const { return jointDrag(); }
    std::string operator()(const SetEditTime&) const { return "Animation time"; }
    std::string operator()(const SetEditSpread& c) const {
        switch (c.part) {
            case SpreadPart::Pre:
                return "Pre";
            case SpreadPart::Edit:
                return "Edit";
            case SpreadPart::Post:
                return "Post";
        }
        return "Character";
    }

    std::string operator()(const SetSpeedCommand&) const { return "Speed"; }
    std::string operator()(const StepCommand&) const { return "Step"; }
    std::string operator()(const ToggleShowBlendCommand&) const { return "Show Blend"; }
    std::string operator()(const ToggleOldSliderOrderCommand&) const {
        return "Use old slider order";
    }
    std::string operator()(const ReloadFileListsCommand&) const { return "Reload file lists"; }
    std::string operator()(const ResetViewDefaultsCommand&) const { return "Reset Defaults"; }
    std::string operator()(const SelectTreeCommand&) const { return "Select tree"; }
    std::string operator()(const AddNodeCommand& c) const {
        return c.asChild ? "Add child node" : "Add node";
    }
    std::string operator()(const RemoveNodeCommand&) const { return "Delete node"; }
    std::string operator()(const ChangeNodeKindCommand&) const { return "Change node type"; }
    std::string operator()(const SetNodeActionCommand&) const { return "Set action"; }
    std::string operator()(const SetLoopValueCommand& c) const {
        return c.minimum ? "Loop minimum" : "Loop count";
    }
    std::string operator()(const RunSequenceCommand&) const { return "Run"; }
    std::string operator()(const HaltSequenceCommand&) const { return "Halt"; }
    std::string operator()(const WriteStateFileCommand&) const { return "Write State File"; }
    std::string operator()(const LoadStateFileCommand&) const { return "Load State File"; }

    // The menu items' own texts.
    std::string operator()(const NewPoseLibraryCommand&) const { return "New Pose Library"; }
    std::string operator()(const LoadPoseLibraryCommand&) const { return "Load Pose Library"; }
    std::string operator()(const SavePoseLibraryCommand& c) const {
        return c.ask ? "Save As Pose Library" : "Save Pose Library";
    }
    std::string operator()(const SelectPoseCommand&) const { return "Select Pose"; }
    std::string operator()(const SavePoseToLibraryCommand&) const { return "Save Pose To Library"; }
    std::string operator()(const LoadKeyframesCommand&) const { return "Load Keyframe Animation"; }
    std::string operator()(const SaveKeyframesCommand& c) const {
        return c.ask ? "Save Keyframe Animation As" : "Save Keyframe Animation";
    }
    std::string operator()(const ConvertToCfpCommand&) const { return "Convert to CFP"; }
    std::string operator()(const NewAnimationCommand& c) const {
        return c.bounce ? "New Animation: Bounce" : "New Animation: Tranlation";
    }
    std::string operator()(const AddKeyframeCommand&) const { return "Add Keyframe"; }
    std::string operator()(const MoveKeyframeCommand&) const { return "Move Keyframe"; }
    std::string operator()(const ScaleAnimationCommand&) const { return "Scale Animation"; }
    std::string operator()(const LoadSkillCommand&) const { return "Load CFP Animation"; }
    std::string operator()(const SaveSkillCommand& c) const {
        return c.ask ? "Save CFP Animation As" : "Save CFP Animation";
    }
    std::string operator()(const ChangeSlotCommand& c) const {
        switch (c.choice) {
            case SlotChoice::LeftHand:
                return "Change Left Hand";
            case SlotChoice::RightHand:
                return "Change Right Hand";
            // Every choice other than the two hands shares this text.
            default:
                return "Add Props";
        }
    }
    std::string operator()(const ClearPropsCommand&) const { return "Clear Props"; }
    std::string operator()(const ExportObjCommand&) const { return "Export OBJ"; }
    std::string operator()(const ImportObjCommand&) const { return "Import OBJ"; }
    std::string operator()(const ExportSknCommand&) const { return "Export SKN"; }
    std::string operator()(const HelpCommand&) const { return "Help"; }
    std::string operator()(const CaptureCommand& c) const {
        return c.half ? "Half size" : "Full size";
    }

  private:
    std::string shownSetting() const { return settingName(scene_.lights().selectedSetting); }

    // Entries 0 and 1 of the joint list move the figure; the others turn a bone.
    std::string jointDrag() const {
        // The drag command is not consulted: the name comes from the joint selected on the current
        // figure when the call is made.
        const Character& c = scene_.current();
        if (c.selectedJoint == 0)
            return "Move root";
        if (c.selectedJoint == 1)
            return "Move pelvis";
        // Bones start at list entry 2, so entry 5 is bone 3. A negative entry or one past the
        // skeleton's last bone fails the range check below and gets the general text.
        const int bone = c.selectedJoint - 2;
        const Skeleton& skeleton = scene_.skeletonOf(c);
        if (bone < 0 || bone >= skeleton.boneCount())
            return "Turn joint";
        return "Turn " + readableBoneName(skeleton.boneName(bone));
    }

    // Held by reference, not copied, so the scene must outlive the visitor; stepName builds one
    // for a single visit.
    const Scene& scene_;
};

}  // namespace

// Spells out a side prefix, lowers the case and turns underscores into spaces: "R_UPPER_ARM" gives
// "right upper arm", and "PELVIS" gives "pelvis". The view is taken by value, so cutting the
// prefix off leaves the caller's copy alone.
std::string readableBoneName(std::string_view bone) {
    std::string out;
    auto side = [&](char letter, const char* word) {
        // Needs more than two characters, so something remains after the prefix is cut; "L_" alone
        // is not treated as a side. The cast matters because std::tolower is undefined for
        // negative char values.
        if (bone.size() > 2 && std::tolower(static_cast<unsigned char>(bone[0])) == letter &&
            (bone[1] == '_' || bone[1] == ' ')) {
            out = word;
            bone.remove_prefix(2);
        }
    };
    // The right side is tried only if the left did not match. Otherwise "L_R_X" would lose both
    // prefixes and the second word would overwrite the first.
    side('l', "left ");
    if (out.empty())
        side('r', "right ");
    // Appends to the side word, if there is one, what is left of the name.
    for (const char ch : bone)
        out += ch == '_' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

// For a command whose text depends on the scene, call this before the command runs, since running
// it may change the flag or selection that the text is read from.
std::string stepName(const Scene& scene, const Command& command) {
    return std::visit(NameOf{scene}, command);
}

}  // namespace kinemor
