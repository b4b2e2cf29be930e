#include "animation/SkillReader.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <system_error>
#include <vector>

#include "animation/BcfReader.h"
#include "animation/CfpCodec.h"
#include "animation/SkillChannels.h"
#include "animation/SkillConversion.h"
#include "core/ByteSource.h"
#include "core/GamePath.h"
#include "core/LineTokenizer.h"
#include "core/Numbers.h"
#include "gamefile/GameFileReader.h"

namespace kinemor {

namespace {

constexpr std::string_view kOpenFailed = "Failed to open file";
constexpr std::string_view kUnexpectedEof = "Unexpected EOF";
constexpr std::string_view kUnexpectedData = "Unexpected data";
constexpr std::string_view kUnknownPart = "Unknown part name";
constexpr std::string_view kUnexpectedLength = "Unexpected length";
constexpr std::string_view kCfpOpenFailed = "Failed to open CFP file";
constexpr std::string_view kCfpLength = "Unexpected CFP length";
constexpr std::string_view kFrameCount = "Unexpected number of frames";

// Reads a text description line by line; every step names how many tokens its line must hold.
class DescriptionReader {
  public:
    explicit DescriptionReader(ByteSource& source) : source_(source) {}

    // Reads the next line holding tokens; Unexpected EOF at the end of the file.
    Message next() {
        if (tokenizer_.nextLine(source_) < 0)
            return kUnexpectedEof;
        return std::nullopt;
    }
    Message skip(int lines) {
        for (int i = 0; i < lines; ++i) {
            if (Message m = next())
                return m;
        }
        return std::nullopt;
    }
    // The next line, which must hold exactly one token.
    Message single() {
        if (Message m = next())
            return m;
        if (tokenizer_.tokenCount() != 1)
            return kUnexpectedData;
        return std::nullopt;
    }
    Message singleInt(int& value) {
        if (Message m = single())
            return m;
        value = parseInt(tokenizer_.token(0));
        return std::nullopt;
    }
    Message skipSingles(int lines) {
        for (int i = 0; i < lines; ++i) {
            if (Message m = single())
                return m;
        }
        return std::nullopt;
    }
    std::string_view token() const { return tokenizer_.token(0); }

  private:
    ByteSource& source_;
    LineTokenizer tokenizer_;
};

Message readDescription(KeyframeAnimation& animation, ByteSource& source,
                        const std::string& folder) {
    DescriptionReader in(source);
    if (Message m = in.skip(5))
        return m;
    if (Message m = in.single())
        return m;
    animation.names().add(in.token());
    if (Message m = in.single())
        return m;
    animation.names().addPath(folder + std::string(in.token()) + ".cfp");
    if (Message m = in.skip(3))
        return m;
    int translationValues = 0;
    if (Message m = in.singleInt(translationValues))
        return m;
    // Two translated bones (root and pelvis) per frame.
    const int totalFrames = translationValues / 2;
    // A few bytes of long runs can describe a billion frames; no skill is that long.
    if (totalFrames > kMaxConvertedFrames)
        return kUnexpectedLength;
    animation.setTotalFrames(totalFrames);
    if (Message m = in.skip(1))
        return m;
    int motions = 0;
    if (Message m = in.singleInt(motions))
        return m;
    const Skeleton* skeleton = animation.skeleton();
    for (int i = 0; i < motions; ++i) {
        if (Message m = in.single())
            return m;
        const int bone = skeleton ? skeleton->findBone(in.token()) : -1;
        if (bone < 0)
            return kUnknownPart;
        int frames = 0;
        if (Message m = in.singleInt(frames))
            return m;
        if (i == 0)
            animation.setForwardFrames(frames);
        // A negative count, or one that would leave the total neither the frame count nor twice
        // it, does not describe a playable animation.
        if (frames < 0 || frames != animation.forwardFrames() ||
            (frames != totalFrames && 2 * static_cast<std::int64_t>(frames) != totalFrames)) {
            return kUnexpectedLength;
        }
        if (Message m = in.skip(1))
            return m;
        int hasTranslation = 0;
        int hasRotation = 0;
        if (Message m = in.singleInt(hasTranslation))
            return m;
        if (Message m = in.singleInt(hasRotation))
            return m;
        if (hasTranslation == 1)
            animation.addTranslatedPart(bone);
        if (hasRotation == 1)
            animation.addRotatedPart(bone);
        if (Message m = in.skipSingles(3))
            return m;
        int propertyFlag = 0;
        if (Message m = in.singleInt(propertyFlag))
            return m;
        if (propertyFlag == 1) {
            int count = 0;
            if (Message m = in.singleInt(count))
                return m;
            // Each group is four lines of the file: a count beyond the file ends at its end.
            for (int g = 0; g < count; ++g) {
                if (Message m = in.skipSingles(4))
                    return m;
            }
        }
    }
    return std::nullopt;
}

// Asks for `count` bytes from `first` ahead of writing them, a cache line at a time.
void fetchBytesForWriting(char* first, std::size_t count) {
#if defined(__GNUC__) || defined(__clang__)
    for (std::size_t at = 0; at < count; at += 64)
        __builtin_prefetch(first + at, 1);
#else
    (void)first;
    (void)count;
#endif
}

Message failCfp(KeyframeAnimation& animation, std::string_view message) {
    animation.reset(1);
    if (const Skeleton* skeleton = animation.skeleton()) {
        if (Pose* first = animation.poses().get(0)) {
            *first = Pose{};
            skeleton->restPose(*first);
        }
    }
    return message;
}

}  // namespace

std::string skillFolderOf(std::string_view path) {
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut + 1));
}

