#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/PoseList.h"
#include "core/Quaternion.h"
#include "core/SharedPoseList.h"
#include "skeleton/PoseLibrary.h"
#include "skeleton/Skeleton.h"

namespace kinemor {

enum class AnimationMode : std::int32_t { Static = 0, Keyframed = 1, PerFrame = 2 };

// The names an animation carries: file names and pose names (keyframed), or the skill name and
// the file of its compressed data (per-frame). Indexed like a NameTable, with one difference:
// file paths are kept whole. A NameTable stores any text over 126 characters as "too long",
// which would make the next save write a file called "too long"; paths on this platform are
// often longer. Pose and skill names keep the 126-character rule.
class AnimationNames {
  public:
    static constexpr int kMaxNameLength = 126;
    static constexpr int kHistoryLimit = 32767;

    void clear() {
        entries_.clear();
        dropped_ = 0;
    }
    // A pose or skill name: longer than 126 characters it is stored as "too long".
    int add(std::string_view text);
    // A file path, stored whole.
    int addPath(std::string_view path);
    // The stored text, or none.
    std::optional<std::string_view> entry(int index) const;
    // entry(index), or "unknown".
    std::string_view name(int index) const;
    int count() const { return dropped_ + static_cast<int>(entries_.size()); }

    friend bool operator==(const AnimationNames&, const AnimationNames&) = default;

  private:
    int push(std::string text);
    std::vector<std::string> entries_;
    // Oldest entries given up to the history limit; indexes keep counting past them.
    int dropped_ = 0;
};

// What an animation holds apart from its playback cursor and its pending edit: the mode,
// lengths, poses, names, skill part lists, the skeleton it is bound to and the saved flag. A copy
// is a snapshot an undo step can put back; the poses are shared with the animation, not copied.
struct AnimationContent {
    AnimationMode mode = AnimationMode::Static;
    std::int32_t totalFrames = 0;
    std::int32_t forwardFrames = 0;
    const Skeleton* skeleton = nullptr;
    bool saved = true;
    bool restApplied = false;
    SharedPoseList poses;
    AnimationNames names;
    std::vector<std::int32_t> translatedParts;
    std::vector<std::int32_t> rotatedParts;
    std::uint32_t editedChannels = 0;
};

// What a character plays and edits: a single static pose, a keyframe animation played once or
// forward and back, or a per-frame animation with one pose for every frame. Time is counted in
// whole frames from 0.
//
// Keyframed invariants: keys in strictly increasing time order, key 0 at frame 0, the last key at
// forwardFrames - 1, at least 2 keys. Per-frame: poses().size() is the number of frames.
// totalFrames is forwardFrames (one-way) or twice it (forward and back).
class KeyframeAnimation {
  public:
    // Skills record at most this many translated or rotated channels.
    static constexpr int kMaxParts = 100;
    static constexpr int kMaxRecordedParts = 99;
    // The longest animation in frames played one way. Converting keys to one pose per frame
    // writes a forward-and-back animation out in full (2 x forwardFrames - 1 frames), so the
    // keyframe edits and keyframe files keep forwardFrames within longestForwardRun().
    static constexpr int kLongestAnimation = 99999;
    static constexpr int longestForwardRun(bool oneWay) {
        return oneWay ? kLongestAnimation : (kLongestAnimation + 1) / 2;
    }

    KeyframeAnimation();

    // --- content -------------------------------------------------------------------------
    // Static mode with n unset pose slots; lengths, counts, time and names cleared; saved true.
    void reset(int n);
    // Puts a pose (all of it, or only the channels a subset mask marks '1') into slot 0; a
    // non-static animation first becomes static with the skeleton's rest pose. saved unchanged.
    void setStaticPose(const Pose* pose, std::optional<std::string_view> mask);
    // The pose the user is working on. In static mode this marks the animation saved.
    void currentPose(Pose& into);
    // Same pose without touching saved (for exports).
    bool peekCurrentPose(Pose& into) const;
    // Keyframed content from library poses a and b; b = -1 makes a forward-and-back animation.
    void newAnimation(const PoseLibrary& library, int a, int b, int frames);
    bool hasFileName() const;
    // The newest file name of a keyframed animation, or none.
    std::optional<std::string_view> currentFileName() const;

    // A copy of the content (poses, names, lengths, part lists, skeleton, saved flag).
    AnimationContent content() const;
    // Puts content back without touching playback or the pending edit: the animation goes on
    // from the time it has reached (the next tick wraps it when the content is shorter), and an
    // edit that was pending when the snapshot was taken does not come back.
    void restoreContent(const AnimationContent& content);

    // --- playback ------------------------------------------------------------------------
    // Moves time by step frames; true when a cycle ended. other keeps two characters in step.
    bool advance(const KeyframeAnimation* other, int step);
    // Advances, then writes the pose of the current frame into out.
    bool evaluate(Pose& out, const KeyframeAnimation* other, int step);
    void restart();
    float blendWeight() const;
    int nextKeyTime(bool restartList);
    int minimumLength() const;
    // Keyframed content that keeps the keyframed invariants within longestForwardRun(): what a
    // conversion to one pose per frame accepts.
    bool keysWithinLimits() const;
    // One float of the given frame (per-frame) or of slot 0 (other modes); null when none.
    float* component(int kind, int index, int frame);
    const float* component(int kind, int index, int frame) const;

