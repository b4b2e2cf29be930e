/*
 * Tests the pose library through its text files and its lookups by body type. The fixture writes
 * an adult and a child skeleton into a scratch folder, loads them and resets the library from
 * their rest poses, so each fixture test starts with two poses and two subsets. A pose carries its
 * body type in its time field, where -1 stands for both. Subsets are kept as a flat list in which
 * a name and its mask alternate, which is why the subset counts and indices below go up in twos.
 * Calls that load or save return an empty optional on success and a message on failure.
 */
#include "skeleton/PoseLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/ScratchFolder.h"
#include "support/SkeletonFixture.h"

namespace kinemor {
namespace {

using testing::ScratchFolder;

constexpr std::string_view kNotFound = "Load Poses:\nPose library not found";
constexpr std::string_view kNotALibrary = "Load Poses:\nFile is not a Pose library";
constexpr std::string_view kDataError = "Load Poses:\nData error";
constexpr std::string_view kNoData = "Load Poses:\nPose library contains no data";
constexpr std::string_view kSaveFailed = "Save Poses:\nFailed to open file for write";

// A mask has 32 characters: the digit of the body type, then 31 flags, one each for the root, the
// pelvis and the 29 joints.
const std::string kAdultAll = "0" + std::string(31, '1');
const std::string kChildAll = "1" + std::string(31, '1');

// The text form of a pose, as library files carry it.
std::string poseText(const Pose& pose) {
    // The result is 32 lines: the time, the root, the pelvis and 29 joints. The name line that
    // comes before them in a library is left to the caller.
    std::string text = "Time " + std::to_string(pose.time) + "\n";
    char line[160];
    std::snprintf(line, sizeof line, "| %9.6f %9.6f %9.6f |\n", pose.root.x, pose.root.y,
                  pose.root.z);
    text += line;
    std::snprintf(line, sizeof line, "| %9.6f %9.6f %9.6f |\n", pose.pelvis.x, pose.pelvis.y,
                  pose.pelvis.z);
    text += line;
    for (const Quaternion& q : pose.joints) {
        std::snprintf(line, sizeof line, "| %9.6f %9.6f %9.6f %9.6f |\n", q.x, q.y, q.z, q.w);
        text += line;
    }
    return text;
}

// A pose whose every channel differs from the others, so that mix-ups show.
Pose samplePose(float seed) {
    Pose pose;
    pose.root = Vector3{seed, seed + 0.5f, seed - 0.25f};
    pose.pelvis = Vector3{-seed, 2.0f * seed, 0.125f};
    for (std::size_t j = 0; j < pose.joints.size(); ++j) {
        // The step of 0.01 per joint still shows in the six decimals of a file. With seed 1, joint
        // 3 becomes x 0.53, y 0.03, z -0.03, w 0.1. These are not unit quaternions, so a library
        // that normalized them would fail the comparisons.
        const float f = static_cast<float>(j) / 100.0f;
        pose.joints[j] = Quaternion{0.5f + f, f, -f, seed / 10.0f};
    }
    return pose;
}

// Compares poses that went through text. Six decimals round by at most 0.0000005, which the
// tolerance of 1e-6 covers; the time is a whole number and has to match exactly.
void expectPoseNear(const Pose& got, const Pose& want) {
    EXPECT_EQ(got.time, want.time);
    EXPECT_NEAR(got.root.x, want.root.x, 1e-6);
    EXPECT_NEAR(got.root.y, want.root.y, 1e-6);
    EXPECT_NEAR(got.root.z, want.root.z, 1e-6);
    EXPECT_NEAR(got.pelvis.x, want.pelvis.x, 1e-6);
    EXPECT_NEAR(got.pelvis.y, want.pelvis.y, 1e-6);
    EXPECT_NEAR(got.pelvis.z, want.pelvis.z, 1e-6);
    for (std::size_t j = 0; j < got.joints.size(); ++j) {
        EXPECT_NEAR(got.joints[j].w, want.joints[j].w, 1e-6) << j;
        EXPECT_NEAR(got.joints[j].x, want.joints[j].x, 1e-6) << j;
        EXPECT_NEAR(got.joints[j].y, want.joints[j].y, 1e-6) << j;
        EXPECT_NEAR(got.joints[j].z, want.joints[j].z, 1e-6) << j;
    }
}

class PoseLibraryTest : public ::testing::Test {
  protected:
    // The order matters: the files must exist before the skeletons load, and both skeletons must
    // be loaded before the library takes its defaults from them. A failed ASSERT here keeps the
    // test body from running.
    void SetUp() override {
        for (int bodyType : {kAdult, kChild}) {
            fixture::writeHumanoidSkeleton(folder_ / "GameData", bodyType);
        }
        ASSERT_EQ(adult_.load(kAdult, folder_.path()), std::nullopt);
        ASSERT_EQ(child_.load(kChild, folder_.path()), std::nullopt);
        library_.resetToDefaults(adult_, child_);
    }

