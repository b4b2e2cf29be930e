#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gamedata/MeshCatalog.h"
#include "platform/DialogRules.h"
#include "platform/Prompts.h"
#include "skeleton/PoseLibrary.h"
#include "skeleton/Skeleton.h"

// The editor's dialogs filled from the model: the lists they show, where they open, and what the
// remembered selections keep of the choice. Commands call the ask* functions; each returns none
// when the user cancels.
namespace kinemor {

// Poses and subsets of a body type in the sorted order of the dialogs' lists.
std::vector<std::string> sortedPoseNames(const PoseLibrary& library, int bodyType);
std::vector<std::string> sortedSubsetNames(const PoseLibrary& library, int bodyType);
// The joint list of "Select joints required for subset" for a skeleton.
std::vector<std::string> jointList(const Skeleton& skeleton);
// Adds a subset the user accepted to the library.
AddSubsetHook addSubsetTo(PoseLibrary& library);

// "Access Pose Library" for the body type (0 adult, 1 child) with its skeleton, opened at the
// remembered indexes; OK stores the chosen ones back.
std::optional<SelectPoseResult> askSelectPose(Prompts& prompts, PoseLibrary& library,
                                              const Skeleton& skeleton, bool applyMode,
                                              int bodyType,
                                              dialog::RememberedSelections& remembered);

// "Add Key Frame" offering the times 1..maximum.
std::optional<AddKeyFrameResult> askAddKeyFrame(Prompts& prompts, PoseLibrary& library,
                                                const Skeleton& skeleton, int bodyType,
                                                int maximum);

// "New Key Frame"; singlePose for a forward-and-back animation (no finish pose).
std::optional<NewKeyFrameResult> askNewKeyFrame(Prompts& prompts, const PoseLibrary& library,
                                                int bodyType, bool singlePose);

// The lists of "Add Mesh": mode 0 left hand, 1 right hand (hands of the character type that
// pass the side test), 3 a prop (the catalog's props group).
ChangePropRequest changePropLists(MeshCatalog& catalog, int characterType, int mode);
// "Add Mesh" opened at the remembered indexes; OK stores the chosen ones back.
std::optional<ChangePropResult> askChangeProp(Prompts& prompts, MeshCatalog& catalog,
                                              int characterType, int mode,
                                              dialog::RememberedSelections& remembered);

}  // namespace kinemor
