#include "animation/KeyframeFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/LineTokenizer.h"
#include "core/Numbers.h"
#include "core/SafeFile.h"
#include "core/TextOutput.h"

namespace kinemor::KeyframeFile {

namespace {

void writeHeader(TextOutput& out, int keys, int forwardFrames, int totalFrames,
                 std::string_view start, std::string_view end) {
    out.text("KeyFrame ").integer(keys).character(' ').integer(forwardFrames).character(' ');
    out.integer(totalFrames).character('\n');
    out.text("s ").cText(start).text("\ne ").cText(end).character('\n');
}

// Frames kept when a per-frame animation of `frames` frames is sampled: samples frames spread
// evenly from frame 0, then the last frame unless the samples already reached it.
std::vector<int> sampleFrames(int frames, int samples) {
    samples = std::clamp(samples, 1, frames);
    const float step = static_cast<float>(frames) / static_cast<float>(samples);
    std::vector<int> kept;
    kept.reserve(static_cast<std::size_t>(samples) + 1);
    for (int k = 0; k < samples; ++k) {
        const int t = std::min(static_cast<int>(static_cast<float>(k) * step), frames - 1);
        if (kept.empty() || t > kept.back())
            kept.push_back(t);
    }
    if (kept.back() != frames - 1)
        kept.push_back(frames - 1);
    return kept;
}

// The pose name of an "s name" or "e name" line: everything after the letter and the one space
// written after it. Library names keep their leading spaces, so the name here must too, or the
// library pose is not found. A rest of only spaces is no name (the library has none such).
std::string poseNameOf(LineTokenizer& tokens) {
    if (tokens.tokenCount() < 2)
        return {};
    tokens.joinAll();
    const std::string_view line = tokens.token(0);
    const std::size_t space = line.find(' ', line.find_first_not_of(' '));
    return std::string(line.substr(space + 1));
}

}  // namespace

Message save(KeyframeAnimation& animation, const std::optional<std::filesystem::path>& file,
             int samples) {
    const AnimationMode mode = animation.mode();
    if (mode == AnimationMode::Static)
        return kSaveFailed;
    PoseList& poses = animation.poses();
    const int frames = poses.size();
    if (mode == AnimationMode::PerFrame) {
        // A keyframe animation needs a first and a last key on different frames.
        if (frames < 2)
            return kSaveFailed;
        for (int i = 0; i < frames; ++i)
            poses.get(i)->time = i;
    }

    std::filesystem::path target;
    if (file) {
        target = *file;
    } else {
        auto current = animation.currentFileName();
        if (mode != AnimationMode::Keyframed || !current)
            return kSaveFailed;
        target = std::filesystem::path(std::string(*current));
    }
    if (target.empty())
        return kSaveFailed;

    SafeFile out;
    if (!out.open(target, "w"))
        return kSaveFailed;
    TextOutput text(out.file());
    if (mode == AnimationMode::Keyframed) {
        const AnimationNames& names = animation.names();
        writeHeader(text, frames, animation.forwardFrames(), animation.totalFrames(),
                    names.entry(1).value_or(""), names.entry(2).value_or(""));
        for (int i = 0; text.ok() && i < frames; ++i)
            poses.get(i)->write(text);
    } else {
        const std::vector<int> kept = sampleFrames(frames, samples);
        writeHeader(text, static_cast<int>(kept.size()), frames, frames, "", "");
        for (std::size_t i = 0; text.ok() && i < kept.size(); ++i)
            poses.get(kept[i])->write(text);
    }
    if (!text.flush()) {
        out.discard();
        return kSaveFailed;
    }
    if (!out.commit())
        return kSaveFailed;

    // The new name becomes the current one only once the file is really there, so that a failed
    // Save As does not send the next Save to a file that was never written.
    if (file && mode == AnimationMode::Keyframed)
        animation.names().addPath(file->string());
    animation.setSaved(true);
    return std::nullopt;
}

Message read(KeyframeAnimation& animation, const PoseLibrary& library, ByteSource& source,
             std::string_view fileName) {
    LineTokenizer tokens;
    auto fail = [&animation]() -> Message {
        animation.setStaticPose(nullptr, std::nullopt);
        return kLoadFailed;
    };

    if (tokens.nextLine(source) != 4 || std::string_view(tokens.token(0)) != "KeyFrame")
        return fail();
    const int keys = parseInt(tokens.token(1));
    const int forwardFrames = parseInt(tokens.token(2));
    const int totalFrames = parseInt(tokens.token(3));
    // Counts that break the keyframe rules would make later edits index keys that do not exist.
    // Doubled in 64 bits: a clamped count near either end of the int range would overflow.
    const bool twice = totalFrames == 2 * static_cast<std::int64_t>(forwardFrames);
    if (keys < 2 || forwardFrames < 1 || (totalFrames != forwardFrames && !twice))
        return fail();
    // Keys on distinct frames of a run that a conversion to one pose per frame accepts.
    const bool oneWay = totalFrames == forwardFrames;
    if (forwardFrames > KeyframeAnimation::longestForwardRun(oneWay) || keys > forwardFrames)
        return fail();

    // Slots are added as keys are read, so a key count the file cannot back costs nothing.
    animation.reset(0);
    animation.setMode(AnimationMode::Keyframed);
    animation.setRestApplied(true);
    animation.setForwardFrames(forwardFrames);
    animation.setTotalFrames(totalFrames);

    AnimationNames& names = animation.names();
    if (tokens.nextLine(source) < 0)
        return fail();
    names.addPath(fileName);
    const std::string start = poseNameOf(tokens);
    names.add(start);
    if (tokens.nextLine(source) < 0)
        return fail();
    const std::string end = poseNameOf(tokens);
    names.add(end);

    PoseList& poses = animation.poses();
    for (int k = 0; k < keys; ++k) {
        Pose pose;
        if (!pose.read(source, tokens))
            return fail();
        poses.append() = pose;
    }
    // Keys out of order or past the end would be played, edited and converted as if they were
    // in order; the library poses below would hide the damage at the two ends.
    if (!animation.keysWithinLimits())
        return fail();

    // The library holds the poses as the user last changed them; they win over the copies.
    if (const Skeleton* skeleton = animation.skeleton()) {
        const int body = skeleton->bodyType();
        if (const Pose* p = library.pose(library.findPose(start, body))) {
            Pose& first = *poses.get(0);
            first = *p;
            first.time = 0;
        }
        if (animation.isOneWay()) {
            if (const Pose* p = library.pose(library.findPose(end, body))) {
                Pose& last = *poses.get(keys - 1);
                last = *p;
                last.time = forwardFrames - 1;
            }
        }
    }
    animation.setSaved(true);
    return std::nullopt;
}

Message load(KeyframeAnimation& animation, const PoseLibrary& library,
             const std::filesystem::path& file) {
    FilePtr f = openFile(file, "r");
    if (!f)
        return kLoadFailed;
    FileByteSource source(f.get());
    return read(animation, library, source, file.string());
}

}  // namespace kinemor::KeyframeFile