    std::filesystem::path writeFile(const std::string& name, const std::string& text) {
        const auto path = folder_ / name;
        fixture::writeBytes(path, text);
        return path;
    }

    ScratchFolder folder_{"poselib"};
    Skeleton adult_;
    Skeleton child_;
    PoseLibrary library_;
};

TEST_F(PoseLibraryTest, ANewLibraryHoldsTheTwoDefaults) {
    ASSERT_EQ(library_.poseCount(), 2);
    EXPECT_EQ(library_.poseName(0), "Default");
    EXPECT_EQ(library_.poseName(1), "Default");
    EXPECT_EQ(library_.pose(0)->time, kAdult);
    EXPECT_EQ(library_.pose(1)->time, kChild);

    // The expected pose is built from the skeleton itself, then given the body type in its time
    // field, as the library does for its defaults.
    Pose adultRest;
    adult_.restPose(adultRest);
    adultRest.time = kAdult;
    EXPECT_EQ(*library_.pose(0), adultRest);
    EXPECT_FLOAT_EQ(library_.pose(0)->pelvis.y, 3.0f);
    EXPECT_LT(library_.pose(1)->pelvis.y, 3.0f);

    ASSERT_EQ(library_.subsetEntryCount(), 4);
    EXPECT_EQ(library_.subsets().name(0), "All");
    EXPECT_EQ(library_.subsets().name(1), kAdultAll);
    EXPECT_EQ(library_.subsets().name(2), "All");
    EXPECT_EQ(library_.subsets().name(3), kChildAll);
    EXPECT_FALSE(library_.isModified());
    EXPECT_TRUE(library_.path().empty());
    // An index past the last pose gives a null pointer.
    EXPECT_EQ(library_.pose(2), nullptr);
}

TEST_F(PoseLibraryTest, SavingANewLibraryWritesItsCounts) {
    const auto path = folder_ / "new.psl";
    ASSERT_EQ(library_.save(path), std::nullopt);
    EXPECT_EQ(library_.path(), path);
    const std::string text = fixture::readBytes(path);
    EXPECT_EQ(text.substr(0, text.find('\n')), "POSELIBRARY2 2 4");
    // One header line, two poses of 33 lines each (name, time, root, pelvis, 29 joints) and four
    // subset lines make 71.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + 2 * 33 + 4);
    EXPECT_NE(text.find("Default\nTime 1\n"), std::string::npos);
    // Each subset takes 4 characters for "All" and its line end and 33 for the mask and its line
    // end, so the two fill the last 74 characters.
    EXPECT_EQ(text.substr(text.size() - 74), "All\n" + kAdultAll + "\nAll\n" + kChildAll + "\n");
}

TEST_F(PoseLibraryTest, PosesNamesAndSubsetsSurviveARoundTrip) {
    // Spaces at the start, inside and at the end show that a name is read as a whole line, neither
    // trimmed nor split into words.
    const std::vector<std::string> names = {"  leading spaces", "inner   spaces here", "x",
                                            "trailing  "};
    for (std::size_t i = 0; i < names.size(); ++i) {
        library_.addPose(names[i], samplePose(static_cast<float>(i) + 1.0f),
                         static_cast<int>(i % 2), false);
    }
    library_.addSubset("arms only", "0000000000000111111000000000000");
    library_.addSubset(" child legs", "1000000000000000000000011110000");
    EXPECT_TRUE(library_.isModified());
    const auto path = folder_ / "round.psl";
    ASSERT_EQ(library_.save(path), std::nullopt);
    EXPECT_FALSE(library_.isModified());

    PoseLibrary loaded;
    // Set beforehand so that the check after loading proves that load clears the flag; a fresh
    // library could pass without it.
    loaded.setModified(true);
    ASSERT_EQ(loaded.load(path), std::nullopt);
    EXPECT_FALSE(loaded.isModified());
    EXPECT_FALSE(loaded.isOldFormat());
    EXPECT_EQ(loaded.path(), path);
    // The two defaults come first, so the four added poses have the indices 2 to 5.
    ASSERT_EQ(loaded.poseCount(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(loaded.poseName(i), library_.poseName(i));
        expectPoseNear(*loaded.pose(i), *library_.pose(i));
    }
    EXPECT_EQ(loaded.poseName(2), "  leading spaces");
    EXPECT_EQ(loaded.poseName(3), "inner   spaces here");
    ASSERT_EQ(loaded.subsetEntryCount(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(loaded.subsets().name(i), library_.subsets().name(i));

    // Saving what was read gives the same bytes.
    ASSERT_EQ(loaded.save(folder_ / "again.psl"), std::nullopt);
    EXPECT_EQ(fixture::readBytes(folder_ / "again.psl"), fixture::readBytes(path));
}

TEST_F(PoseLibraryTest, TheOlderFormatLoadsForBothBodyTypesAndSavesAsTheCurrentOne) {
    std::string text = "POSELIBRARY 3\n";
    std::vector<Pose> poses;
    for (int i = 0; i < 3; ++i) {
        poses.push_back(samplePose(static_cast<float>(i) + 0.5f));
        // A value that is neither body type nor -1, so that the test sees the loader replace it.
        poses.back().time = 9;
        text += "old pose " + std::to_string(i) + "\n" + poseText(poses.back());
    }
    const auto path = writeFile("old.psl", text);
    // Adds two entries to the four defaults. The older format has no subsets, so loading it must
    // leave all six in place.
    library_.addSubset("kept", kChildAll);
    ASSERT_EQ(library_.load(path), std::nullopt);
    EXPECT_TRUE(library_.isOldFormat());
    EXPECT_FALSE(library_.isModified());
    ASSERT_EQ(library_.poseCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Pose want = poses[static_cast<std::size_t>(i)];
        // Loading the older format marks each pose as usable by both body types and doubles the
        // root's z. The first pose has seed 0.5, so its z of 0.25 must arrive as 0.5.
        want.time = -1;
        want.root.z *= 2.0f;
        expectPoseNear(*library_.pose(i), want);
        EXPECT_EQ(library_.poseName(i), "old pose " + std::to_string(i));
    }
    EXPECT_EQ(library_.subsetEntryCount(), 6) << "the subsets in memory stay";
    EXPECT_EQ(library_.poseIndexFor(2, kAdult), 2);
    EXPECT_EQ(library_.poseIndexFor(2, kChild), 2);

    // Without an argument, save writes to the path that load remembered, so the old file is
    // replaced by one in the current format.
    ASSERT_EQ(library_.save(), std::nullopt);
    const std::string saved = fixture::readBytes(path);
    EXPECT_EQ(saved.substr(0, saved.find('\n')), "POSELIBRARY2 3 6");
    PoseLibrary again;
    ASSERT_EQ(again.load(path), std::nullopt);
    EXPECT_FALSE(again.isOldFormat());
    // The saved z is already doubled and the new header says so by its format; a second doubling
    // would show here.
    for (int i = 0; i < 3; ++i)
        expectPoseNear(*again.pose(i), *library_.pose(i));
    // The result is the index of the name entry: 0 to 3 hold the defaults, so "kept" is at 4 and
    // its mask at 5.
    EXPECT_EQ(again.findSubset("kept", kChild), 4);
}

TEST_F(PoseLibraryTest, LoadFailuresReportTheirMessage) {
    const std::string pose = "p\n" + poseText(samplePose(1.0f));
    std::string badJoint = poseText(samplePose(1.0f));
    // Leaves the bar in front and four numbers, five tokens where a joint line needs six.
    badJoint.replace(badJoint.rfind(" |\n"), 3, "\n");  // last joint line loses its bar
    struct Case {
        const char* what;
        std::string text;
        std::string_view message;
    };
    // An unknown first word means the file is not a library, while a known word followed by wrong
    // counts or too little data is a data error. The garbage case passes its length of 17 because
    // a string built from the bare literal would end at the zero byte inside it.
    const Case cases[] = {
        {"empty file", "", kNotALibrary},
        {"blank lines only", "\n\n  \n", kNotALibrary},
        {"other word", "POSELIBRARY3 1 0\n" + pose, kNotALibrary},
        {"word in lower case", "poselibrary2 1 0\n" + pose, kNotALibrary},
        {"no subset count", "POSELIBRARY2 1\n" + pose, kDataError},
        {"old word with a subset count", "POSELIBRARY 1 0\n" + pose, kDataError},
        {"four tokens", "POSELIBRARY2 1 0 0\n" + pose, kDataError},
        {"joint line of five tokens", "POSELIBRARY2 1 0\np\n" + badJoint, kDataError},
        {"more poses than the file holds", "POSELIBRARY2 2 0\n" + pose, kDataError},
        {"negative pose count", "POSELIBRARY2 -1 0\n" + pose, kDataError},
        {"negative subset count", "POSELIBRARY2 1 -2\n" + pose, kDataError},
        {"huge pose count", "POSELIBRARY2 2000000000 0\n" + pose, kDataError},
        {"huge subset count", "POSELIBRARY2 1 2000000000\n" + pose, kDataError},
        {"no poses", "POSELIBRARY2 0 2\nAll\n" + kAdultAll + "\n", kNoData},
        {"binary garbage", std::string("\x01\xff\x80POSELIBRARY2\0\x7f", 17), kNotALibrary},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new library for each case keeps the remains of one failed load out of the next.
        PoseLibrary library;
        EXPECT_EQ(library.load(writeFile("bad.psl", c.text)), c.message);
    }
    EXPECT_EQ(PoseLibrary{}.load(folder_ / "missing.psl"), kNotFound);
}

TEST_F(PoseLibraryTest, AFailedLoadLeavesWhatTheFormatSays) {
    const auto wrongWord = writeFile("word.psl", "NOTALIBRARY 1 0\n");
    library_.addSubset("mine", kAdultAll);
    // Gives the library a path of its own, so that the checks below can tell whether a failed load
    // replaced it.
    ASSERT_EQ(library_.save(folder_ / "mine.psl"), std::nullopt);

    // These two loads fail before a format is recognized, so poses, subsets and path must stay.
    // They have to run before the truncated file, which does change the library.
    EXPECT_EQ(library_.load(folder_ / "missing.psl"), kNotFound);
    EXPECT_EQ(library_.load(wrongWord), kNotALibrary);
    EXPECT_EQ(library_.poseCount(), 2) << "library unchanged";
    EXPECT_EQ(library_.subsetEntryCount(), 6);
    EXPECT_EQ(library_.path(), folder_ / "mine.psl");

    // The header is valid but the pose ends after its time line. By then load has taken over the
    // path and cleared the subsets, and neither is restored on failure.
    const auto bad = writeFile("bad.psl", "POSELIBRARY2 1 2\np\nTime 0\n");
    EXPECT_EQ(library_.load(bad), kDataError);
    EXPECT_EQ(library_.path(), bad);
    EXPECT_EQ(library_.subsetEntryCount(), 0) << "the current format clears the subsets";
    // The check allows either outcome for the half-read pose: kept or dropped.
    EXPECT_LE(library_.poseCount(), 1);
}

TEST_F(PoseLibraryTest, MissingSubsetLinesAtTheEndBecomeEmptyEntries) {
    const std::string text =
        "POSELIBRARY2 1 4\n p \n" + poseText(samplePose(2.0f)) + "All\n" + kAdultAll + "\nlegs\n";
    // The header promises four subset lines and the file ends after three. Unlike missing pose
    // lines, this is no error: the mask of "legs" becomes an empty string.
    ASSERT_EQ(library_.load(writeFile("short.psl", text)), std::nullopt);
    ASSERT_EQ(library_.subsetEntryCount(), 4);
    EXPECT_EQ(library_.subsets().name(2), "legs");
    EXPECT_EQ(library_.subsets().name(3), "");
    EXPECT_EQ(library_.findSubset("legs", kAdult), -1) << "an empty mask matches no body type";
    EXPECT_EQ(library_.findSubset("All", kAdult), 0);
    EXPECT_EQ(library_.poseName(0), " p ");
}

TEST_F(PoseLibraryTest, LookupsCountOnlyEntriesOfTheBodyType) {
    // The first argument counts only the entries that fit the body type, and the result is the
    // index in the whole list. The child's entry 0 is therefore pose 1, and -1 means there is
    // none.
    EXPECT_EQ(library_.poseIndexFor(0, kAdult), 0);
    EXPECT_EQ(library_.poseIndexFor(0, kChild), 1);
    EXPECT_EQ(library_.poseIndexFor(1, kChild), -1);
    EXPECT_EQ(library_.poseIndexFor(1, kAdult), -1);
    EXPECT_EQ(library_.poseIndexFor(-1, kAdult), -1);
    // The result points at the name entry, so the child's first subset is at 2, behind the adult's
    // name and mask.
    EXPECT_EQ(library_.subsetIndexFor(0, kChild), 2);
    EXPECT_EQ(library_.subsetIndexFor(0, kAdult), 0);
    EXPECT_EQ(library_.subsetIndexFor(1, kAdult), -1);
    EXPECT_EQ(library_.findPose("Default", kChild), 1);
    EXPECT_EQ(library_.findPose("default", kAdult), -1);
    EXPECT_EQ(library_.findSubset("All", kChild), 2);
    EXPECT_EQ(library_.findSubset("all", kChild), -1);
    EXPECT_EQ(library_.subsetNameFor(0, kChild), "All");
    EXPECT_EQ(library_.subsetNameFor(1, kChild), std::nullopt);
    EXPECT_EQ(library_.poseNameFor(0, kChild), "Default");
    EXPECT_EQ(library_.poseNameFor(3, kChild), std::nullopt);

    // A pose for any body type counts for both; child poses are skipped for adults.
    library_.addPose("any", samplePose(1.0f), -1, false);
    library_.addPose("small", samplePose(2.0f), kChild, false);
    library_.addPose("Default", samplePose(3.0f), kChild, false);
    // The list is now Default (adult), Default (child), any, small, Default (child). Adults count
    // the indices 0 and 2, children 1, 2, 3 and 4, so entry 2 is missing for adults and is "small"
    // at index 3 for children.
    EXPECT_EQ(library_.poseIndexFor(1, kAdult), 2);
    EXPECT_EQ(library_.poseIndexFor(2, kAdult), -1);
    EXPECT_EQ(library_.poseIndexFor(2, kChild), 3);
    EXPECT_EQ(library_.poseNameFor(2, kChild), "small");
    EXPECT_EQ(library_.findPose("any", kChild), 2);
    EXPECT_EQ(library_.findPose("small", kAdult), -1);
    EXPECT_EQ(library_.findPose("Default", kChild), 1) << "the first match wins";
}

TEST_F(PoseLibraryTest, OnlyMasksOfThirtyTwoCharactersMatch) {
    // The defaults fill the entries 0 to 3, so these five names land at 4, 6, 8, 10 and 12. Only
    // the last has a mask of the right length, which makes it the adult's second subset after
    // "All".
    library_.addSubset("short", "0111");
    library_.addSubset("long", kAdultAll + "1");
    library_.addSubset("empty", "");
    library_.addSubset("legs", "0000000000000000000000011111111");
    library_.addSubset("legs", "0" + std::string(30, '0') + "1");
    EXPECT_EQ(library_.findSubset("short", kAdult), -1);
    EXPECT_EQ(library_.findSubset("long", kAdult), -1);
    EXPECT_EQ(library_.findSubset("empty", kAdult), -1);
    EXPECT_EQ(library_.findSubset("legs", kAdult), 12) << "the 31-character mask is skipped";
    EXPECT_EQ(library_.findSubset("legs", kChild), -1);
    EXPECT_EQ(library_.subsetIndexFor(1, kAdult), 12);
    EXPECT_EQ(library_.subsetIndexFor(2, kAdult), -1);

    EXPECT_EQ(SubsetMask::all(kChild), kChildAll);
    EXPECT_TRUE(SubsetMask::isFor(kChildAll, kChild));
    EXPECT_FALSE(SubsetMask::isFor(kChildAll, kAdult));
    EXPECT_FALSE(SubsetMask::isFor(kChildAll, -1));
    // Position 0 holds the body type, 1 the root, 2 the pelvis and 3 onwards the joints, so joint
    // 28 is at position 31, the last one. This mask selects the root, joint 0 and joint 28.
    const std::string mask =
        "0"
        "10"
        "1" +
        std::string(27, '0') + "1";
    EXPECT_TRUE(SubsetMask::includes(mask, kRootChannel));
    EXPECT_FALSE(SubsetMask::includes(mask, kPelvisChannel));
    EXPECT_TRUE(SubsetMask::includes(mask, 0));
    EXPECT_FALSE(SubsetMask::includes(mask, 1));
    EXPECT_TRUE(SubsetMask::includes(mask, 28));
    EXPECT_FALSE(SubsetMask::includes(mask, 29));
    EXPECT_FALSE(SubsetMask::includes(mask, kNoChannel));
    EXPECT_FALSE(SubsetMask::includes("01", 0)) << "beyond the end of a short mask";
}

TEST_F(PoseLibraryTest, EditsMarkTheLibraryModified) {
    library_.addPose("p", samplePose(1.0f), kAdult, false);
    EXPECT_TRUE(library_.isModified());
    EXPECT_EQ(library_.pose(2)->time, kAdult);
    library_.resetToDefaults(adult_, child_);
    EXPECT_FALSE(library_.isModified());
    library_.addSubset("s", kAdultAll);
    EXPECT_TRUE(library_.isModified());
    // A name of 127 characters is replaced by "too long". The last argument adds the pose as a
    // default, which also adds an "All" subset for its body type and clears the modified flag that
    // addSubset had just set.
    library_.addPose(std::string(127, 'n'), samplePose(1.0f), kChild, true);
    EXPECT_FALSE(library_.isModified());
    EXPECT_EQ(library_.poseName(2), "too long");
    // Four entries from the reset, two for "s" and two for the new "All" make eight; the child
    // mask is the last of them.
    EXPECT_EQ(library_.subsetEntryCount(), 8) << "asDefault adds another All";
    EXPECT_EQ(library_.subsets().name(7), kChildAll);
    library_.clear();
    EXPECT_EQ(library_.poseCount(), 0);
    EXPECT_EQ(library_.subsetEntryCount(), 0);
    EXPECT_FALSE(library_.isModified());
}

TEST_F(PoseLibraryTest, ACopyIsAValueThatLaterEditsDoNotReach) {
    const PoseLibrary kept = library_;
    const std::size_t keptBytes = kept.byteSize();
    // Adding this many poses makes the list grow well past its first size, and the write through
    // the pointer below changes a pose in place. The copy must notice neither.
    for (int i = 0; i < 40; ++i)
        library_.addPose("p" + std::to_string(i), samplePose(float(i)), kAdult, false);
    library_.addSubset("s", kAdultAll);
    library_.pose(0)->pelvis.y = 99.0f;
    // Forty poses were added; asking for the size of only 32 leaves the check some room.
    EXPECT_GT(library_.byteSize(), keptBytes + 32 * sizeof(Pose));

    EXPECT_EQ(kept.poseCount(), 2);
    EXPECT_FLOAT_EQ(kept.pose(0)->pelvis.y, 3.0f);
    EXPECT_EQ(kept.subsetEntryCount(), 4);
    EXPECT_FALSE(kept.isModified());
    EXPECT_EQ(kept.byteSize(), keptBytes);

    // Assigning the copy back works as an undo: poses, names and the modified flag all return to
    // their earlier state.
    library_ = kept;
    EXPECT_EQ(library_.poseCount(), 2);
    EXPECT_EQ(library_.poseName(1), "Default");
    EXPECT_FALSE(library_.isModified());
}

TEST_F(PoseLibraryTest, AFailedSaveLeavesTheOldFileAlone) {
    EXPECT_EQ(library_.save(), kSaveFailed) << "no path yet";

    const auto missing = folder_ / "no" / "such" / "folder" / "lib.psl";
    EXPECT_EQ(library_.save(missing), kSaveFailed);
    EXPECT_EQ(library_.path(), missing) << "the given path is taken over";
    EXPECT_FALSE(std::filesystem::exists(missing));

    // The target is a folder: the final rename fails and the folder stays as it was.
    const auto folderTarget = folder_ / "taken.psl";
    std::filesystem::create_directory(folderTarget);
    fixture::writeBytes(folderTarget / "inside", "keep");
    library_.addPose("p", samplePose(1.0f), kAdult, false);
    EXPECT_EQ(library_.save(folderTarget), kSaveFailed);
    // A failed save must keep the flag set, since the edit has not reached the disk.
    EXPECT_TRUE(library_.isModified());
    EXPECT_TRUE(std::filesystem::is_directory(folderTarget));
    EXPECT_EQ(fixture::readBytes(folderTarget / "inside"), "keep");
    // The empty braces become a default directory iterator, which marks the end, so the distance
    // is the number of entries in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), {}), 2)
        << "no temporary file is left behind (GameData, taken.psl)";
}

TEST_F(PoseLibraryTest, SavingIntoAReadOnlyFolderKeepsTheOldFile) {
    const auto locked = folder_ / "locked";
    const auto target = locked / "lib.psl";
    const std::string old = "POSELIBRARY2 0 0\nold content\n";
    // The old file has to be written before the folder loses its write permission.
    fixture::writeBytes(target, old);
    std::filesystem::permissions(
        locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    {
        // Some users, such as root, can write despite the permission bits, and the save would then
        // succeed. The probe finds this out by trying, and the test is skipped in that case.
        FILE* probe = std::fopen((locked / "probe").c_str(), "w");
        if (probe) {
            std::fclose(probe);
            std::filesystem::remove(locked / "probe");
            GTEST_SKIP() << "this user can write into read-only folders";
        }
    }
    EXPECT_EQ(library_.save(target), kSaveFailed);
    EXPECT_EQ(fixture::readBytes(target), old);
}

TEST_F(PoseLibraryTest, LongPathsStayWhole) {
    // The two folder names alone make the path longer than 300 characters, while each name stays
    // below the usual limit of 255. A path cut to a fixed buffer would fail the comparisons.
    const auto deep = folder_ / std::string(150, 'd') / std::string(150, 'e') / "library.psl";
    std::filesystem::create_directories(deep.parent_path());
    ASSERT_EQ(library_.save(deep), std::nullopt);
    EXPECT_EQ(library_.path(), deep);
    PoseLibrary loaded;
    ASSERT_EQ(loaded.load(deep), std::nullopt);
    EXPECT_EQ(loaded.path(), deep);
    ASSERT_EQ(loaded.save(), std::nullopt);
    // After two saves the folder holds just the library, so no temporary file stayed behind under
    // a long path either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(deep.parent_path()), {}), 1);
}

}  // namespace
}  // namespace kinemor
