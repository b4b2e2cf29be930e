/*
 * Builds small GameData trees on disk, scans them with an AnimationCatalog and compares what the
 * catalog then answers by entry index. A scan turns the files of the Animation folder into
 * entries: one for a keyframe file or text skill, up to ten for a container. The tests do not rely
 * on the order of the files, so those with several files go through entriesOfFile, which finds the
 * indexes by file name. Indexes belong to one scan, and a query with a bad index gives nullopt or
 * -1.
 */
#include "gamedata/AnimationCatalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/GameDataTreeFixture.h"

namespace kinemor {
namespace {

namespace fs = std::filesystem;
using testing::ContainerSkill;
using testing::GameDataTree;

// Indexes of the entries that come from one file, in entry order.
std::vector<int> entriesOfFile(const AnimationCatalog& catalog, const std::string& fileName) {
    std::vector<int> found;
    for (int i = 0; i < catalog.count(); ++i) {
        const auto data = catalog.entry(i);
        // The entry's fileIndex points into fileNames(). The checked at() makes a wrong index
        // throw, which fails the test instead of reading past the list.
        if (data && catalog.fileNames().at(static_cast<std::size_t>(data->fileIndex)) == fileName) {
            found.push_back(i);
        }
    }
    return found;
}

// Queries must be harmless before a scan. framesOf() uses -1 for "no such entry" because 0 is a
// real answer, given for a file without a usable frame count.
TEST(AnimationCatalog, AnswersNothingBeforeTheFirstScan) {
    AnimationCatalog catalog;
    EXPECT_TRUE(catalog.notScanned());
    EXPECT_FALSE(catalog.changed());
    EXPECT_EQ(catalog.count(), 0);
    EXPECT_EQ(catalog.nameOf(0), std::nullopt);
    EXPECT_EQ(catalog.framesOf(0), -1);
    EXPECT_EQ(catalog.pathOf("/data", 0), std::nullopt);
    EXPECT_EQ(catalog.nthWithFrames(0, -1), -1);
}

TEST(AnimationCatalog, ListsKeyframeTextAndContainerSkills) {
    GameDataTree tree;
    // The third number of the KeyFrame line is the frame count, here 40.
    tree.addKeyframeFile("walk.kfd", "KeyFrame 3 20 40");
    // The stored number of a skill is halved with integer division: 61 gives 30 frames, and the
    // container values 20, 40 and 7 give 10, 20 and 3.
    tree.addTextSkill("sit.cmx", "a2o-sit", 61);
    // The next four files must give no entries. The .cfp files, in either letter case, and the dot
    // file are also left out of fileNames(), while notes.txt stays in that list without an entry.
    tree.addFile("Animation/sit.cfp", "\xff\x01\x02\x03\x04");
    tree.addFile("Animation/SIT2.CFP", "");
    tree.addFile("Animation/.hidden.kfd", "KeyFrame 3 20 40\n");
    tree.addFile("Animation/notes.txt", "text");
    tree.addContainer("pack.cmx.bcf", {{"one", 20}, {"two", 40}, {"three", 7}});

    AnimationCatalog catalog;
    catalog.scan(tree.dataFolder());
    EXPECT_FALSE(catalog.notScanned());
    EXPECT_TRUE(catalog.changed());
    catalog.clearChanged();
    EXPECT_FALSE(catalog.changed());

    // The folder may list its files in any order, so a sorted copy is compared.
    auto files = catalog.fileNames();
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files,
              (std::vector<std::string>{"notes.txt", "pack.cmx.bcf", "sit.cmx", "walk.kfd"}));
    // One entry each for walk.kfd and sit.cmx, plus three for the skills of the container.
    ASSERT_EQ(catalog.count(), 5);

    const auto walk = entriesOfFile(catalog, "walk.kfd");
    ASSERT_EQ(walk.size(), 1u);
    EXPECT_EQ(catalog.nameOf(walk[0]), "walk");
    EXPECT_EQ(catalog.entry(walk[0])->source, CAFData::kKeyframeFile);
    EXPECT_EQ(catalog.framesOf(walk[0]), 40);
    EXPECT_EQ(catalog.pathOf(tree.dataFolder(), walk[0]),
              tree.dataFolder() / "GameData/Animation/walk.kfd");

    const auto sit = entriesOfFile(catalog, "sit.cmx");
    ASSERT_EQ(sit.size(), 1u);
    EXPECT_EQ(catalog.nameOf(sit[0]), "a2o-sit");
    EXPECT_EQ(catalog.entry(sit[0])->source, CAFData::kTextSkill);
    EXPECT_EQ(catalog.framesOf(sit[0]), 30);

