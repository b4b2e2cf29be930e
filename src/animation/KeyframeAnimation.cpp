/*
 * Stores poses as one static pose, a list of timed keys or one pose per frame, and plays,
 * previews, edits and rescales them. A tick enters at evaluate(), which moves time_ and key_
 * through advance() and then writes a pose with the pending edit laid over a copy; commitEdit() is
 * what puts that edit into the stored poses. key_ is the lower key of the pair being interpolated,
 * so operations that insert or move keys set it again along with selectedKey_. Snapshots share the
 * poses, so writes go through poses_.edit() and plain reads through poses_->, which makes no copy.
 */
#include "animation/KeyframeAnimation.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

namespace kinemor {

namespace {

constexpr std::string_view kTooLong = "too long";
constexpr std::string_view kUnknown = "unknown";

// Weight of the pending edit at frame i when it is centred on frame d with the given ramps;
// none outside the ramps.
std::optional<float> rampWeight(std::int64_t i, std::int64_t d, std::int64_t rampIn,
                                std::int64_t rampOut) {
    if (i == d)
        return 1.0f;
    // The ramp's outer end is exclusive: with d = 10 and rampIn = 4, frame 8 gets 1 - 2/4 = 0.5,
    // frame 7 gets 0.25 and frame 6 gets none. A ramp of zero or less is skipped, which also keeps
    // the division defined.
    if (rampIn > 0 && d - rampIn < i && i < d)
        return 1.0f - static_cast<float>(d - i) / static_cast<float>(rampIn);
    if (rampOut > 0 && d < i && i < d + rampOut)
        return 1.0f - static_cast<float>(i - d) / static_cast<float>(rampOut);
    return std::nullopt;
}

// A position past the end of the mask counts as unmarked, so a short mask leaves the remaining
// channels alone.
bool maskHas(std::string_view mask, std::size_t position) {
    return position < mask.size() && mask[position] == '1';
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// AnimationNames

int AnimationNames::push(std::string text) {
    // Like a NameTable, the history keeps roughly the newest entries while indexes keep counting.
    if (static_cast<int>(entries_.size()) >= kHistoryLimit) {
        entries_.erase(entries_.begin());
        // Counting the dropped entry keeps count() growing by one per push, so indexes handed out
        // earlier still mean the same text.
        ++dropped_;
    }
    entries_.push_back(std::move(text));
    return count() - 1;
}

int AnimationNames::add(std::string_view text) {
    if (static_cast<int>(text.size()) > kMaxNameLength)
        return push(std::string(kTooLong));
    return push(std::string(text));
}

int AnimationNames::addPath(std::string_view path) {
    return push(std::string(path));
}

std::optional<std::string_view> AnimationNames::entry(int index) const {
    // With 5 entries dropped, index 7 is found at position 2, and index 4 gives -1 and so no
    // entry. The returned view points into the stored string, so it must not be kept across a push
    // or clear.
    const std::int64_t i = static_cast<std::int64_t>(index) - dropped_;
    if (i < 0 || i >= static_cast<std::int64_t>(entries_.size()))
        return std::nullopt;
    return std::string_view(entries_[static_cast<std::size_t>(i)]);
}

std::string_view AnimationNames::name(int index) const {
    // Only a missing entry becomes "unknown"; an entry that holds empty text is returned as empty.
    return entry(index).value_or(kUnknown);
}

// ---------------------------------------------------------------------------------------------
// Content

AnimationNames& KeyframeAnimation::names() {
    // Each state of the names gets a number no other state has, in any animation.
    static std::atomic<std::uint64_t> revisions{0};
    // The number is taken before the caller makes its change. A reference kept for a second, later
    // change would alter the names under a revision someone may already have cached, so call
    // names() again for each change.
    namesRevision_ = ++revisions;
    return names_;
}

KeyframeAnimation::KeyframeAnimation() {
    reset(1);
}

void KeyframeAnimation::reset(int n) {
    mode_ = AnimationMode::Static;
    totalFrames_ = forwardFrames_ = 0;
    translatedCount_ = rotatedCount_ = 0;
    time_ = key_ = selectedKey_ = 0;
    keyCursor_ = 1;
    names().clear();
    poses_.renew(n);
    forward_ = true;
    saved_ = true;
    restApplied_ = false;
    // Clearing the channel is enough to drop the edit. The delta, frame and ramps keep their old
    // values, and so does the skeleton binding.
    editChannel_ = kNoChannel;
    editedChannels_ = 0;
}

AnimationContent KeyframeAnimation::content() const {
    AnimationContent c;
    c.mode = mode_;
    c.totalFrames = totalFrames_;
    c.forwardFrames = forwardFrames_;
    c.skeleton = skeleton_;
    c.saved = saved_;
    c.restApplied = restApplied_;
    // Copying the handle shares the poses; a later write through poses_.edit() gives the animation
    // its own copy and leaves the snapshot as it was.
    c.poses = poses_;
    c.names = names_;
    c.translatedParts.assign(translatedParts().begin(), translatedParts().end());
    c.rotatedParts.assign(rotatedParts().begin(), rotatedParts().end());
    c.editedChannels = editedChannels_;
    return c;
}

void KeyframeAnimation::restoreContent(const AnimationContent& c) {
    mode_ = c.mode;
    totalFrames_ = c.totalFrames;
    forwardFrames_ = c.forwardFrames;
    skeleton_ = c.skeleton;
    saved_ = c.saved;
    restApplied_ = c.restApplied;
    poses_ = c.poses;
    names() = c.names;
    clearParts();
    for (const std::int32_t channel : c.translatedParts)
        addTranslatedPart(channel);
    for (const std::int32_t joint : c.rotatedParts)
        addRotatedPart(joint);
    editedChannels_ = c.editedChannels;
    // The cursors index keys: keep them inside the restored keys, at the key the time has
    // reached, so the next tick goes on from there.
    const int lastPair = std::max(poses_->size() - 2, 0);
    // Keys at 0, 10 and 20 with time 15 give key_ = 1, the pair 10..20. At time 10 the comparison
    // is strict, so key_ stays 0 and the pose comes from the end of the pair 0..10, as in
    // advance().
    key_ = 0;
    if (mode_ == AnimationMode::Keyframed) {
        while (key_ < lastPair && keyTime(key_ + 1) < time_)
            ++key_;
    }
    selectedKey_ = std::clamp(selectedKey_, 0, std::max(poses_->size() - 1, 0));
    keyCursor_ = 1;
}

int KeyframeAnimation::keyTime(int i) const {
    // A missing key reads as frame 0, so callers that need to tell it from a real key must check
    // the index themselves.
    const Pose* k = keyAt(i);
    return k ? k->time : 0;
}

// Mask position 1 is the root, 2 the pelvis and 3 + j joint j; position 0 is not read. The time is
// not copied, so a key changed through a mask keeps its frame.
void KeyframeAnimation::applyMasked(Pose& target, const Pose& source, std::string_view mask) const {
    if (maskHas(mask, 1))
        target.root = source.root;
    if (maskHas(mask, 2))
        target.pelvis = source.pelvis;
    for (int j = 0; j < kJointCount; ++j)
        if (maskHas(mask, static_cast<std::size_t>(3 + j)))
            target.joints[static_cast<std::size_t>(j)] = source.joints[static_cast<std::size_t>(j)];
}

void KeyframeAnimation::setStaticPose(const Pose* pose, std::optional<std::string_view> mask) {
    if (mode_ != AnimationMode::Static) {
        reset(1);
        // When a pose follows, the rest pose counts as applied already; otherwise evaluate() would
        // write the rest pose over it on the next tick. Without a pose the flag stays false and
        // evaluate() fills the slot.
        restApplied_ = skeleton_ != nullptr && pose != nullptr;
        if (skeleton_) {
            Pose rest;
            skeleton_->restPose(rest);
            *poses_.edit().get(0) = rest;
        }
    }
    if (poses_->size() == 0)
        poses_.edit().grow(1);
    if (!pose)
        return;
    Pose& slot = *poses_.edit().get(0);
    if (mask)
        applyMasked(slot, *pose, *mask);
    else
        slot = *pose;
}

// Picks the selected key or the edited frame and falls back to slot 0 when that slot does not
// exist. The pending edit is not included, and on false the target is left untouched.
bool KeyframeAnimation::peekCurrentPose(Pose& into) const {
    const Pose* p = nullptr;
    if (mode_ == AnimationMode::Keyframed)
        p = poses_->get(selectedKey_);
    if (mode_ == AnimationMode::PerFrame)
        p = poses_->get(editFrame_);
    if (!p)
        p = poses_->get(0);
    if (!p)
        return false;
    into = *p;
    return true;
}

void KeyframeAnimation::currentPose(Pose& into) {
    peekCurrentPose(into);
    if (mode_ == AnimationMode::Static)
        saved_ = true;
}

void KeyframeAnimation::newAnimation(const PoseLibrary& library, int a, int b, int frames) {
    reset(2);
    restApplied_ = skeleton_ != nullptr;
    mode_ = AnimationMode::Keyframed;
    saved_ = false;

    const Pose* start = library.pose(a);
    Pose startPose = start ? *start : Pose{};
    frames = std::min(frames, kLongestAnimation);
    // A forward-and-back run needs two distinct frames for its two keys.
    forwardFrames_ = std::max(frames / 2, 2);
    totalFrames_ = 2 * forwardFrames_;
    // Entry 0 is the place of the file name, still empty here; entries 1 and 2 are the start and
    // end pose names. currentFileName() relies on these first three places.
    names().add("");
    names().add(library.poseName(a));

    PoseList& keys = poses_.edit();
    Pose& k0 = *keys.get(0);
    k0 = startPose;
    k0.time = 0;
    Pose& k1 = *keys.get(1);
    k1 = startPose;
    k1.time = forwardFrames_ - 1;

    if (b == -1) {
        names().add("");
        return;
    }
    // Three keys need three distinct frames.
    frames = std::max(frames, 3);
    totalFrames_ = forwardFrames_ = frames;
    const Pose* end = library.pose(b);
    Pose& k2 = keys.append();
    k2 = end ? *end : Pose{};
    k2.time = frames - 1;
    names().add(library.poseName(b));
    // For 40 frames the keys land at 0 and 39, and the middle pose is taken between them at frame
    // 20. Slot 1 held a copy of the start pose until now.
    Pose middle;
    middle.interpolate(*keys.get(0), *keys.get(2), frames / 2);
    *keys.get(1) = middle;
}

std::optional<std::string_view> KeyframeAnimation::currentFileName() const {
    if (mode_ != AnimationMode::Keyframed)
        return std::nullopt;
    // Beyond the first three names, the last one added is the file name. count() includes entries
    // dropped from the history, so the test keeps working after the limit is reached.
    if (names_.count() > 3) {
        auto last = names_.entry(names_.count() - 1);
        if (last && !last->empty())
            return last;
        return std::nullopt;
    }
    auto first = names_.entry(0);
    if (first && !first->empty())
        return first;
    return std::nullopt;
}

bool KeyframeAnimation::hasFileName() const {
    if (mode_ != AnimationMode::Keyframed)
        return false;
    // The text of the last entry is not looked at, so a caller that needs the name itself still
    // checks the result of currentFileName().
    if (names_.count() > 3)
        return true;
    auto first = names_.entry(0);
    return first && !first->empty();
}

// ---------------------------------------------------------------------------------------------
// Playback

bool KeyframeAnimation::advance(const KeyframeAnimation* other, int step) {
    // Moved in 64 bits: a file may state a length up to the int limit, and time runs up to it.
    // Beyond the int range playback wraps or turns anyway, so the clamp loses nothing.
    const std::int64_t moved = forward_ ? std::int64_t{time_} + step : std::int64_t{time_} - step;
    time_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(moved, INT32_MIN, INT32_MAX));

    // When the other character's animation of the same length starts over, this one does too,
    // so that two figures that act together stay together.
    if (other && other->mode_ != AnimationMode::Static && other->totalFrames_ == totalFrames_ &&
        other->time_ == 0) {
        // Time 0 lies inside any forward run of at least one frame, so a restart taken over from
        // the other animation returns false below and is not reported as the end of a cycle.
        time_ = 0;
        key_ = 0;
        forward_ = true;
    }

    const bool keyed = mode_ == AnimationMode::Keyframed;
    const int size = poses_->size();
    if (forward_) {
        if (keyed)
            while (key_ < size - 2 && keyTime(key_ + 1) < time_)
                ++key_;
        if (time_ < forwardFrames_)
            return false;
        if (forwardFrames_ == totalFrames_) {
            // Frames stepped past the end are discarded: a one-way run starts again at exactly 0
            // whatever the step.
            time_ = 0;
            key_ = 0;
            return true;
        }
        forward_ = false;
        // The last frame, forwardFrames_ - 1, has had its turn, so the way back starts one before
        // it. With a forward run of 10 and step 1, time goes 0..9, then 8..0, then 1, and neither
        // end is shown twice in a row.
        time_ = forwardFrames_ - 2;
        key_ = size - 2;
        return false;
    }
    // On the way back the pair is left once its lower key lies after the time, which keeps
    // keyTime(key_) at or before time_.
    if (keyed)
        while (key_ > 0 && keyTime(key_) > time_)
            --key_;
    if (time_ >= 0)
        return false;
    forward_ = true;
    key_ = 0;
    time_ = 1;
    return true;
}

bool KeyframeAnimation::evaluate(Pose& out, const KeyframeAnimation* other, int step) {
    if (mode_ == AnimationMode::Static && !restApplied_ && skeleton_) {
        if (poses_->size() > 0) {
            Pose* slot = poses_.edit().get(0);
            Pose rest;
            skeleton_->restPose(rest);
            *slot = rest;
            // The flag follows isLoaded(), so until the skeleton is loaded the rest pose is
            // written again on each tick.
            restApplied_ = skeleton_->isLoaded();
        }
    }
    const bool wrapped = advance(other, step);

    switch (mode_) {
        case AnimationMode::Static:
            if (const Pose* slot = poses_->get(0)) {
                // The edit goes onto the output only. The stored slot stays as it was, so applying
                // it again on the next tick does not add up.
                out = *slot;
                out.applyDelta(editChannel_, editDelta_, 1.0f);
            }
            return true;
        case AnimationMode::Keyframed:
            // With no valid pair, as with an empty list, the output keeps what the caller had in
            // it.
            if (key_ >= 0 && key_ < poses_->size() - 1) {
                // Copies, because the preview must not reach the stored keys. The edit is put on
                // the key that sits at the edit frame, and interpolation then spreads it over the
                // neighbouring pairs.
                Pose a = *poses_->get(key_);
                Pose b = *poses_->get(key_ + 1);
                if (a.time == editFrame_)
                    a.applyDelta(editChannel_, editDelta_, 1.0f);
                if (b.time == editFrame_)
                    b.applyDelta(editChannel_, editDelta_, 1.0f);
                out.interpolate(a, b, time_);
            }
            return wrapped;
        case AnimationMode::PerFrame:
            if (const Pose* frame = poses_->get(time_)) {
                out = *frame;
                if (auto w = rampWeight(time_, editFrame_, rampIn_, rampOut_))
                    out.applyDelta(editChannel_, editDelta_, *w);
            }
            return wrapped;
    }
    return wrapped;
}

void KeyframeAnimation::restart() {
    forward_ = true;
    key_ = 0;
    time_ = 0;
}

// Gives 1 on the edited frame and a fade that stays below or at 0.8 around it. With keys at 0, 10
// and 20 and the edit on 10, frames 5 and 15 both give 0.8 * 5/10 = 0.4.
float KeyframeAnimation::blendWeight() const {
    if (mode_ == AnimationMode::Static)
        return 0.0f;
    if (time_ == editFrame_)
        return 1.0f;
    // Widened to 64 bits so that sums and differences of frames and ramps near the int limits
    // cannot overflow.
    const std::int64_t t = time_;
    const std::int64_t d = editFrame_;
    if (mode_ == AnimationMode::Keyframed) {
        const std::int64_t here = keyTime(key_);
        if (key_ == selectedKey_ - 1 && d - here > 0)
            return 0.8f * static_cast<float>(t - here) / static_cast<float>(d - here);
        if (key_ == selectedKey_ && selectedKey_ < poses_->size() - 1) {
            const std::int64_t next = keyTime(key_ + 1);
            if (next - d > 0)
                return 0.8f * static_cast<float>(next - t) / static_cast<float>(next - d);
        }
        return 0.0f;
    }
    const std::int64_t in = rampIn_;
    const std::int64_t outRamp = rampOut_;
    if (in > 0 && d - in < t && t < d)
        return 0.8f * static_cast<float>(in - d + t) / static_cast<float>(in);
    if (outRamp > 0 && d < t && t < d + outRamp)
        return 0.8f * static_cast<float>(outRamp - t + d) / static_cast<float>(outRamp);
    return 0.0f;
}

int KeyframeAnimation::nextKeyTime(bool restartList) {
    if (restartList)
        keyCursor_ = 1;
    // Key 0 is skipped because the cursor starts at 1, and a one-way animation also leaves out its
    // last key. One-way keys 0, 10 and 39 give 10 and then -1; forward-and-back keys 0 and 19 give
    // 19 and then -1.
    const int limit = isOneWay() ? poses_->size() - 1 : poses_->size();
    if (keyCursor_ >= limit || mode_ != AnimationMode::Keyframed)
        return -1;
    return keyTime(keyCursor_++);
}

int KeyframeAnimation::minimumLength() const {
    // One frame per key in each direction, the same floor scaleTime() applies.
    return isOneWay() ? poses_->size() : 2 * poses_->size();
}

bool KeyframeAnimation::keysWithinLimits() const {
    const int size = poses_->size();
    const bool oneWay = isOneWay();
    // The upper limit on forwardFrames_ is tested before it is doubled, so the product cannot
    // overflow.
    if (mode_ != AnimationMode::Keyframed || size < 2 || forwardFrames_ < 1 ||
        forwardFrames_ > longestForwardRun(oneWay) ||
        (!oneWay && totalFrames_ != 2 * forwardFrames_))
        return false;
    if (keyTime(0) != 0 || keyTime(size - 1) != forwardFrames_ - 1)
        return false;
    // Equal times fail as well as reversed ones. Together with the fixed first and last frames
    // this places each key inside the run.
    for (int i = 1; i < size; ++i)
        if (keyTime(i) <= keyTime(i - 1))
            return false;
    return true;
}

const float* KeyframeAnimation::component(int kind, int index, int frame) const {
    const Pose* p = mode_ == AnimationMode::PerFrame ? poses_->get(frame) : poses_->get(0);
    return p ? p->component(kind, index) : nullptr;
}

float* KeyframeAnimation::component(int kind, int index, int frame) {
    const int slot = mode_ == AnimationMode::PerFrame ? frame : 0;
    // The range is checked on the shared list first, so a request for a missing slot does not
    // cause a copy. Writing through the returned pointer does not change saved_.
    Pose* p = slot >= 0 && slot < poses_->size() ? poses_.edit().get(slot) : nullptr;
    return p ? p->component(kind, index) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Pending edit

void KeyframeAnimation::setEdit(int channel, const Quaternion& delta, int frame, int rampIn,
                                int rampOut) {
    // Replaces an edit that is still pending without applying it. The ramps matter in per-frame
    // mode only; a keyframe edit goes to a single key.
    editChannel_ = channel;
    editDelta_ = delta;
    editFrame_ = frame;
    rampIn_ = rampIn;
    rampOut_ = rampOut;
    if (mode_ == AnimationMode::Keyframed)
        selectedKey_ = keyWithTime(frame);
}

int KeyframeAnimation::keyWithTime(int frame) const {
    for (int i = 0; i < poses_->size(); ++i)
        if (keyTime(i) == frame)
            return i;
    return 0;
}

std::pair<int, int> KeyframeAnimation::editRange() const {
    const int size = poses_->size();
    if (mode_ == AnimationMode::PerFrame) {
        const std::int64_t d = editFrame_;
        // The range includes both ramp ends, where rampWeight() gives none: frame 10 with ramps of
        // 4 yields 6..14, but only 7..13 are changed. An edit frame of 50 in a 30-frame list with
        // that ramp yields 46..29, which is returned as the empty range.
        const std::int64_t first = std::max<std::int64_t>(d - std::max(rampIn_, 0), 0);
        const std::int64_t last = std::min<std::int64_t>(d + std::max(rampOut_, 0), size - 1);
        if (last < first)
            return {0, -1};
        return {static_cast<int>(first), static_cast<int>(last)};
    }
    const int target = mode_ == AnimationMode::Keyframed ? selectedKey_ : 0;
    if (target < 0 || target >= size)
        return {0, -1};
    return {target, target};
}

bool KeyframeAnimation::applyEditTo(Pose& pose, int slot) const {
    if (mode_ != AnimationMode::PerFrame)
        return pose.applyDelta(editChannel_, editDelta_, 1.0f);
    const auto w = rampWeight(slot, editFrame_, rampIn_, rampOut_);
    // A slot without a weight counts as unchanged.
    return !w || pose.applyDelta(editChannel_, editDelta_, *w);
}

Pose KeyframeAnimation::committedPose(int slot) const {
    // The slot must exist, since the pointer is used without a check.
    Pose pose = *poses_->get(slot);
    const auto [first, last] = editRange();
    if (editChannel_ != kNoChannel && first <= slot && slot <= last)
        applyEditTo(pose, slot);
    return pose;
}

// Whether an edit wrote anything is told by the bytes of a pose.
static_assert(std::is_trivially_copyable_v<Pose>);

bool KeyframeAnimation::commitEdit() {
    const auto [first, last] = editRange();
    // Tried on copies first: an edit that leaves every bit as it was (no edit, or a turn too
    // small to count) keeps poses an undo copy shares shared.
    bool unchanged = true;
    bool written = false;
    for (int i = first; i <= last && !written; ++i) {
        const Pose& pose = *poses_->get(i);
        Pose probe = pose;
        // The call stands before && so that it runs for each slot; the other way round, the first
        // change would stop the edit from reaching later slots.
        unchanged = applyEditTo(probe, i) && unchanged;
        written = std::memcmp(&probe, &pose, sizeof(Pose)) != 0;
    }
    if (written) {
        PoseList& poses = poses_.edit();
        // The trial loop may have stopped early, so the result is gathered again over the whole
        // range.
        unchanged = true;
        for (int i = first; i <= last; ++i)
            unchanged = applyEditTo(*poses.get(i), i) && unchanged;
    }
    const int bit = editChannel_ + 2;
    // The bound on the bit keeps the shift defined. Channels are recorded only for real changes,
    // for editedOutsideParts() to compare with the part lists.
    if (mode_ == AnimationMode::PerFrame && !unchanged && bit >= 0 && bit < 32)
        editedChannels_ |= std::uint32_t{1} << bit;
    editChannel_ = kNoChannel;
    // A commit that changes nothing keeps saved_ as it was; it does not turn an unsaved animation
    // into a saved one.
    saved_ = saved_ && unchanged;
    return unchanged;
}

// ---------------------------------------------------------------------------------------------
// Keyframe editing

void KeyframeAnimation::addKeyframe(int f, const Pose* pose, std::optional<std::string_view> mask) {
    const int size = poses_->size();
    if (mode_ != AnimationMode::Keyframed || size < 2)
        return;
    // Key 0 cannot be replaced, but the last key at forwardFrames_ - 1 can.
    if (f < 1 || f >= forwardFrames_)
        return;

    int k = -1;
    for (int i = 1; i < size; ++i)
        if (keyTime(i) == f) {
            k = i;
            break;
        }
    const bool reused = k >= 0;
    PoseList& keys = poses_.edit();
    if (!reused) {
        keys.append();
        // Inserting 20 among keys 0, 10 and 39 starts at slot 3, moves 39 there and stops at slot
        // 2 because 10 is not after 20.
        k = size;
        // Later keys move up one slot to keep time order. Key 0 stays first even when a damaged
        // file put it after f, so the new key always has a key before it.
        while (k > 1 && keyTime(k - 1) > f) {
            *keys.get(k) = *keys.get(k - 1);
            --k;
        }
    }

    Pose& target = *keys.get(k);
    // A joint subset applied to an existing key changes only the subset's channels; every other
    // case starts from the neighbours' interpolation.
    if (!(reused && pose && mask)) {
        Pose fresh;
        // The last key has no later neighbour to interpolate with, so it takes the pose of the key
        // before it.
        if (k == keys.size() - 1)
            fresh = *keys.get(k - 1);
        else
            fresh.interpolate(*keys.get(k - 1), *keys.get(k + 1), f);
        target = fresh;
    }
    target.time = f;
    saved_ = false;
    if (!reused) {
        // The keys after f now sit one slot higher: the key of the current frame and the edited
        // key are found again, or playback would interpolate between the wrong keys and the fade
        // and the next commit would address the key before the edited one.
        key_ = 0;
        // Unlike in advance(), a time that falls on a key selects the pair starting at that key.
        while (key_ < keys.size() - 2 && keyTime(key_ + 1) <= time_)
            ++key_;
        selectedKey_ = keyWithTime(editFrame_);
    }

    if (!pose)
        return;
    if (mask) {
        applyMasked(target, *pose, *mask);
    } else {
        target = *pose;
        // The assignment above also copied the pose's own time, which would break the key order.
        target.time = f;
    }
}

void KeyframeAnimation::moveKeyframe(int a, int b) {
    const int size = poses_->size();
    if (mode_ != AnimationMode::Keyframed || size < 2)
        return;
    int c = -1;
    // The search stops at 1, so key 0 is never found and stays at the start.
    for (int i = size - 1; i >= 1; --i)
        if (keyTime(i) == a) {
            c = i;
            break;
        }
    if (c < 0 || keyTime(c - 1) >= b)
        return;

    if (c == size - 1) {
        // The last key sets the length, and in a one-way animation it stays fixed. Otherwise
        // moving it to 24 makes the forward run 25 and the total 50.
        if (isOneWay())
            return;
        // A longer run could no longer be converted to one pose per frame.
        if (b >= longestForwardRun(false))
            return;
        poses_.edit().get(c)->time = b;
        forwardFrames_ = b + 1;
        totalFrames_ = 2 * b + 2;
    } else {
        if (b >= keyTime(c + 1))
            return;
        poses_.edit().get(c)->time = b;
    }
    // Time 0 with key 0 is a matching pair whatever was moved, so playback cannot resume between
    // the wrong keys.
    time_ = key_ = selectedKey_ = 0;
    forward_ = true;
    saved_ = false;
}

void KeyframeAnimation::scaleTime(int n) {
    const int size = poses_->size();
    if (mode_ != AnimationMode::Keyframed || size < 1 || totalFrames_ <= 0)
        return;
    // Taken before the lengths below are overwritten. Halving a one-way run of 40 with keys 0, 10
    // and 39 gives keys 0, 5 and 19.
    const float ratio = static_cast<float>(n) / static_cast<float>(totalFrames_);

    // Lengths beyond what a conversion accepts are cut to the longest.
    if (isOneWay()) {
        totalFrames_ = forwardFrames_ = std::max(std::min(n, longestForwardRun(true)), size);
    } else {
        forwardFrames_ = std::max(std::min(n / 2, longestForwardRun(false)), size);
        totalFrames_ = 2 * forwardFrames_;
    }

    poses_.edit().get(size - 1)->time = forwardFrames_ - 1;
    // Goes from the end so that each key is held below a neighbour already placed. That neighbour
    // is at i + 1 or later, so the cap next - 1 never falls under the floor i.
    for (int i = size - 2; i >= 0; --i) {
        // The product stays in single precision: a widened product of the rounded ratio falls
        // just short of whole frames (10 x 0.7f gives 6.99999988 and would truncate to 6).
        const float scaled = std::trunc(static_cast<float>(keyTime(i)) * ratio);
        const int next = keyTime(i + 1);
        // Compared before the conversion, because turning a float outside the int range into an
        // int is undefined. The lower bound of -1 serves the same purpose and is then raised to i.
        int t = static_cast<double>(scaled) >= next ? next - 1
                                                    : static_cast<int>(std::max(scaled, -1.0f));
        if (t < i)
            t = i;
        poses_.edit().get(i)->time = t;
    }
    time_ = key_ = selectedKey_ = 0;
    forward_ = true;
    saved_ = false;
}

// ---------------------------------------------------------------------------------------------
// Skill channel lists

void KeyframeAnimation::clearParts() {
    translatedCount_ = rotatedCount_ = 0;
}

bool KeyframeAnimation::addTranslatedPart(int channel) {
    // A refused addition leaves the list as it is, and the limit stays below the array size, so
    // the index is in range.
    if (translatedCount_ >= kMaxRecordedParts)
        return false;
    translatedParts_[static_cast<std::size_t>(translatedCount_++)] = channel;
    return true;
}

bool KeyframeAnimation::addRotatedPart(int joint) {
    if (rotatedCount_ >= kMaxRecordedParts)
        return false;
    rotatedParts_[static_cast<std::size_t>(rotatedCount_++)] = joint;
    return true;
}

bool KeyframeAnimation::setTranslatedParts(std::span<const int> channels) {
    translatedCount_ = 0;
    for (int c : channels)
        if (!addTranslatedPart(c))
            return false;
    return true;
}

bool KeyframeAnimation::setRotatedParts(std::span<const int> joints) {
    rotatedCount_ = 0;
    for (int j : joints)
        if (!addRotatedPart(j))
            return false;
    return true;
}

bool KeyframeAnimation::editedOutsideParts() const {
    auto holds = [](std::span<const std::int32_t> parts, int part) {
        return std::find(parts.begin(), parts.end(), part) != parts.end();
    };
    for (int channel = kRootChannel; channel < kJointCount; ++channel) {
        // The same offset of 2 as in commitEdit(): an edit of joint 5 is bit 7. Without per-frame
        // commits no bit is set and the answer is false.
        if ((editedChannels_ & (std::uint32_t{1} << (channel + 2))) == 0)
            continue;
        // Translated parts number root 0 and pelvis 1; rotated parts are joint numbers.
        const bool held = isJointChannel(channel)
                              ? holds(rotatedParts(), channel)
                              : holds(translatedParts(), channel == kRootChannel ? 0 : 1);
        if (!held)
            return true;
    }
    return false;
}

}  // namespace kinemor
