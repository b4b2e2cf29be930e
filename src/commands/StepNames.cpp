/*
 * Turns a command into the short text that an undo step shows. stepName passes the command variant
 * to std::visit with a NameOf visitor, whose overloads pick a text by the command's type and, for
 * some commands, by one of its fields or by the state of the scene. That state is read at the
 * moment of the call, so the name has to be made before the command runs; the slider text, for
 * one, compares the setting's present flag with the flag the command brings. The bone name
 * clean-up serves joint drags and can also be called by itself.
 */
#include "commands/StepNames.h"

#include <cctype>

#include "scene/Scene.h"

namespace kinemor {

namespace {

// An index outside 0 to kViewSettingCount - 1 yields the plain word "setting", so callers can
// build "Move setting" without checking first. The test must precede the cast, which would turn -1
// into a huge index.
std::string settingName(int setting) {
    if (setting < 0 || setting >= kViewSettingCount)
        return "setting";
    return std::string(kViewSettingNames[static_cast<std::size_t>(setting)]);
}

// Indexed by the command code minus CharacterCode::BodyMesh, so these four texts must keep the
// order of the four codes, and the codes must stay consecutive.
const char* const kPartNames[] = {"Body mesh", "Body texture", "Head mesh", "Head texture"};
// Indexed by the code minus CharacterCode::EditPre, so the middle entry belongs to EditSpread.
const char* const kSpreadNames[] = {"Pre", "Edit", "Post"};

// Needs a matching overload for each alternative of Command, all returning the same type, or
// std::visit does not compile. It keeps only a reference to the scene and so must not outlive it.
class NameOf {
  public:
    explicit NameOf(const Scene& scene) : scene_(scene) {}

    std::string operator()(const LightsCameraCommand& c) const {
        const LightsCameraState& lights = scene_.lights();
        // Slider and colour commands are named after the setting selected in the scene; SelectItem
        // instead names the setting that its own value points to.
        const int selected = lights.selectedSetting;
        switch (c.code) {
            case LightsCode::Rotation:
                return "Turntable";
            case LightsCode::Viewpoint:
                // Value 0 gets the plain text, like a value out of range; 1 is the first to have
                // its preset's text appended.
                if (c.value > 0 && c.value < kViewpointCount)
                    return "Viewpoint " +
                           std::string(kViewpointPresets[static_cast<std::size_t>(c.value)].text);
                return "Viewpoint";
            case LightsCode::SelectItem:
                return "Show " + settingName(c.value);
            case LightsCode::Sliders: {
                // Guards the array access below; with a selection out of range the result falls
                // through to "Move setting".
                const bool known = selected >= 0 && selected < kViewSettingCount;
                // A flag that differs from the scene's means the command switches the flag, and
                // this wins over any slider values changed with it.
                if (known &&
                    lights.settings[static_cast<std::size_t>(selected)].flag != c.working.flag)
                    return selected == kBackgroundSetting ? "Use picture"
                                                          : settingName(selected) + " required";
                return "Move " + settingName(selected);
            }
            case LightsCode::Colour:
                return settingName(selected) + " colour";
            case LightsCode::KeyTimes:
                return "Key times";
            case LightsCode::Reset:
                return "Reset Defaults";
        }
        // Reached when the code matches no case. Without a default label, a compiler can warn
        // about an enumerator left out of the switch.
        return "Lights/Camera";
    }

