#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kinemor {

// Icon of a message box.
enum class PromptIcon { None, Information, Warning, Error, Question };

// An open or save file dialog: its title, the filter list ("Text (*.txt)", one filter per line,
// the first one selected), the extension added to a typed name without one, and the file name
// or folder the dialog starts from.
struct FileRequest {
    std::string title;
    std::string filters;
    std::string defaultExtension;
    std::filesystem::path initialPath;
};

// Names in the requests below are the bytes the model keeps (8-bit, shown as Latin-1). Lists are
// shown in the order given: the request builders (commands/DialogRequests.h) sort the lists
// that the user sees sorted. An index that opens a list is limited to it; -1 opens it without a
// selection.

// Called when the user accepts a new joint subset inside a dialog: the subset joins the pose
// library at once, whatever the dialog ends with. The mask is 32 characters (SubsetMask).
using AddSubsetHook = std::function<void(const std::string& name, const std::string& mask)>;

// "Access Pose Library". In apply mode the user picks a pose and the subset to apply it to;
// otherwise (storing mode) picks or adds the name a pose is stored under.
struct SelectPoseRequest {
    bool applyMode = false;
    int bodyType = 0;
    std::vector<std::string> poseNames;
    std::vector<std::string> subsetNames;
    int poseIndex = 0;
    int subsetIndex = 0;
    // The entries of "Select joints required for subset" for the body type.
    std::vector<std::string> jointNames;
    AddSubsetHook addSubset;
};

// The chosen texts and their places in the lists (new names included). The subset is empty
// outside apply mode.
struct SelectPoseResult {
    std::string poseName;
    int poseIndex = 0;
    std::string subsetName;
    int subsetIndex = -1;

    friend bool operator==(const SelectPoseResult&, const SelectPoseResult&) = default;
};

// "Select joints required for subset".
struct SelectSubsetRequest {
    int bodyType = 0;
    std::vector<std::string> jointNames;
};

// A subset name as typed and its mask; the mask is empty when no joint was selected.
struct SubsetDefinition {
    std::string name;
    std::string mask;

    friend bool operator==(const SubsetDefinition&, const SubsetDefinition&) = default;
};

// "Add Key Frame": a time in minimum..maximum and, when the box is ticked, the listed pose and
// the subset it applies to.
struct AddKeyFrameRequest {
    int minimum = 1;
    int maximum = 1;
    int bodyType = 0;
    std::vector<std::string> poseNames;
    std::vector<std::string> subsetNames;
    std::vector<std::string> jointNames;
    AddSubsetHook addSubset;
};

struct AddKeyFrameResult {
    int time = 0;
    bool useListedPose = false;
    std::string poseName;
    std::string subsetName;

    friend bool operator==(const AddKeyFrameResult&, const AddKeyFrameResult&) = default;
};

// "New Key Frame": a length and the starting pose, and the finish pose unless singlePose.
struct NewKeyFrameRequest {
    bool singlePose = false;
    std::vector<std::string> poseNames;
};

struct NewKeyFrameResult {
    int length = 30;
    std::string startPose;
    std::string finishPose;

    friend bool operator==(const NewKeyFrameResult&, const NewKeyFrameResult&) = default;
};

// "Add Mesh": a mesh and a texture of the catalog.
struct ChangePropRequest {
    std::vector<std::string> meshNames;
    std::vector<std::string> textureNames;
    int meshIndex = 0;
    int textureIndex = 0;
};

struct ChangePropResult {
    std::string meshName;
    int meshIndex = -1;
    std::string textureName;
    int textureIndex = -1;

    friend bool operator==(const ChangePropResult&, const ChangePropResult&) = default;
};

// "Input value": a whole number in minimum..maximum under the given window title.
struct IntValueRequest {
    std::string title;
    int minimum = 0;
    int maximum = 0;
};

// "Select required skill": the skills of a container, in their stored order.
struct SelectSkillRequest {
    std::vector<std::string> skillNames;
};

// Every message box, question, file dialog and dialog the model's commands need, as plain
// functions with results. The editor answers with real windows; tests answer from a script.
// Every text and caption arrives exactly as the user is to see it. A dialog function returns
// none when the user cancels.
class Prompts {
  public:
    virtual ~Prompts() = default;

    // A modal message with an OK button.
    virtual void message(std::string_view text, std::string_view caption, PromptIcon icon) = 0;
    // A modal question with Yes and No buttons; true for Yes.
    virtual bool askYesNo(std::string_view text, std::string_view caption) = 0;
    // The chosen file, or none on Cancel.
    virtual std::optional<std::filesystem::path> openFile(const FileRequest& request) = 0;
    virtual std::optional<std::filesystem::path> saveFile(const FileRequest& request) = 0;
    // A colour 0x00BBGGRR starting from initial, or none on Cancel.
    virtual std::optional<std::uint32_t> chooseColour(std::uint32_t initial) = 0;

    // The About box.
    virtual void about() = 0;
    // "Access Pose Library"; none also when OK is pressed with no pose to choose.
    virtual std::optional<SelectPoseResult> selectPose(const SelectPoseRequest& request) = 0;
    // "Select joints required for subset".
    virtual std::optional<SubsetDefinition> selectSubset(const SelectSubsetRequest& request) = 0;
    // "Input name": the typed text, possibly empty.
    virtual std::optional<std::string> inputName() = 0;
    virtual std::optional<AddKeyFrameResult> addKeyFrame(const AddKeyFrameRequest& request) = 0;
    virtual std::optional<NewKeyFrameResult> newKeyFrame(const NewKeyFrameRequest& request) = 0;
    // "Add Mesh".
    virtual std::optional<ChangePropResult> changeProp(const ChangePropRequest& request) = 0;
    virtual std::optional<int> inputValue(const IntValueRequest& request) = 0;
    // The index of the chosen skill; none also when OK is pressed with nothing selected.
    virtual std::optional<int> selectSkill(const SelectSkillRequest& request) = 0;
};

}  // namespace kinemor
