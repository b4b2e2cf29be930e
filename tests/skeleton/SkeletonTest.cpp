/*
 * Checks how a skeleton text file turns into bones, and which message a bad one gives. Several
 * tests take the lines of a valid file, change one part and hand them to loadLines, which joins
 * them for loadText; that writes a file into the scratch folder and runs Skeleton::loadFile on a
 * fresh object. The tests of the folder search call Skeleton::load with a base folder instead.
 * Either call returns std::nullopt on success and a message on failure, and the outcome is then
 * read from the skeleton's bones, parents, names and rest pose.
 */
#include "skeleton/Skeleton.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/ScratchFolder.h"
#include "support/SkeletonFixture.h"

namespace kinemor {
namespace {

using testing::ScratchFolder;

// The expected messages are compared whole, line breaks and tab included, so any change to the
// loader's wording fails these tests.
constexpr std::string_view kNoBaseFolder = "Skeleton Load:\nPath to GameData not defined";
constexpr std::string_view kNotFound =
    "Skeleton Load:\n\tSkeleton files not found\n\nCHECK INSTALLATION INSTRUCTIONS!!!";
constexpr std::string_view kTooManyParts = "Skeleton Load:\nFToo many parts";
constexpr std::string_view kFormatError = "Skeleton Load:\nFile format error";

// Index of the first line of bone i in a file written by skeletonFileLines: five header lines,
// then 10 lines per bone, 3 more after the bone that carries the extra lines.
std::size_t boneLine(int bodyType, int bone) {
    // The extra lines sit inside their bone, after its third line, so only later bones shift by 3.
    // Counting from 0, adult bone 1 starts at 5 + 10 = 15 and its extra lines are 18 to 20, while
    // bone 3 starts at 5 + 30 + 3 = 38. Within the carrying bone, offsets above 2 must allow for
    // the extra lines themselves.
    const int extraAfter = bodyType == kChild ? 0 : 1;
    return 5 + 10 * static_cast<std::size_t>(bone) + (bone > extraAfter ? 3 : 0);
}

class SkeletonFileTest : public ::testing::Test {
  protected:
    // Writes the text as a file and loads it with the given body type's rule.
    Message loadText(const std::string& text, int bodyType = kAdult) {
        const auto file = folder_ / "skeleton.cmx";
        fixture::writeBytes(file, text);
        // A loaded Skeleton answers later loads without reading the file, so it is replaced first;
        // otherwise a second loadText in one test would check the bones of the first.
        skeleton_ = Skeleton{};
        return skeleton_.loadFile(bodyType, file);
    }
    Message loadLines(const std::vector<std::string>& lines, int bodyType = kAdult) {
        return loadText(joinLines(lines), bodyType);
    }

