/*
 * Lends loaded animations to the Action nodes of a sequence and recycles the objects from one
 * resolve to the next. BeginResolve moves the in-use list into the pool, Acquire takes entries
 * back out by catalog index or loads them, and EndResolve empties what stayed behind. The objects
 * sit behind unique_ptr, so moving entries between the two vectors leaves the pointers already
 * handed out unchanged.
 */
#include "sequencer/ActionAnimationCache.h"

#include <iterator>
#include <optional>
#include <utility>

#include "animation/AnimationFile.h"

namespace kinemor {

void ActionAnimationCache::BeginResolve() {
    // One by one to the front: the last animation in use ends up first in the pool.
    for (Cached& cached : inUse_)
        pool_.insert(pool_.begin(), std::move(cached));
    inUse_.clear();
}

KeyframeAnimation* ActionAnimationCache::Acquire(int index, const Skeleton* skeleton,
                                                 const ActionSource& source,
                                                 const KeyframeAnimation* exclude) {
    for (Cached& cached : inUse_) {
        // Nodes with the same index share one object; passing over the excluded one is what gives
        // the second figure a copy of its own.
        if (cached.index == index && cached.animation.get() != exclude) {
            cached.animation->setSkeleton(skeleton);
            return cached.animation.get();
        }
    }
    for (auto it = pool_.begin(); it != pool_.end(); ++it) {
        // An emptied object still carries its old index, so the pose count decides whether it
        // really holds the animation.
        if (it->index == index && it->animation->poses().size() > 0) {
            it->animation->setSkeleton(skeleton);
            inUse_.push_back(std::move(*it));
            pool_.erase(it);
            return inUse_.back().animation.get();
        }
    }

    Cached fresh;
    // Nothing cached fits: an emptied object is refilled before a new one is created.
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
    if (!entry || !path)
        return false;
    ++loads_;
    const std::optional<AnimationFileKind> kind = entry->kind();
    if (!kind)
        return false;
    // The reader's result tests true when it failed, hence the negation.
    return !readAnimationFile(animation, source.library, *path, *kind, entry->source);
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
