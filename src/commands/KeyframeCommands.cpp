// "&KeyFrame": keyframe files, new animations and key editing.
#include <vector>

#include "animation/KeyframeFile.h"
#include "animation/SkillConversion.h"
#include "commands/DialogRequests.h"
#include "commands/MenuCommands.h"
#include "commands/MenuSupport.h"
#include "scene/Scene.h"

namespace kinemor {

using namespace menu;

namespace {

// Upper limit for the length of a new animation and for scaling an existing one.
constexpr int kLongestAnimation = dialog::kMaximumLength;

// Converting, adding, moving and scaling all stop here in any other mode, before the user is asked
// anything.
bool keyframed(Scene& scene) {
    return figure(scene).animation.mode() == AnimationMode::Keyframed;
}

// The mask of a library subset of the body type, or none.
std::optional<std::string> subsetMask(const PoseLibrary& library, std::string_view name, int type) {
    // A negative index means that the body type has no subset of this name.
    const int subset = library.findSubset(name, type);
    if (subset < 0)
        return std::nullopt;
    // The mask is stored in the entry right after the subset's name: a name found at 4 has its
    // mask at 5. It is copied out, so the caller does not depend on the library's storage.
    const auto text = library.subsets().entry(subset + 1);
    return text ? std::optional<std::string>(std::string(*text)) : std::nullopt;
}

// The view points into the string passed in, so that string has to outlive it. Callers keep it in
// a local variable.
std::optional<std::string_view> view(const std::optional<std::string>& text) {
    return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

}  // namespace

CommandResult runMenu(Scene& scene, Prompts& prompts, const LoadKeyframesCommand&) {
    CommandResult r;
    prepare(scene);
    const auto path = prompts.openFile(keyframeFiles());
    // The file is chosen first, so cancelling that dialog never brings up the question about
    // unsaved changes.
    if (!path || !confirm(scene, prompts, kConfirmAnimation))
        return r;
    KeyframeAnimation& animation = figure(scene).animation;
    // A file that cannot be read leaves the figure with the animation it had.
    const AnimationContent before = animation.content();
    // The load writes straight into the figure's animation, which is why the content was copied
    // beforehand and is put back on failure. Only a successful load restarts play.
    if (const Message message = KeyframeFile::load(animation, scene.poseLibrary, *path)) {
        animation.restoreContent(before);
        report(prompts, r, *message, kLoadKeyframeCaption);
    } else {
        animation.restart();
    }
    // Done after a failed load as well, since the content has been written back.
    keyTimesChanged(scene, r);
    r.rebuildPanel = true;
    return r;
}

CommandResult runMenu(Scene& scene, Prompts& prompts, const SaveKeyframesCommand& c) {
    CommandResult r;
    prepare(scene);
    saveKeyframes(scene, prompts, c.ask);
    return r;
}

CommandResult runMenu(Scene& scene, Prompts& prompts, const ConvertToCfpCommand&) {
    CommandResult r;
    prepare(scene);
    // The mode is tested before the prompt, so nobody is asked about changes for a conversion that
    // cannot take place.
    if (!keyframed(scene) || !confirm(scene, prompts, kConfirmAnimation))
        return r;
    if (const Message message = convertToPerFrame(figure(scene).animation))
        report(prompts, r, *message, kConvertCaption);
    keyTimesChanged(scene, r);
    r.rebuildPanel = true;
    return r;
}

CommandResult runMenu(Scene& scene, Prompts& prompts, const NewAnimationCommand& c) {
    CommandResult r;
    prepare(scene);
    const int type = bodyType(scene);
    PoseLibrary& library = scene.poseLibrary;
    const auto chosen = askNewKeyFrame(prompts, library, type, c.bounce);
    if (!chosen)
        return r;
    // A bounce has no finish pose, so only its start pose has to exist.
    auto bothFound = [&] {
        return library.findPose(chosen->startPose, type) >= 0 &&
               (c.bounce || library.findPose(chosen->finishPose, type) >= 0);
    };
    // The confirmation is last in the chain: a missing pose or a length out of range ends the
    // command without asking.
    if (!bothFound() || chosen->length < dialog::kMinimumLength ||
        chosen->length > kLongestAnimation || !confirm(scene, prompts, kConfirmAnimation))
        return r;
    // Looked up again: a pose stored by the prompt joins the library.
    if (!bothFound())
        return r;
    // Indexes are taken only now because a pose stored during the prompt may have shifted them.
    // For a bounce, -1 stands for the absent finish pose.
    const int start = library.findPose(chosen->startPose, type);
    const int finish = c.bounce ? -1 : library.findPose(chosen->finishPose, type);
    KeyframeAnimation& animation = figure(scene).animation;
    animation.newAnimation(library, start, finish, chosen->length);
    // The time shown before may lie beyond the end of the new animation.
    scene.animationTime = 0;
    keyTimesChanged(scene, r);
    r.rebuildPanel = true;
    return r;
}

CommandResult runMenu(Scene& scene, Prompts& prompts, const AddKeyframeCommand&) {
    CommandResult r;
    prepare(scene);
    if (!keyframed(scene))
        return r;
    KeyframeAnimation& animation = figure(scene).animation;
    const int type = bodyType(scene);
    PoseLibrary& library = scene.poseLibrary;
    // Times count from 0, so 20 forward frames make 19 the last one. The dialog offers 1 to 19,
    // and the start pose at 0 cannot be replaced here.
    const int last = animation.forwardFrames() - 1;
    const auto chosen = askAddKeyFrame(prompts, library,
                                       scene.skeletons[static_cast<std::size_t>(type)], type, last);
    if (!chosen || chosen->time < 1 || chosen->time > last)
        return r;
    if (chosen->useListedPose) {
        const int index = library.findPose(chosen->poseName, type);
        if (index < 0)
            return r;
        // A subset that is not found gives no mask, and the key is then added without one.
        const auto mask = subsetMask(library, chosen->subsetName, type);
        animation.addKeyframe(chosen->time, library.pose(index), view(mask));
    } else {
        // Interpolating at the last key would overwrite the finish (or turning) pose with a copy
        // of the key before it.
        if (chosen->time == last)
            return r;
        // A null pose makes addKeyframe interpolate the key from its neighbours instead of taking
        // a listed pose.
        animation.addKeyframe(chosen->time, nullptr, std::nullopt);
    }
    keyTimesChanged(scene, r);
    r.rebuildPanel = true;
    return r;
}

CommandResult runMenu(Scene& scene, Prompts& prompts, const MoveKeyframeCommand&) {
    CommandResult r;
    prepare(scene);
    if (!keyframed(scene))
        return r;
    KeyframeAnimation& animation = figure(scene).animation;
    // The key at the time shown (picked from the list or reached by playing), not the key of
    // the last slider drag.
    const int at = scene.animationTime;
    std::vector<int> times;
    // The call with true starts at the first key, those with false go on from there, and a
    // negative time ends the walk.
    for (int t = animation.nextKeyTime(true); t >= 0; t = animation.nextKeyTime(false))
        times.push_back(t);
    std::size_t j = 0;
    while (j < times.size() && times[j] != at)
        ++j;
    // No key sits at the time shown, so there is nothing to move.
    if (j == times.size())
        return r;
    // The key has to stay strictly between its neighbours, which keeps the order and avoids two
    // keys at one time. With keys at 5, 12 and 20, the one at 12 may go to 6 through 19.
    const int lowest = (j == 0 ? 0 : times[j - 1]) + 1;
    // The last key of forward-and-back play sets the length: it goes no further than a
    // conversion to one pose per frame accepts.
    int highest = KeyframeAnimation::longestForwardRun(false) - 1;
    // The last listed key of a one-way animation must stay before the finish pose: with 30 forward
    // frames the finish is at 29, so 28 is the highest time.
    if (j + 1 < times.size())
        highest = times[j + 1] - 1;
    else if (animation.isOneWay())
        highest = animation.forwardFrames() - 2;
    const auto value = prompts.inputValue({std::string(kMoveKeyTitle), lowest, highest});
    if (!value || *value < lowest || *value > highest)
        return r;
    animation.moveKeyframe(at, *value);
    // The shown time follows the key, so that a second move finds it again.
    scene.animationTime = *value;
    keyTimesChanged(scene, r);
    r.rebuildPanel = true;
    return r;
}

CommandResult runMenu(Scene& scene, Prompts& prompts, const ScaleAnimationCommand&) {
    CommandResult r;
    prepare(scene);
    if (!keyframed(scene))
        return r;
    KeyframeAnimation& animation = figure(scene).animation;
    const int lowest = animation.minimumLength();
    const auto value = prompts.inputValue({std::string(kScaleTitle), lowest, kLongestAnimation});
    // A length outside the range is refused, not clamped. The lower limit comes from the animation
    // itself.
    if (!value || *value < lowest || *value > kLongestAnimation)
        return r;
    animation.scaleTime(*value);
    // Scaling moves the keys, so the old time no longer marks the same pose; the display goes back
    // to the start.
    scene.animationTime = 0;
    keyTimesChanged(scene, r);
    r.rebuildPanel = true;
    return r;
}

}  // namespace kinemor
