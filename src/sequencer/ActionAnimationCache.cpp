/*
 * Lends keyframe animations to Action nodes and reuses loaded ones from one resolve to the next. A
 * resolve has a fixed order: BeginResolve moves the lent objects to the pool, Acquire takes them
 * back or loads a file, and EndResolve empties what was not taken. Load failures gather in a list
 * that Acquire consults before reading a file and that TakeNewFailures hands out in portions.
 */
#include "sequencer/ActionAnimationCache.h"

#include <iterator>
#include <optional>
#include <utility>

#include "animation/AnimationFile.h"
#include "animation/KeyframeFile.h"

namespace kinemor {

void ActionAnimationCache::BeginResolve() {
    // One by one to the front: the last animation in use ends up first in the pool.
    for (Cached& cached : inUse_)
        pool_.insert(pool_.begin(), std::move(cached));
    // The moved-from entries still carry their index but a null pointer, so they must be gone
    // before Acquire searches this list.
    inUse_.clear();
}

KeyframeAnimation* ActionAnimationCache::Acquire(int index, const Skeleton* skeleton,
                                                 const ActionSource& source,
                                                 const KeyframeAnimation* exclude) {
    // Several nodes may be given the same object: one node of the tree plays at a time, and
    // Sequencer::Start restarts the animation on entry.
    for (Cached& cached : inUse_) {
        if (cached.index == index && cached.animation.get() != exclude) {
            cached.animation->setSkeleton(skeleton);
            return cached.animation.get();
        }
    }
    // An entry emptied by EndResolve keeps its old index, so the pose count decides whether it
    // still holds the file.
    for (auto it = pool_.begin(); it != pool_.end(); ++it) {
        if (it->index == index && it->animation->poses().size() > 0) {
            it->animation->setSkeleton(skeleton);
            inUse_.push_back(std::move(*it));
            pool_.erase(it);
            return inUse_.back().animation.get();
        }
    }

    // A file that failed in this run fails again: it is neither read nor reported twice.
    if (failed(index))
        return nullptr;

    // Loaded animations still in the pool are passed over here, because a later node of this
    // resolve may ask for them. Only an empty object is refilled, and a new one is made when there
    // is none.
    Cached fresh;
    for (auto it = pool_.begin(); it != pool_.end(); ++it) {
        if (it->animation->poses().size() == 0) {
            fresh = std::move(*it);
            pool_.erase(it);
            break;
        }
    }
    if (!fresh.animation)
        fresh.animation = std::make_unique<KeyframeAnimation>();
    fresh.index = index;
    fresh.animation->setSkeleton(skeleton);
    if (!load(*fresh.animation, index, source)) {
        // A half-loaded object must not pass for a loaded one at the next resolve: empty it,
        // forget its index and keep it for reuse.
        fresh.animation->reset(0);
        fresh.index = -1;
        pool_.push_back(std::move(fresh));
        return nullptr;
    }
    inUse_.push_back(std::move(fresh));
    return inUse_.back().animation.get();
}

bool ActionAnimationCache::load(KeyframeAnimation& animation, int index,
                                const ActionSource& source) {
    const std::optional<CAFData> entry = source.catalog.entry(index);
    const std::optional<std::filesystem::path> path =
        source.catalog.pathOf(source.dataFolder, index);
    if (!entry || !path) {
        recordFailure(index, source, std::string(KeyframeFile::kLoadFailed));
        return false;
    }
    // Counted before the read, so a file that fails to load counts too.
    ++loads_;
    const std::optional<AnimationFileKind> kind = entry->kind();
    Message message =
        kind ? readAnimationFile(animation, source.library, *path, *kind, entry->source)
             : Message(KeyframeFile::kLoadFailed);
    if (message)
        recordFailure(index, source, std::string(*message));
    return !message;
}

bool ActionAnimationCache::failed(int index) const {
    for (const ActionLoadFailure& f : failures_)
        if (f.index == index)
            return true;
    return false;
}

void ActionAnimationCache::recordFailure(int index, const ActionSource& source,
                                         std::string message) {
    if (failed(index))
        return;
    ActionLoadFailure failure;
    failure.index = index;
    // An entry without a path is reported by its catalog name; with neither, the file stays blank.
    if (const auto path = source.catalog.pathOf(source.dataFolder, index))
        failure.file = path->string();
    else if (const auto name = source.catalog.nameOf(index))
        failure.file = std::string(*name);
    failure.message = std::move(message);
    failures_.push_back(std::move(failure));
}

std::vector<ActionLoadFailure> ActionAnimationCache::TakeNewFailures() {
    // The first reported_ failures were handed out earlier: with three recorded and reported_ at
    // 1, the last two are copied and reported_ becomes 3.
    std::vector<ActionLoadFailure> fresh(failures_.begin() + static_cast<std::ptrdiff_t>(reported_),
                                         failures_.end());
    reported_ = failures_.size();
    return fresh;
}

void ActionAnimationCache::EndResolve() {
    for (Cached& cached : pool_)
        cached.animation->reset(0);
}

int ActionAnimationCache::indexOf(const KeyframeAnimation* animation) const {
    for (const auto* list : {&inUse_, &pool_})
        for (const Cached& cached : *list)
            if (cached.animation.get() == animation)
                return cached.animation->poses().size() > 0 ? cached.index : -1;
    return -1;
}

}  // namespace kinemor
