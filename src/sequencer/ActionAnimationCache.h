#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "animation/KeyframeAnimation.h"
#include "gamedata/AnimationCatalog.h"
#include "skeleton/PoseLibrary.h"
#include "skeleton/Skeleton.h"

namespace kinemor {

// Where the animations of catalog entries are loaded from.
struct ActionSource {
    const AnimationCatalog& catalog;
    const std::filesystem::path& dataFolder;
    // Keyframe files take their named poses from it.
    const PoseLibrary& library;
};

// Animations loaded for the Action nodes of a sequence, kept across runs so that running the
// same actions again reloads nothing. Animations in use by the resolved tree are on one list;
// the others wait in a pool, emptied, for reuse. The objects live as long as the cache, so the
// pointers handed out stay valid; a node holding one is re-resolved before it plays again.
class ActionAnimationCache {
  public:
    // Every animation in use becomes a candidate for reuse.
    void BeginResolve();
    // The animation of catalog entry `index` bound to `skeleton`, loading it when no cached
    // copy holds it; none when it cannot be loaded. `exclude` is never returned, so that the
    // two figures of one Action never share (and advance twice) one object.
    KeyframeAnimation* Acquire(int index, const Skeleton* skeleton, const ActionSource& source,
                               const KeyframeAnimation* exclude = nullptr);
    // Empties every animation the resolved tree did not take; the objects stay for reuse.
    void EndResolve();

    int inUseCount() const { return static_cast<int>(inUse_.size()); }
    int poolCount() const { return static_cast<int>(pool_.size()); }
    // How many files were read so far.
    int loadCount() const { return loads_; }
    // The catalog index an animation of this cache was loaded for; -1 when it holds none or is
    // not one of the cache's objects.
    int indexOf(const KeyframeAnimation* animation) const;

  private:
    struct Cached {
        std::unique_ptr<KeyframeAnimation> animation;
        int index = -1;
    };
    bool load(KeyframeAnimation& animation, int index, const ActionSource& source);

    std::vector<Cached> inUse_;
    std::vector<Cached> pool_;
    int loads_ = 0;
};

}  // namespace kinemor
