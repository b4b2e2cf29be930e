#include "skeleton/Skeleton.h"

#include <string_view>

#include "core/ByteSource.h"
#include "core/GamePath.h"
#include "core/LineTokenizer.h"
#include "core/Numbers.h"

namespace kinemor {

namespace {

constexpr std::string_view kNoBaseFolder = "Skeleton Load:\nPath to GameData not defined";
constexpr std::string_view kNotFound =
    "Skeleton Load:\n\tSkeleton files not found\n\nCHECK INSTALLATION INSTRUCTIONS!!!";
constexpr std::string_view kTooManyParts = "Skeleton Load:\nFToo many parts";
constexpr std::string_view kFormatError = "Skeleton Load:\nFile format error";

// Lines that do not belong to any bone: the adult file carries them after its second bone, the
// child file after its first, whatever the hasProps value says.
constexpr int kExtraLineCount = 3;

int extraLinesAfterBone(int bodyType) {
    return bodyType == kChild ? 0 : 1;
}

// Reads the next line holding at least one token and checks its token count (negative: any).
class SkeletonReader {
  public:
    explicit SkeletonReader(ByteSource& source) : source_(source) {}

    bool next(int expectedTokens) {
        const int tokens = tokenizer_.nextLine(source_);
        if (tokens < 0)
            return false;
        return expectedTokens < 0 || tokens == expectedTokens;
    }
    const char* token(int i) const { return tokenizer_.token(i); }
    int integer() const { return parseInt(tokenizer_.token(0)); }
    float real(int i) const { return parseFloat(tokenizer_.token(i)); }

  private:
    ByteSource& source_;
    LineTokenizer tokenizer_;
};

}  // namespace

Message Skeleton::load(int bodyType, const std::filesystem::path& baseFolder) {
    if (loaded_)
        return std::nullopt;
    if (baseFolder.empty())
        return kNoBaseFolder;
    const char* fileName = bodyType == kChild ? "child-skeleton.cmx" : "adult-skeleton.cmx";
    return loadFile(bodyType, resolveGamePath(baseFolder / "GameData" / fileName));
}

Message Skeleton::loadFile(int bodyType, const std::filesystem::path& file) {
    if (loaded_)
        return std::nullopt;
    names_.clear();
    boneCount_ = 0;
    FilePtr handle = openFile(file, "rb");
    if (!handle)
        return kNotFound;
    bodyType_ = bodyType;

    FileByteSource source(handle.get());
    SkeletonReader in(source);
    // The header lines carry nothing we use; a file that ends inside them fails at the count.
    for (int i = 0; i < 4; ++i) {
        in.next(-1);
    }
    if (!in.next(1))
        return kFormatError;
    const int count = parseInt(in.token(0));
    if (count > kMaxBones)
        return kTooManyParts;

    const int extraAfter = extraLinesAfterBone(bodyType);
    for (int i = 0; i < count; ++i) {
        Bone& bone = bones_[static_cast<std::size_t>(i)];
        bone = Bone{};
        if (!in.next(1))
            return kFormatError;
        names_.add(in.token(0));
        boneCount_ = i + 1;

        if (!in.next(1))
            return kFormatError;
        // Only earlier bones can be parents: a bone naming itself stays a root, so every walk up
        // the hierarchy ends.
        const std::string_view parentName = in.token(0);
        bone.parent = -1;
        for (int j = 0; j < i; ++j) {
            if (names_.entry(j) == parentName) {
                bone.parent = j;
                break;
            }
        }

        if (!in.next(1))
            return kFormatError;
        bone.hasProps = in.integer();
        if (i == extraAfter) {
            for (int k = 0; k < kExtraLineCount; ++k) {
                if (!in.next(-1))
                    return kFormatError;
            }
        }

        if (!in.next(5))
            return kFormatError;
        bone.translation = {in.real(1), in.real(2), in.real(3)};
        if (!in.next(6))
            return kFormatError;
        bone.rotation = Quaternion{in.real(4), in.real(1), in.real(2), in.real(3)};

        if (!in.next(1))
            return kFormatError;
        bone.canTranslate = in.integer();
        if (!in.next(1))
            return kFormatError;
        bone.canRotate = in.integer();
        if (!in.next(1))
            return kFormatError;
        bone.canBlend = in.integer();
        if (!in.next(1))
            return kFormatError;
        bone.canWiggle = in.integer();
        if (!in.next(1))
            return kFormatError;
        bone.wigglePower = in.real(0);
    }
    loaded_ = true;
    return std::nullopt;
}

bool Skeleton::restPose(Pose& pose) const {
    // Translations of bones the file did not provide are left as they were, like the joints.
    if (boneCount_ > 0) {
        const auto& t = bones_[0].translation;
        pose.root = Vector3{t[0], t[1], t[2]};
    }
    if (boneCount_ > 1) {
        const auto& t = bones_[1].translation;
        pose.pelvis = Vector3{t[0], t[1], t[2]};
    }
    for (int i = 0; i < boneCount_ && i < kJointCount; ++i) {
        pose.joints[static_cast<std::size_t>(i)] = bones_[static_cast<std::size_t>(i)].rotation;
    }
    return loaded_;
}

}  // namespace kinemor