Message readCfp(KeyframeAnimation& animation, const std::filesystem::path& cfpPath) {
    const std::filesystem::path path = resolveGamePath(cfpPath);
    // Only a plain file is data: a folder of that name reads as endless.
    std::error_code ec;
    GameFileReader data;
    if (!std::filesystem::is_regular_file(path, ec) || !data.open(path)) {
        animation.reset(1);
        return kCfpOpenFailed;
    }
    return decodeCfp(animation, data.bytes());
}

Message decodeCfp(KeyframeAnimation& animation, std::span<const std::uint8_t> bytes) {
    const int frames = animation.forwardFrames();
    const SkillChannels channels(animation.translatedParts(), animation.rotatedParts());
    // Nothing is allocated before the data has shown that it covers exactly these slots. A
    // skill without channels still needs its frames justified: the bound counts it as one.
    const auto n = static_cast<std::uint64_t>(std::max(frames, 0));
    std::vector<CfpCodec::Cursor> starts(channels.count());
    if (frames < 0 ||
        n * std::max<std::uint64_t>(channels.count(), 1) > CfpCodec::maxSlots(bytes.size()) ||
        !CfpCodec::locateChannels(bytes, static_cast<std::size_t>(n), starts)) {
        return failCfp(animation, kCfpLength);
    }

    Pose rest;
    if (const Skeleton* skeleton = animation.skeleton())
        skeleton->restPose(rest);
    // Channels without a place in the pose are never decoded: each channel starts on its own.
    std::vector<std::size_t> carried;
    // When the channels fill every float of a pose, the rest pose would be overwritten whole.
    constexpr std::size_t kPoseFloats = offsetof(Pose, time) / sizeof(float);
    static_assert(kPoseFloats == 6 + 4 * kJointCount, "a pose's floats come before its time");
    std::array<bool, kPoseFloats> filled{};
    std::size_t filledCount = 0;
    for (std::size_t c = 0; c < channels.count(); ++c) {
        if (const float* value = channels.in(rest, c)) {
            carried.push_back(c);
            const auto at = static_cast<std::size_t>(reinterpret_cast<const char*>(value) -
                                                     reinterpret_cast<const char*>(&rest)) /
                            sizeof(float);
            if (at < kPoseFloats && !filled[at]) {
                filled[at] = true;
                ++filledCount;
            }
        }
    }
    const bool restShows = filledCount < kPoseFloats;
    PoseList& poses = animation.poses();
    const int first = poses.size();
    poses.grow(frames);
    // The channels are decoded side by side a pose block at a time, straight into the poses, so
    // every pose is written while it is in cache and no buffer of the whole stream is needed.
    // A piece never crosses a block, whose poses lie one after the other.
    constexpr int kBlock = PoseBlock::kSize;
    static_assert(sizeof(Pose) % sizeof(float) == 0,
                  "poses of a block are a whole number of floats apart");
    constexpr std::size_t kStride = sizeof(Pose) / sizeof(float);
    for (int start = 0; start < frames;) {
        const int count = std::min(frames - start, kBlock - (first + start) % kBlock);
        Pose* const base = poses.get(first + start);
        // The next block's poses are asked for while this one is decoded: the block is written
        // whole, one float of every pose per channel, and the first channel would otherwise
        // wait for every pose it writes. The requests are spread over the channel pairs: asked
        // for all at once they filled the processor's queue of misses and it stalled on them.
        char* ahead = nullptr;
        std::size_t aheadBytes = 0;
        if (start + count < frames) {
            ahead = reinterpret_cast<char*>(poses.get(first + start + count));
            aheadBytes =
                static_cast<std::size_t>(std::min(frames - start - count, kBlock)) * sizeof(Pose);
        }
        const std::size_t pairs = std::max<std::size_t>(carried.size() / 2, 1);
        const std::size_t aheadStep = (aheadBytes / 64 + pairs) / pairs * 64;
        std::size_t aheadAt = 0;
        const auto fetchAheadPart = [&] {
            if (aheadAt < aheadBytes) {
                const std::size_t n = std::min(aheadStep, aheadBytes - aheadAt);
                fetchBytesForWriting(ahead + aheadAt, n);
                aheadAt += n;
            }
        };
        for (int i = 0; i < count; ++i) {
            Pose& pose = base[i];
            if (restShows)
                pose = rest;
            pose.time = start + i;
        }
        const auto size = static_cast<std::size_t>(count);
        const auto column = [&](std::size_t c) {
            return CfpCodec::Column{channels.in(*base, c), kStride};
        };
        std::size_t j = 0;
        // Two channels at a time: each is a chain of sums, and two chains overlap.
        for (; j + 1 < carried.size(); j += 2) {
            const std::size_t c = carried[j];
            const std::size_t d = carried[j + 1];
            fetchAheadPart();
            CfpCodec::resumeTwo(bytes, starts[c], starts[d], column(c), column(d), size);
        }
        if (j < carried.size()) {
            const std::size_t c = carried[j];
            CfpCodec::resume(bytes, starts[c], column(c), size);
        }
        while (aheadAt < aheadBytes)
            fetchAheadPart();
        start += count;
    }
    return std::nullopt;
}