    // --- pending edit --------------------------------------------------------------------
    void setEdit(int channel, const Quaternion& delta, int frame, int rampIn, int rampOut);
    // Makes the pending edit permanent; true when nothing changed.
    bool commitEdit();
    // The slots commitEdit() would write, first..last (none when last < first), and a slot as it
    // would leave it: what the edit changes, told without touching the poses.
    std::pair<int, int> editRange() const;
    Pose committedPose(int slot) const;
    // Drops the pending edit without applying it.
    void clearEdit() { editChannel_ = kNoChannel; }

    // --- keyframe editing ----------------------------------------------------------------
    void addKeyframe(int frame, const Pose* pose, std::optional<std::string_view> mask);
    void moveKeyframe(int from, int to);
    void scaleTime(int newLength);

    // --- fields --------------------------------------------------------------------------
    AnimationMode mode() const { return mode_; }
    void setMode(AnimationMode mode) { mode_ = mode; }
    int totalFrames() const { return totalFrames_; }
    void setTotalFrames(int frames) { totalFrames_ = frames; }
    int forwardFrames() const { return forwardFrames_; }
    void setForwardFrames(int frames) { forwardFrames_ = frames; }
    bool isOneWay() const { return forwardFrames_ == totalFrames_; }

    const Skeleton* skeleton() const { return skeleton_; }
    void setSkeleton(const Skeleton* skeleton) { skeleton_ = skeleton; }
    bool saved() const { return saved_; }
    void setSaved(bool saved) { saved_ = saved; }
    bool restApplied() const { return restApplied_; }
    void setRestApplied(bool applied) { restApplied_ = applied; }

    int time() const { return time_; }
    void setTime(int time) { time_ = time; }
    bool forward() const { return forward_; }
    int key() const { return key_; }
    int selectedKey() const { return selectedKey_; }
    int keyCursor() const { return keyCursor_; }

    // The poses to change: copied first while an undo copy still holds them, so reading goes
    // through the const overload (std::as_const on a non-const animation).
    PoseList& poses() { return poses_.edit(); }
    const PoseList& poses() const { return *poses_; }
    // The names to change; each such access gives them a new revision.
    AnimationNames& names();
    const AnimationNames& names() const { return names_; }
    // Equal revisions, of this animation or another, hold the same names: a caller that kept a
    // copy of the names under a revision can tell they are unchanged without comparing them.
    std::uint64_t namesRevision() const { return namesRevision_; }

    int editChannel() const { return editChannel_; }
    const Quaternion& editDelta() const { return editDelta_; }
    int editFrame() const { return editFrame_; }
    int rampIn() const { return rampIn_; }
    int rampOut() const { return rampOut_; }

    // Channels whose values the skill data holds: translations (0 root, 1 pelvis) and joint
    // rotations. At most 99 of each are recorded; further additions are refused.
    int translatedCount() const { return translatedCount_; }
    int rotatedCount() const { return rotatedCount_; }
    std::span<const std::int32_t> translatedParts() const {
        return {translatedParts_.data(), static_cast<std::size_t>(translatedCount_)};
    }
    std::span<const std::int32_t> rotatedParts() const {
        return {rotatedParts_.data(), static_cast<std::size_t>(rotatedCount_)};
    }
    void clearParts();
    bool addTranslatedPart(int channel);
    bool addRotatedPart(int joint);
    // Replaces a list; false (and the first 99 kept) when it holds more than 99 entries.
    bool setTranslatedParts(std::span<const int> channels);
    bool setRotatedParts(std::span<const int> joints);
    // True when a per-frame commit changed a channel the part lists do not hold: rewriting the
    // skill's data over its own part lists would drop that edit.
    bool editedOutsideParts() const;

  private:
    const Pose* keyAt(int i) const { return poses_->get(i); }
    int keyTime(int i) const;
    // Index of the key at that frame, 0 when no key has it.
    int keyWithTime(int frame) const;
    void applyMasked(Pose& target, const Pose& source, std::string_view mask) const;
    // Applies the pending edit to slot `slot`'s pose; true when that changed nothing.
    bool applyEditTo(Pose& pose, int slot) const;

    AnimationMode mode_ = AnimationMode::Static;
    std::int32_t totalFrames_ = 0;
    std::int32_t forwardFrames_ = 0;
    const Skeleton* skeleton_ = nullptr;
    bool saved_ = true;
    bool restApplied_ = false;
    std::int32_t time_ = 0;
    bool forward_ = true;
    std::int32_t key_ = 0;
    std::int32_t selectedKey_ = 0;
    SharedPoseList poses_;
    std::int32_t editChannel_ = kNoChannel;
    Quaternion editDelta_;
    std::int32_t editFrame_ = 0;
    std::int32_t rampIn_ = 0;
    std::int32_t rampOut_ = 0;
    AnimationNames names_;
    std::uint64_t namesRevision_ = 0;
    std::int32_t translatedCount_ = 0;
    std::int32_t rotatedCount_ = 0;
    std::array<std::int32_t, kMaxParts> translatedParts_{};
    std::array<std::int32_t, kMaxParts> rotatedParts_{};
    std::int32_t keyCursor_ = 1;
    // Channels (bit channel + 2) that per-frame commits changed since the content was replaced.
    std::uint32_t editedChannels_ = 0;
};

}  // namespace kinemor
