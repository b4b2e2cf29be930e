// "&Static": the pose library and the figure's static pose.
#include "commands/DialogRequests.h"
#include "commands/MenuCommands.h"
#include "commands/MenuSupport.h"
#include "scene/Scene.h"

namespace kinemor {

using namespace menu;

CommandResult runMenu(Scene& scene, Prompts& prompts, const NewPoseLibraryCommand&) {
    CommandResult r;
    prepare(scene);
    // This kind asks about the library alone; unsaved animation work is no reason to stop, since
    // the command does not replace it.
    if (!confirm(scene, prompts, kConfirmLibrary))
        return r;
    scene.poseLibrary.resetToDefaults(scene.skeletons[0], scene.skeletons[1]);
    r.rebuildPanel = true;
    return r;
}

CommandResult runMenu(Scene& scene, Prompts& prompts, const LoadPoseLibraryCommand&) {
    CommandResult r;
    prepare(scene);
    const auto path = prompts.openFile(libraryFiles());
    if (!path || !confirm(scene, prompts, kConfirmLibrary))
        return r;
    // A file that cannot be read leaves the library as it was: the reader has already dropped
    // its poses, and the user's unsaved ones would otherwise be lost.
    PoseLibrary kept = scene.poseLibrary;
    if (const Message message = scene.poseLibrary.load(*path)) {
        scene.poseLibrary = std::move(kept);
        report(prompts, r, *message, kLibraryLoadFailed);
    }
    r.rebuildPanel = true;
    return r;
}

CommandResult runMenu(Scene& scene, Prompts& prompts, const SavePoseLibraryCommand& c) {
    CommandResult r;
    prepare(scene);
    // The result can be ignored because saveLibrary shows its own failure message and nothing here
    // depends on success.
    saveLibrary(scene, prompts, c.ask);
    r.rebuildPanel = true;
    return r;
}

CommandResult runMenu(Scene& scene, Prompts& prompts, const SelectPoseCommand&) {
    CommandResult r;
    prepare(scene);
    const int type = bodyType(scene);
    PoseLibrary& library = scene.poseLibrary;
    const auto chosen =
        askSelectPose(prompts, library, scene.skeletons[static_cast<std::size_t>(type)], true, type,
                      scene.rememberedSelections);
    if (!chosen)
        return r;
    const int index = library.findPose(chosen->poseName, type);
    // A name without a pose ends the command before the user is asked to save anything.
    if (index < 0 || !confirm(scene, prompts, kConfirmAnimation))
        return r;
    std::optional<std::string> mask;
    const int subset = library.findSubset(chosen->subsetName, type);
    if (subset >= 0) {
        // The mask is the entry right after the one found, so a match at 4 reads entry 5. Without
        // a match the pose is set with no mask.
        if (const auto text = library.subsets().entry(subset + 1))
            mask = std::string(*text);
    }
    // The prompt may have stored a pose, which can move the library's poses.
    const int stored = library.findPose(chosen->poseName, type);
    if (stored < 0)
        return r;
    // A copy, so the figure is not given a pointer into the library's own storage.
    const Pose pose = *library.pose(stored);
    figure(scene).animation.setStaticPose(
        &pose, mask ? std::optional<std::string_view>(*mask) : std::nullopt);
    keyTimesChanged(scene, r);
    r.rebuildPanel = true;
    return r;
}

CommandResult runMenu(Scene& scene, Prompts& prompts, const SavePoseToLibraryCommand&) {
    CommandResult r;
    prepare(scene);
    savePoseToLibrary(scene, prompts);
    r.rebuildPanel = true;
    return r;
}

}  // namespace kinemor