    const auto pack = entriesOfFile(catalog, "pack.cmx.bcf");
    ASSERT_EQ(pack.size(), 3u);
    const std::vector<std::string> names = {"one", "two", "three"};
    const std::vector<int> frames = {10, 20, 3};
    for (int k = 0; k < 3; ++k) {
        const int i = pack[static_cast<std::size_t>(k)];
        // For a container entry, source is the position of the skill in its file, counted from 0.
        // The other two kinds carry the special values checked above.
        EXPECT_EQ(catalog.entry(i)->source, k);
        EXPECT_EQ(catalog.nameOf(i), names[static_cast<std::size_t>(k)]);
        EXPECT_EQ(catalog.framesOf(i), frames[static_cast<std::size_t>(k)]);
    }

    // count() is one past the last valid index.
    EXPECT_EQ(catalog.pathOf(tree.dataFolder(), catalog.count()), std::nullopt);
    EXPECT_EQ(catalog.nameOf(catalog.count()), std::nullopt);
    EXPECT_EQ(catalog.framesOf(-1), -1);
    EXPECT_EQ(catalog.entry(-1), std::nullopt);

    // The list is fixed until the next scan; a rescan rebuilds it rather than adding to it.
    fs::rename(tree.gameData() / "Animation/walk.kfd", tree.gameData() / "Animation/run.kfd");
    // This answer comes from memory, as walk.kfd no longer exists under that name.
    EXPECT_EQ(catalog.nameOf(walk[0]), "walk");
    catalog.scan(tree.dataFolder());
    // run.kfd takes the place of walk.kfd, so five entries remain; appending would give ten.
    // changed() is true again although it was cleared after the first scan.
    EXPECT_EQ(catalog.count(), 5);
    EXPECT_TRUE(catalog.changed());
    EXPECT_EQ(entriesOfFile(catalog, "run.kfd").size(), 1u);
}

TEST(AnimationCatalog, ReadsWhatEachFileGives) {
    struct Case {
        const char* file;
        std::string content;
        std::string name;
        int frames;
    };
    // In a text skill the name is the first word of the sixth line, so short.cmx with its five
    // lines has an empty name and "named 2" gives "named". A missing or non-numeric frame value
    // counts as 0. Halving rounds toward zero: -61 gives -30, not -31. In a keyframe file blank
    // lines before the header are passed over, fewer than three numbers give 0 frames and extra
    // words are ignored. Extensions match in either letter case, and a keyframe entry keeps the
    // spelling of its file.
    const std::vector<Case> cases = {
        {"odd.cmx", testing::textSkillText("odd", -61), "odd", -30},
        {"short.cmx", "one\ntwo\n\n\nthree\n", "", 0},
        {"five.cmx", "1\n2\n3\n4\n5\nnamed\n7\n8\n", "named", 0},
        {"text.cmx", "1\n2\n3\n4\n5\nnamed 2\n7\n8\n9\n10\nabc\n", "named", 0},
        {"three.kfd", "KeyFrame 3 20\n", "three", 0},
        {"blank.kfd", "\n\n   \nKeyFrame 2 15 30 extra\n", "blank", 30},
        {"empty.kfd", "", "empty", 0},
        {"LOUD.KFD", "KeyFrame 1 5 5\n", "LOUD", 5},
        {"Mixed.Cmx", testing::textSkillText("mixed", 20), "mixed", 10},
    };
    GameDataTree tree;
    for (const Case& c : cases) {
        tree.addFile(std::string("Animation/") + c.file, c.content);
    }
    // A link without a target is listed by the folder but cannot be opened. This fails for every
    // user, whereas taking away read rights would not stop root.
    fs::create_symlink("nowhere.cmx", tree.gameData() / "Animation/gone.cmx");
    fs::create_symlink("nowhere.kfd", tree.gameData() / "Animation/lost.kfd");

    AnimationCatalog catalog;
    catalog.scan(tree.dataFolder());
    // The two broken links count as entries too.
    EXPECT_EQ(catalog.count(), static_cast<int>(cases.size()) + 2);
    for (const Case& c : cases) {
        const auto found = entriesOfFile(catalog, c.file);
        ASSERT_EQ(found.size(), 1u) << c.file;
        EXPECT_EQ(catalog.nameOf(found[0]), c.name) << c.file;
        EXPECT_EQ(catalog.framesOf(found[0]), c.frames) << c.file;
    }
    // Files that cannot be opened: a text skill is "Unknown", a keyframe file keeps its name.
    const auto gone = entriesOfFile(catalog, "gone.cmx");
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(catalog.nameOf(gone[0]), "Unknown");
    EXPECT_EQ(catalog.framesOf(gone[0]), 0);
    const auto lost = entriesOfFile(catalog, "lost.kfd");
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(catalog.nameOf(lost[0]), "lost");
    EXPECT_EQ(catalog.framesOf(lost[0]), 0);
}

TEST(AnimationCatalog, ContainersGiveTheirFirstTenSkillsAndSurviveDamage) {
    std::vector<ContainerSkill> fifteen;
    for (int k = 0; k < 15; ++k) {
        // Skill k stores 2k + 1, so halving gives back k: skill 3 stores 7 and has 3 frames. The
        // frame count thus shows which skill an entry was read from.
        fifteen.push_back({"skill" + std::to_string(k), 2 * k + 1});
    }
    std::vector<unsigned char> cut = testing::containerBytes({{"a", 4}, {"b", 6}, {"c", 8}});
    cut.resize(cut.size() - 10);  // the third skill is damaged

    GameDataTree tree;
    tree.addContainer("many.cmx.bcf", fifteen);
    tree.addBytes("Animation/cut.cmx.bcf", cut);
    // This file and the two after it must give no entries. The last one has .cmx.bcf inside its
    // name but does not end with it.
    tree.addBytes("Animation/junk.cmx.bcf", {0xff, 0xff, 0xff, 0x7f, 1, 2, 3});
    tree.addContainer("none.cmx.bcf", {});
    tree.addContainer("x.cmx.bcf.bak", {{"hidden", 2}});

    AnimationCatalog catalog;
    catalog.scan(tree.dataFolder());
    const auto many = entriesOfFile(catalog, "many.cmx.bcf");
    ASSERT_EQ(many.size(), 10u);
    for (int k = 0; k < 10; ++k) {
        const int i = many[static_cast<std::size_t>(k)];
        EXPECT_EQ(catalog.nameOf(i), "skill" + std::to_string(k));
        EXPECT_EQ(catalog.entry(i)->source, k);
        EXPECT_EQ(catalog.framesOf(i), k);
    }
    const auto damaged = entriesOfFile(catalog, "cut.cmx.bcf");
    // The two skills before the cut must be intact. Whether the damaged third one gets an entry is
    // left open.
    ASSERT_GE(damaged.size(), 2u);
    EXPECT_EQ(catalog.nameOf(damaged[0]), "a");
    EXPECT_EQ(catalog.nameOf(damaged[1]), "b");
    EXPECT_EQ(catalog.framesOf(damaged[1]), 3);
    EXPECT_TRUE(entriesOfFile(catalog, "junk.cmx.bcf").empty());
    EXPECT_TRUE(entriesOfFile(catalog, "none.cmx.bcf").empty());
    EXPECT_TRUE(entriesOfFile(catalog, "x.cmx.bcf.bak").empty());
}

TEST(AnimationCatalog, NthWithFrames) {
    GameDataTree tree;
    // Halved, the frame counts are 10, 30, 20 and 30 at indexes 0 to 3. nthWithFrames(1, 30)
    // passes over the match at index 1 and returns 3; a third match does not exist and gives -1.
    tree.addContainer("four.cmx.bcf", {{"a", 20}, {"b", 60}, {"c", 40}, {"d", 61}});
    AnimationCatalog catalog;
    catalog.scan(tree.dataFolder());
    ASSERT_EQ(catalog.count(), 4);
    EXPECT_EQ(catalog.nthWithFrames(0, 30), 1);
    EXPECT_EQ(catalog.nthWithFrames(1, 30), 3);
    EXPECT_EQ(catalog.nthWithFrames(2, 30), -1);
    EXPECT_EQ(catalog.nthWithFrames(0, 20), 2);
    EXPECT_EQ(catalog.nthWithFrames(0, 99), -1);
    // A negative frame count matches every entry, so n is then the index itself. A negative n
    // finds nothing.
    EXPECT_EQ(catalog.nthWithFrames(2, -1), 2);
    EXPECT_EQ(catalog.nthWithFrames(3, -5), 3);
    EXPECT_EQ(catalog.nthWithFrames(4, -1), -1);
    EXPECT_EQ(catalog.nthWithFrames(-1, -1), -1);
}

TEST(AnimationCatalog, FindsTheFolderWithoutRegardToCase) {
    testing::ScratchFolder data("gamedata-case");
    // Both folder names differ in case from GameData/Animation, which matters on a case-sensitive
    // file system.
    data.write("gamedata/ANIMATION/walk.kfd", "KeyFrame 2 10 10\n");
    AnimationCatalog catalog;
    catalog.scan(data.path());
    ASSERT_EQ(catalog.count(), 1);
    EXPECT_EQ(catalog.nameOf(0), "walk");
    EXPECT_EQ(catalog.framesOf(0), 10);
}

TEST(AnimationCatalog, MissingFolderGivesAnEmptyCatalog) {
    GameDataTree tree;
    AnimationCatalog catalog;
    // Nothing was added to the tree. The scan still counts as done, so notScanned() turns false
    // and changed() true with zero entries.
    catalog.scan(tree.dataFolder());
    EXPECT_FALSE(catalog.notScanned());
    EXPECT_TRUE(catalog.changed());
    EXPECT_EQ(catalog.count(), 0);
    EXPECT_EQ(catalog.nthWithFrames(0, -1), -1);
    EXPECT_EQ(catalog.pathOf(tree.dataFolder(), 0), std::nullopt);
}

}  // namespace
}  // namespace kinemor