Message readTextSkill(KeyframeAnimation& animation, const std::filesystem::path& path) {
    const std::filesystem::path resolved = resolveGamePath(path);
    FilePtr file = openFile(resolved, "rb");
    if (!file)
        return kOpenFailed;
    animation.reset(0);
    animation.setMode(AnimationMode::PerFrame);
    const std::string folder = skillFolderOf(path.string());
    Message result;
    {
        FileByteSource source(file.get());
        result = readDescription(animation, source, folder);
    }
    file.reset();
    if (result) {
        animation.reset(1);
        return result;
    }
    const std::string cfp(animation.names().entry(1).value_or(""));
    return readCfp(animation, pathFromGameText(cfp));
}

Message readBinarySkill(KeyframeAnimation& animation, const std::filesystem::path& path, int k) {
    animation.reset(0);
    animation.setMode(AnimationMode::PerFrame);
    BcfSkill skill;
    if (const Message m = readBcfSkill(resolveGamePath(path), k, skill)) {
        animation.reset(1);
        return m;
    }
    const int frames = skill.doubleFrames / 2;
    // A few bytes of long runs can describe a billion frames; no skill is that long.
    if (frames < 0 || frames > kMaxConvertedFrames) {
        animation.reset(1);
        return kFrameCount;
    }
    animation.setTotalFrames(frames);
    animation.setForwardFrames(frames);
    animation.names().add(skill.name);
    animation.names().addPath(skillFolderOf(path.string()) + skill.animation + ".cfp");
    const Skeleton* skeleton = animation.skeleton();
    for (const BcfMotion& motion : skill.motions) {
        const int index = skeleton ? skeleton->findBone(motion.bone) : -1;
        if (motion.hasTranslation)
            animation.addTranslatedPart(index);
        if (motion.hasRotation)
            animation.addRotatedPart(index);
    }
    const std::string cfp(animation.names().entry(1).value_or(""));
    return readCfp(animation, pathFromGameText(cfp));
}

}  // namespace kinemor