    ScratchFolder folder_{"skeleton"};
    Skeleton skeleton_;
};

TEST_F(SkeletonFileTest, LoadsBothHumanoidFilesFromTheBaseFolder) {
    for (int bodyType : {kAdult, kChild}) {
        SCOPED_TRACE(bodyType);
        fixture::writeHumanoidSkeleton(folder_ / "GameData", bodyType);
        Skeleton skeleton;
        EXPECT_EQ(skeleton.load(bodyType, folder_.path()), std::nullopt);
        EXPECT_TRUE(skeleton.isLoaded());
        EXPECT_EQ(skeleton.bodyType(), bodyType);
        // ASSERT rather than EXPECT, because the loop below indexes 29 bones and must not run on a
        // shorter list.
        ASSERT_EQ(skeleton.boneCount(), 29);

        const auto expected = demoSkeletonBones(bodyType);
        for (int i = 0; i < 29; ++i) {
            SCOPED_TRACE(i);
            const NamedBone& want = expected[static_cast<std::size_t>(i)];
            const Bone& got = skeleton.bone(i);
            EXPECT_EQ(skeleton.boneName(i), want.name);
            EXPECT_EQ(skeleton.findBone(want.name), i);
            EXPECT_EQ(got.parent, want.bone.parent);
            for (int c = 0; c < 3; ++c) {
                // Translations have passed through decimal text, hence the small tolerance; the
                // identity rotation is compared exactly.
                EXPECT_NEAR(got.translation[static_cast<std::size_t>(c)],
                            want.bone.translation[static_cast<std::size_t>(c)], 1e-6);
            }
            EXPECT_EQ(got.rotation, Quaternion::identity());
            EXPECT_EQ(got.hasProps, want.bone.hasProps);
            EXPECT_EQ(got.canTranslate, want.bone.canTranslate);
            EXPECT_EQ(got.canRotate, want.bone.canRotate);
            EXPECT_EQ(got.canBlend, want.bone.canBlend);
            EXPECT_EQ(got.canWiggle, want.bone.canWiggle);
        }
        // Valid indices end at 28, and an index past them gives a placeholder name. Name lookup is
        // case-sensitive: "root" is found but "Root" gives -1.
        EXPECT_EQ(skeleton.boneName(29), "unknown");
        EXPECT_EQ(skeleton.findBone("Root"), -1);
    }
}

TEST_F(SkeletonFileTest, ReadsEveryFieldOfABone) {
    std::vector<NamedBone> bones = demoSkeletonBones(kAdult);
    // The fields get differing values so that a swapped pair shows up. 7, 3 and -4 prove that the
    // flags are kept as integers and not reduced to 0 or 1, and the rotation, whose squares add up
    // to 0.39, proves that it is not normalised on reading.
    Bone& b = bones[4].bone;
    b.translation = {1.5f, -2.25f, 3.125f};
    b.rotation = Quaternion{0.5f, 0.1f, -0.2f, 0.3f};
    b.hasProps = 7;
    b.canTranslate = 3;
    b.canRotate = 0;
    b.canBlend = -4;
    b.canWiggle = 1;
    b.wigglePower = 0.75f;
    ASSERT_EQ(loadLines(skeletonFileLines(bones, kAdult)), std::nullopt);
    const Bone& got = skeleton_.bone(4);
    // The outer parentheses keep the commas within the braces from splitting the macro's argument.
    EXPECT_EQ(got.translation, (std::array<float, 3>{1.5f, -2.25f, 3.125f}));
    EXPECT_EQ(got.rotation, (Quaternion{0.5f, 0.1f, -0.2f, 0.3f}));
    EXPECT_EQ(got.hasProps, 7);
    EXPECT_EQ(got.canTranslate, 3);
    EXPECT_EQ(got.canRotate, 0);
    EXPECT_EQ(got.canBlend, -4);
    EXPECT_EQ(got.canWiggle, 1);
    EXPECT_FLOAT_EQ(got.wigglePower, 0.75f);
}

TEST_F(SkeletonFileTest, FindsGameDataWithoutRegardToCase) {
    fixture::writeBytes(folder_ / "gamedata" / "ADULT-Skeleton.CMX",
                        joinLines(fixture::humanoidSkeletonLines(kAdult)));
    Skeleton skeleton;
    EXPECT_EQ(skeleton.load(kAdult, folder_.path()), std::nullopt);
    EXPECT_EQ(skeleton.boneCount(), 29);
}

TEST_F(SkeletonFileTest, ReportsAMissingBaseFolderOrFile) {
    Skeleton skeleton;
    EXPECT_EQ(skeleton.load(kAdult, {}), kNoBaseFolder);
    EXPECT_FALSE(skeleton.isLoaded());

    // Only the adult file exists: the child load does not find its own.
    fixture::writeHumanoidSkeleton(folder_ / "GameData", kAdult);
    Skeleton child;
    EXPECT_EQ(child.load(kChild, folder_.path()), kNotFound);
    EXPECT_FALSE(child.isLoaded());
    EXPECT_EQ(child.boneCount(), 0);
    // A base folder that does not exist gives the same message as one without the file; only an
    // empty path gives kNoBaseFolder.
    EXPECT_EQ(Skeleton{}.load(kAdult, folder_ / "nowhere"), kNotFound);
}

TEST_F(SkeletonFileTest, AcceptsTwentyNineBonesAndRefusesMore) {
    std::vector<NamedBone> bones = demoSkeletonBones(kAdult);
    EXPECT_EQ(loadLines(skeletonFileLines(bones, kAdult)), std::nullopt);

    // The 30th bone has a valid earlier parent, so its number alone is the reason for refusal.
    bones.push_back(NamedBone{"extra", Bone{}});
    bones.back().bone.parent = 8;
    EXPECT_EQ(loadLines(skeletonFileLines(bones, kAdult)), kTooManyParts);
    EXPECT_FALSE(skeleton_.isLoaded());
    EXPECT_EQ(skeleton_.boneCount(), 0);
}

TEST_F(SkeletonFileTest, ABoneCountOfAMillionFailsAtOnce) {
    auto lines = fixture::humanoidSkeletonLines(kAdult);
    lines[4] = "1000000";
    EXPECT_EQ(loadLines(lines), kTooManyParts);
    EXPECT_EQ(skeleton_.boneCount(), 0);
    // No bone lines follow the count, yet the answer is kTooManyParts and not kFormatError: the
    // limit has to be checked before any bone is read.
    EXPECT_EQ(loadText("a\nb\nc\nd\n1000000\n"), kTooManyParts);
    // This count does not fit in 32 bits. Cut down to them it would become -1, which passes as a
    // file without bones, so the loader must notice the overflow.
    EXPECT_EQ(loadText("a\nb\nc\nd\n2147483647999\n"), kTooManyParts);
}

TEST_F(SkeletonFileTest, ACountOfZeroOrLessReadsNoBones) {
    for (const char* count : {"0", "-5", "none"}) {
        SCOPED_TRACE(count);
        // Text that is not a number counts as zero. Such a file loads successfully, so isLoaded()
        // can be true while boneCount() is 0.
        EXPECT_EQ(loadText(std::string("a\nb\nc\nd\n") + count + "\n"), std::nullopt);
        EXPECT_TRUE(skeleton_.isLoaded());
        EXPECT_EQ(skeleton_.boneCount(), 0);
    }
}

TEST_F(SkeletonFileTest, BlankLinesAnywhereAreSkipped) {
    const auto lines = fixture::humanoidSkeletonLines(kAdult);
    // Blank lines come even before the header, so the five header lines are counted among
    // non-blank lines only. Lines of spaces or tabs and lines ending in "\r\n" are blank too.
    std::string text = "\n  \r\n";
    for (const auto& line : lines) {
        text += line + "\r\n\n   \n\t\n";
    }
    ASSERT_EQ(loadText(text), std::nullopt);
    EXPECT_EQ(skeleton_.boneCount(), 29);
    EXPECT_EQ(skeleton_.boneName(28), "r_toes");
    EXPECT_FLOAT_EQ(skeleton_.bone(1).translation[1], 3.0f);
}

TEST_F(SkeletonFileTest, LinesWithTheWrongTokenCountFail) {
    struct Case {
        const char* what;
        std::size_t line;  // offset from the first line of bone 3
        std::string text;
    };
    // A valid translation such as "| 0.0 0.35 0.0 |" has five tokens, bars included, and a
    // rotation has six. Each case is one token off, while the rest of the file stays valid.
    const Case cases[] = {
        {"name of two tokens", 0, "spine2 x"},
        {"parent of two tokens", 1, "spine1 spine2"},
        {"hasProps of two tokens", 2, "0 0"},
        {"translation without its closing bar", 3, "| 0.0 0.35 0.0"},
        {"translation with six tokens", 3, "| 0.0 0.35 0.0 0.0 |"},
        {"rotation with five tokens", 4, "| 0.0 0.0 0.0 1.0"},
        {"canTranslate of two tokens", 5, "0 1"},
        {"wiggle power of two tokens", 9, "0.0 |"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto lines = fixture::humanoidSkeletonLines(kAdult);
        lines[boneLine(kAdult, 3) + c.line] = c.text;
        EXPECT_EQ(loadLines(lines), kFormatError);
        EXPECT_FALSE(skeleton_.isLoaded());
    }
    auto lines = fixture::humanoidSkeletonLines(kAdult);
    lines[4] = "29 bones";
    EXPECT_EQ(loadLines(lines), kFormatError);
}

TEST_F(SkeletonFileTest, TheExtraLinesMayHoldAnything) {
    auto lines = fixture::humanoidSkeletonLines(kAdult);
    const std::size_t extra = boneLine(kAdult, 1) + 3;
    lines[extra] = "a b c d e f g";
    lines[extra + 1] = "| 1 2 3 |";
    lines[extra + 2] = "x";
    EXPECT_EQ(loadLines(lines), std::nullopt);
    EXPECT_EQ(skeleton_.boneCount(), 29);
}

TEST_F(SkeletonFileTest, TheExtraLinesAreFoundByPositionForEachBodyType) {
    // The child's extra lines belong to bone 0. The adult rule expects that bone's translation
    // there and fails; the child rule fails on an adult file in the same way, because it skips
    // three real lines of bone 0.
    EXPECT_EQ(loadLines(fixture::humanoidSkeletonLines(kChild), kAdult), kFormatError);
    EXPECT_FALSE(skeleton_.isLoaded());
    EXPECT_EQ(loadLines(fixture::humanoidSkeletonLines(kAdult), kChild), kFormatError);
    EXPECT_EQ(loadLines(fixture::humanoidSkeletonLines(kChild), kChild), std::nullopt);
    EXPECT_EQ(skeleton_.bodyType(), kChild);
}

TEST_F(SkeletonFileTest, ParentsAreEarlierBonesOnly) {
    auto lines = fixture::humanoidSkeletonLines(kAdult);
    // Each replacement is a well-formed single token, so the load succeeds and the bone becomes a
    // root with parent -1 instead of causing an error.
    lines[boneLine(kAdult, 5) + 1] = "nosuchbone";  // no bone has that name
    lines[boneLine(kAdult, 6) + 1] = "neck1";       // its own name
    lines[boneLine(kAdult, 7) + 1] = "head";        // a later bone
    lines[boneLine(kAdult, 8) + 1] = "Neck2";       // case differs
    ASSERT_EQ(loadLines(lines), std::nullopt);
    EXPECT_EQ(skeleton_.bone(5).parent, -1);
    EXPECT_EQ(skeleton_.bone(6).parent, -1);
    EXPECT_EQ(skeleton_.bone(7).parent, -1);
    EXPECT_EQ(skeleton_.bone(8).parent, -1);
    // Bone 5 lost its own parent but can still be found by name, so its child keeps its link.
    EXPECT_EQ(skeleton_.bone(9).parent, 5);

    // A repeated name: the parent is the first bone that has it.
    lines = fixture::humanoidSkeletonLines(kAdult);
    lines[boneLine(kAdult, 4)] = "spine2";
    lines[boneLine(kAdult, 5) + 1] = "spine2";
    ASSERT_EQ(loadLines(lines), std::nullopt);
    EXPECT_EQ(skeleton_.bone(5).parent, 3);

    // Every walk up from any bone ends at a root within 29 steps.
    for (int i = 0; i < skeleton_.boneCount(); ++i) {
        int steps = 0;
        for (int b = i; b >= 0; b = skeleton_.bone(b).parent) {
            // Because a parent's index is below its child's, the walk strictly descends and cannot
            // loop. Code that handles bones in index order can rely on the parent coming first.
            ASSERT_LT(skeleton_.bone(b).parent, b);
            ASSERT_LE(++steps, 29);
        }
    }
}

TEST_F(SkeletonFileTest, ASecondLoadKeepsTheLoadedBones) {
    fixture::writeHumanoidSkeleton(folder_ / "GameData", kAdult);
    Skeleton skeleton;
    ASSERT_EQ(skeleton.load(kAdult, folder_.path()), std::nullopt);
    // The file is now unreadable as a skeleton, so the next load can succeed only by not reading
    // it. The calls after it pass another body type, an empty base folder and a missing file: the
    // loaded state is checked before any argument.
    fixture::writeBytes(folder_ / "GameData" / "adult-skeleton.cmx", "garbage");
    EXPECT_EQ(skeleton.load(kAdult, folder_.path()), std::nullopt);
    EXPECT_EQ(skeleton.load(kChild, {}), std::nullopt);
    EXPECT_EQ(skeleton.loadFile(kChild, folder_ / "missing.cmx"), std::nullopt);
    EXPECT_EQ(skeleton.boneCount(), 29);
    EXPECT_EQ(skeleton.bodyType(), kAdult);
    EXPECT_EQ(skeleton.boneName(0), "root");
}

TEST_F(SkeletonFileTest, RestPoseFillsOnlyTheBonesRead) {
    std::vector<NamedBone> bones = demoSkeletonBones(kAdult);
    bones.resize(20);
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const float f = static_cast<float>(i);
        // The squares add up to at least 0.5625 and x differs from bone to bone, so the checks
        // below catch both normalising and a shifted index.
        bones[i].bone.rotation = Quaternion{0.5f, 0.01f * f, 0.5f, -0.25f};
    }
    ASSERT_EQ(loadLines(skeletonFileLines(bones, kAdult)), std::nullopt);
    ASSERT_EQ(skeleton_.boneCount(), 20);

    Pose pose;
    // The marker shows which joints restPose writes: 0 to 19 are overwritten, while 20 to 28,
    // which have no bone, and the time keep what the caller put there.
    const Quaternion marker{0.25f, 9.0f, 8.0f, 7.0f};
    pose.joints.fill(marker);
    pose.time = 77;
    EXPECT_TRUE(skeleton_.restPose(pose));
    EXPECT_EQ(pose.root, (Vector3{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(pose.pelvis, (Vector3{0.0f, 3.0f, 0.0f}));
    for (int i = 0; i < 29; ++i) {
        SCOPED_TRACE(i);
        const auto& joint = pose.joints[static_cast<std::size_t>(i)];
        if (i < 20) {
            EXPECT_FLOAT_EQ(joint.w, 0.5f);
            EXPECT_FLOAT_EQ(joint.x, 0.01f * static_cast<float>(i));
            EXPECT_FLOAT_EQ(joint.y, 0.5f);
            EXPECT_FLOAT_EQ(joint.z, -0.25f);
        } else {
            EXPECT_EQ(joint, marker);
        }
    }
    EXPECT_EQ(pose.time, 77);

    Skeleton empty;
    // Without bones there is no rest pose, and the caller learns this from the false result.
    EXPECT_FALSE(empty.restPose(pose));
}

TEST_F(SkeletonFileTest, AFileCutAtAnyLineFails) {
    for (int bodyType : {kAdult, kChild}) {
        const auto lines = fixture::humanoidSkeletonLines(bodyType);
        // Starting at 0 covers the empty file, which is a format error and not a missing file.
        for (std::size_t keep = 0; keep < lines.size(); ++keep) {
            SCOPED_TRACE(keep);
            const std::vector<std::string> cut(lines.begin(),
                                               lines.begin() + static_cast<std::ptrdiff_t>(keep));
            EXPECT_EQ(loadLines(cut, bodyType), kFormatError);
            EXPECT_FALSE(skeleton_.isLoaded());
            // A load that fails midway is held only to the upper limit here, so do not rely on a
            // count of 0 after kFormatError.
            EXPECT_LE(skeleton_.boneCount(), 29);
        }
    }
    // The last line without its line end still counts.
    std::string text = joinLines(fixture::humanoidSkeletonLines(kAdult));
    text.pop_back();
    EXPECT_EQ(loadText(text), std::nullopt);
}

TEST_F(SkeletonFileTest, ALongLineKeepsItsFirstPart) {
    auto lines = fixture::humanoidSkeletonLines(kAdult);
    lines[boneLine(kAdult, 10)] = std::string(2000, 'n');
    ASSERT_EQ(loadLines(lines), std::nullopt);
    // The overlong name is replaced by a fixed text. Bone 11 still gets its own name, which shows
    // that the rest of the long line is not taken for further lines.
    EXPECT_EQ(skeleton_.boneName(10), "too long");
    EXPECT_EQ(skeleton_.boneName(11), "l_forearm");

    // Spaces within the first 1023 characters make several tokens.
    lines[boneLine(kAdult, 10)] = "a " + std::string(1998, 'n');
    EXPECT_EQ(loadLines(lines), kFormatError);
}

TEST_F(SkeletonFileTest, SurvivesBinaryGarbage) {
    // A fixed seed gives the same bytes on every run, so a failing round can be repeated. Unsigned
    // arithmetic wraps by definition, and bits 16 to 23 of the state supply each byte.
    std::uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return static_cast<char>((state >> 16) & 0xFF);
    };
    for (int round = 0; round < 40; ++round) {
        std::string bytes(static_cast<std::size_t>(round * 97 + 1), '\0');
        for (char& c : bytes)
            c = next();
        SCOPED_TRACE(round);
        // The result is left open, since garbage may fail in more than one way; the point is that
        // the call returns with the bone count within its limit. Sizes run from 1 to 39 * 97 + 1 =
        // 3784 bytes.
        loadText(bytes);
        EXPECT_LE(skeleton_.boneCount(), 29);
        // The same bytes after a valid header and count.
        EXPECT_EQ(loadText("h\nh\nh\nh\n29\n" + bytes), kFormatError);
    }
}

}  // namespace
}  // namespace kinemor