    std::string operator()(const CharacterCommand& c) const {
        const int code = static_cast<int>(c.code);
        switch (c.code) {
            case CharacterCode::Arrangement:
                return "Arrangement";
            case CharacterCode::ControlledFigure:
                // Any value other than 1 is named as the first figure.
                return c.value == 1 ? "Control Sim2" : "Control Sim1";
            case CharacterCode::CharacterType:
                return "Character type";
            case CharacterCode::BodyMesh:
            case CharacterCode::BodyTexture:
            case CharacterCode::HeadMesh:
            case CharacterCode::HeadTexture:
                // The offset from BodyMesh selects the text: 0 gives "Body mesh", 3 gives "Head
                // texture".
                return kPartNames[code - static_cast<int>(CharacterCode::BodyMesh)];
            case CharacterCode::Joint:
                return "Select joint";
            case CharacterCode::SliderResolution:
                return "Step size";
            case CharacterCode::JointSlider1:
            case CharacterCode::JointSlider2:
            case CharacterCode::JointSlider3:
                // The three sliders share one name, which tells the joint being moved and not the
                // axis.
                return jointDrag();
            case CharacterCode::BackdropPicture:
                return "Add Picture";
            case CharacterCode::AnimationTime:
                return "Animation time";
            case CharacterCode::EditPre:
            case CharacterCode::EditSpread:
            case CharacterCode::EditPost:
                // EditPost lies 2 after EditPre and so gives "Post".
                return kSpreadNames[code - static_cast<int>(CharacterCode::EditPre)];
            case CharacterCode::Filter:
                return "Filter";
            case CharacterCode::BodyShape:
                return "Body shape";
            case CharacterCode::SkinTone:
                return "Skin tone";
            // Codes without a text of their own end here, so a new enumerator gets this general
            // name until it has a case.
            default:
                return "Character";
        }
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
        // Both hands have their own text; every other choice is named as adding props.
        switch (c.choice) {
            case SlotChoice::LeftHand:
                return "Change Left Hand";
            case SlotChoice::RightHand:
                return "Change Right Hand";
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
    // Entries 0 and 1 of the joint list move the figure; the others turn a bone.
    std::string jointDrag() const {
        // The slider command is not consulted: the joint is the one selected on the scene's
        // current figure when the name is made.
        const Character& c = scene_.current();
        if (c.selectedJoint == 0)
            return "Move root";
        if (c.selectedJoint == 1)
            return "Move pelvis";
        // Bones follow the two figure entries in the list, so joint 2 is bone 0 and joint 5 is
        // bone 3.
        const int bone = c.selectedJoint - 2;
        const Skeleton& skeleton = scene_.skeletonOf(c);
        // Catches a negative selection as well as one beyond this figure's skeleton, before
        // boneName is asked for it.
        if (bone < 0 || bone >= skeleton.boneCount())
            return "Turn joint";
        return "Turn " + readableBoneName(skeleton.boneName(bone));
    }

    const Scene& scene_;
};

}  // namespace

// Replaces a side prefix by a word, then lowercases the rest and turns underscores into spaces.
// "R_UPPER_ARM" loses "R_", gains "right " and ends as "right upper arm"; a name without a prefix
// only goes through the second part, and an empty one stays empty.
std::string readableBoneName(std::string_view bone) {
    std::string out;
    // On a match this changes both captured variables: the word goes into the result and the two
    // prefix characters leave the view, so the loop below sees only the remainder.
    auto side = [&](char letter, const char* word) {
        // More than two characters are required so that something is left after the prefix; "l_"
        // alone is no side and becomes "l ". The cast to unsigned char matters because
        // std::tolower is undefined for negative values other than EOF.
        if (bone.size() > 2 && std::tolower(static_cast<unsigned char>(bone[0])) == letter &&
            (bone[1] == '_' || bone[1] == ' ')) {
            out = word;
            bone.remove_prefix(2);
        }
    };
    // The right side is tried only if the left did not match. Otherwise "l_r_x" would have its
    // word overwritten and lose a second prefix; as it is, it becomes "left r x".
    side('l', "left ");
    if (out.empty())
        side('r', "right ");
    for (const char ch : bone)
        out += ch == '_' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

std::string stepName(const Scene& scene, const Command& command) {
    // The temporary visitor lives until the end of this expression, and the returned string owns
    // its text, so nothing refers to the scene afterwards.
    return std::visit(NameOf{scene}, command);
}

}  // namespace kinemor
