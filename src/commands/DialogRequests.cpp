/*
 * Builds the request for each pose, key frame and prop dialog, hands it to the prompts and returns
 * the answer. Lists are gathered by asking the library or catalog for item 0, 1, 2 and so on until
 * it returns nothing, then sorted, so a position in a list is not an index into the library or
 * catalog. The two dialogs that take remembered selections open their block first, read the
 * starting positions against the finished lists, and store positions back only when a result
 * comes.
 */
#include "commands/DialogRequests.h"

#include <utility>

namespace kinemor {

namespace {

constexpr int kHandsCategory = 2;
constexpr int kPropGroup = 4;
constexpr int kPropCategory = 0;
constexpr int kPropMode = 3;

// The catalog marks the end of some ranges with this name.
constexpr std::string_view kUnknown = "unknown";

// Mode 3 reads group 4, category 0 and ignores the character type; other modes read the hands
// category of the character's own group. Character type 1 with mode 0 therefore asks for group 1,
// category 2.
std::vector<std::string> catalogNames(MeshCatalog& catalog, int characterType, int mode,
                                      bool isMesh) {
    const bool prop = mode == kPropMode;
    const int group = prop ? kPropGroup : characterType;
    const int category = prop ? kPropCategory : kHandsCategory;
    std::vector<std::string> names;
    // The counter is the catalog position, so it also advances past names the side test rejects.
    for (int n = 0;; ++n) {
        const auto name = catalog.nthName(n, group, isMesh, category);
        if (!name)
            break;
        // An end mark stops the loop just as a missing name does and is not listed itself. Mesh
        // names match it in any letter case, texture names only in the exact spelling.
        if (isMesh ? dialog::equalIgnoringCase(*name, kUnknown) : *name == kUnknown)
            break;
        if (prop || MeshCatalog::handSideMatches(*name, mode, isMesh))
            names.emplace_back(*name);
    }
    dialog::sortNames(names);
    return names;
}

}  // namespace

// Asks for the k-th pose of this body type until none is left; a type without poses gives an empty
// list.
std::vector<std::string> sortedPoseNames(const PoseLibrary& library, int bodyType) {
    std::vector<std::string> names;
    for (int k = 0;; ++k) {
        const auto name = library.poseNameFor(k, bodyType);
        if (!name)
            break;
        names.emplace_back(*name);
    }
    dialog::sortNames(names);
    return names;
}

std::vector<std::string> sortedSubsetNames(const PoseLibrary& library, int bodyType) {
    std::vector<std::string> names;
    for (int k = 0;; ++k) {
        const auto name = library.subsetNameFor(k, bodyType);
        if (!name)
            break;
        names.emplace_back(*name);
    }
    dialog::sortNames(names);
    return names;
}

// Bone names are passed on in skeleton index order; dialog::jointEntries turns them into the
// entries shown.
std::vector<std::string> jointList(const Skeleton& skeleton) {
    std::vector<std::string> bones;
    for (int i = 0; i < skeleton.boneCount(); ++i)
        bones.emplace_back(skeleton.boneName(i));
    return dialog::jointEntries(bones);
}

// The hook holds a reference to the library, not a copy, so the library must outlive every request
// that carries it.
AddSubsetHook addSubsetTo(PoseLibrary& library) {
    return [&library](const std::string& name, const std::string& mask) {
        library.addSubset(name, mask);
    };
}

std::optional<SelectPoseResult> askSelectPose(Prompts& prompts, PoseLibrary& library,
                                              const Skeleton& skeleton, bool applyMode,
                                              int bodyType,
                                              dialog::RememberedSelections& remembered) {
    // Adult and child lists differ, so each keeps its own remembered positions. The block has to
    // be chosen before the indexFor and store calls below.
    remembered.open(bodyType == kChild ? dialog::RememberedSelections::kChildPoseBase
                                       : dialog::RememberedSelections::kAdultPoseBase);
    SelectPoseRequest request;
    request.applyMode = applyMode;
    request.bodyType = bodyType;
    request.poseNames = sortedPoseNames(library, bodyType);
    request.subsetNames = sortedSubsetNames(library, bodyType);
    // Number 1 is the pose list and 2 the subset list, in the reads here and in the stores after
    // the dialog.
    request.poseIndex = remembered.indexFor(1, static_cast<int>(request.poseNames.size()));
    request.subsetIndex = remembered.indexFor(2, static_cast<int>(request.subsetNames.size()));
    request.jointNames = jointList(skeleton);
    request.addSubset = addSubsetTo(library);

    auto result = prompts.selectPose(request);
    if (result) {
        remembered.store(1, result->poseIndex);
        // Outside apply mode the subset position is not stored, so the one remembered earlier
        // stays.
        if (applyMode)
            remembered.store(2, result->subsetIndex);
    }
    return result;
}

// Takes no remembered selections, so the request keeps its default positions. The range is only
// offered here; the caller checks the returned time again.
std::optional<AddKeyFrameResult> askAddKeyFrame(Prompts& prompts, PoseLibrary& library,
                                                const Skeleton& skeleton, int bodyType,
                                                int maximum) {
    AddKeyFrameRequest request;
    request.minimum = 1;
    request.maximum = maximum;
    request.bodyType = bodyType;
    request.poseNames = sortedPoseNames(library, bodyType);
    request.subsetNames = sortedSubsetNames(library, bodyType);
    request.jointNames = jointList(skeleton);
    request.addSubset = addSubsetTo(library);
    return prompts.addKeyFrame(request);
}

std::optional<NewKeyFrameResult> askNewKeyFrame(Prompts& prompts, const PoseLibrary& library,
                                                int bodyType, bool singlePose) {
    NewKeyFrameRequest request;
    request.singlePose = singlePose;
    request.poseNames = sortedPoseNames(library, bodyType);
    return prompts.newKeyFrame(request);
}

// Meshes and textures are filtered and sorted separately, so equal positions in the two lists need
// not belong together.
ChangePropRequest changePropLists(MeshCatalog& catalog, int characterType, int mode) {
    ChangePropRequest request;
    request.meshNames = catalogNames(catalog, characterType, mode, true);
    request.textureNames = catalogNames(catalog, characterType, mode, false);
    return request;
}

std::optional<ChangePropResult> askChangeProp(Prompts& prompts, MeshCatalog& catalog,
                                              int characterType, int mode,
                                              dialog::RememberedSelections& remembered) {
    remembered.open(dialog::RememberedSelections::kChangePropBase);
    // The lists come first because their sizes go into the index lookups below.
    ChangePropRequest request = changePropLists(catalog, characterType, mode);
    request.meshIndex = remembered.indexFor(1, static_cast<int>(request.meshNames.size()));
    request.textureIndex = remembered.indexFor(2, static_cast<int>(request.textureNames.size()));
    auto result = prompts.changeProp(request);
    if (result) {
        remembered.store(1, result->meshIndex);
        remembered.store(2, result->textureIndex);
    }
    return result;
}

}  // namespace kinemor
