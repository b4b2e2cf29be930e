#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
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

// An action file that could not be loaded: the loader's message and the file (its path, or the
// catalog's name when the entry names no file).
struct ActionLoadFailure {
    int index = -1;
    std::string file;
    std::string message;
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
    // two figures of one Action never share (and advance twice) one object. An index that
    // failed is not read again until ForgetFailures.
    KeyframeAnimation* Acquire(int index, const Skeleton* skeleton, const ActionSource& source,
                               const KeyframeAnimation* exclude = nullptr);
    // Empties every animation the resolved tree did not take; the objects stay for reuse.
    void EndResolve();

    // The failures recorded since ForgetFailures that TakeNewFailures has not handed out.
    std::vector<ActionLoadFailure> TakeNewFailures();
    void ForgetFailures() {
        failures_.clear();
        reported_ = 0;
    }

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
    // The loader's message on failure ("Load failed" when it gave none), recorded once.
    bool load(KeyframeAnimation& animation, int index, const ActionSource& source);
    bool failed(int index) const;
    void recordFailure(int index, const ActionSource& source, std::string message);

    std::vector<Cached> inUse_;
    std::vector<Cached> pool_;
    int loads_ = 0;
    std::vector<ActionLoadFailure> failures_;
    std::size_t reported_ = 0;
};

}  // namespace kinemor
