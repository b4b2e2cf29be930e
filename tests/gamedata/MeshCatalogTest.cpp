/*
 * Checks how mesh and texture files below GameData are sorted into ranges and looked up again by
 * position or name. A file's folder and name give a class code, a breadth-first walk collects the
 * coded files, and each range holds those of one type, kind and category. Queries start the walk
 * themselves while the list is empty, so several tests never call scan. The filter hides names in
 * nthName, which is why tests that count whole ranges switch it off first. The last test rebuilds
 * every range from a plain walk of its own and compares the two entry by entry.
 */
#include "gamedata/MeshCatalog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "gamedata/AnimationCatalog.h"
#include "support/GameDataTreeFixture.h"

namespace kinemor {
namespace {

namespace fs = std::filesystem;
using testing::GameDataTree;

// These give a name to the isMesh argument at the call sites.
constexpr bool kMesh = true;
constexpr bool kTexture = false;

// Every name of a range with the filter off, in catalog order.
std::vector<std::string> namesOf(MeshCatalog& catalog, int type, bool isMesh, int category) {
    // The caller's filter setting is saved here and put back before returning, so the helper can
    // be used between filtered queries.
    const bool was = catalog.filter().filterOn;
    catalog.filter().filterOn = false;
    std::vector<std::string> names;
    for (int n = 0;; ++n) {
        // Positions run from 0 without gaps, so the first missing name marks the end of the range.
        const auto name = catalog.nthName(n, type, isMesh, category);
        if (!name) {
            break;
        }
        names.emplace_back(*name);
    }
    catalog.filter().filterOn = was;
    return names;
}

struct ClassCase {
    const char* folder;
    const char* base;
    // Without the dot, as the walk cuts it off.
    const char* extension;
    // The codes in the table follow type * 8, plus 4 for a texture, plus the category (0 head, 1
    // body, 2 hand). TexF/Body with a bmp gives 8 + 4 + 1 = 13. Types 0 to 3 match the folder
    // letters M, F, B and G, 4 is props, and 5 and 6 are hands shared by the adult and by the
    // child types. -1 means the file is not listed.
    int code;
};

TEST(MeshCatalogClassify, FolderAndNameRules) {
    // The kind comes from the extension alone, which is why a bmp in an Obj folder is still a
    // texture and a bmf in a Tex folder still a mesh. A shared hand shows how the name rules add
    // up: "xskin-hurhand-hand01" is type 6, a mesh and a hand, so 6 * 8 + 0 + 2 = 50, while
    // "hualgt" is 5 * 8 + 4 + 2 = 46.
    const ClassCase cases[] = {
        // The folder decides, whatever the name; Obj and Tex folders are interchangeable.
        {"/data/GameData/TexF/Body", "anything", "bmp", 13},
        {"/data/GameData/ObjB/Head", "whatever", "skn", 16},
        {"/data/gamedata/objb/HEAD", "xskin-c006fa_deb-HEAD-HEAD", "skn", 16},
        {"/data/GameData/ObjF/Head", "texture-in-obj", "BMP", 12},
        {"/data/GameData/TexG/Hand", "x", "bmf", 26},
        {"C:\\game\\GameData\\ObjM\\Hand", "x", "skn", 2},
        // Folders that are not a part folder leave it to the name.
        {"/data/GameData/ObjX/Head", "lamp", "skn", 32},
        {"/data/GameData/ObjM/Heads", "lamp", "skn", 32},
        {"/data/XGameData/ObjM/Hea", "lamp", "skn", 32},
        // Name rules.
        {"/d/GameData/x", "xskin-c006fa_deb-HEAD-HEAD", "skn", 8},
        {"/d/GameData/x", "xskin-b002mafit_01-PELVIS-BODY", "bmf", 1},
        {"/d/GameData/x", "xskin-b001fc_01-PELVIS-BODYCHD", "skn", 25},
        {"/d/GameData/x", "xskin-c001mc_kid-HEAD-HEAD", "skn", 16},
        {"/d/GameData/x", "xskin-hmlhand-hand01", "skn", 2},
        {"/d/GameData/x", "xskin-hflhand-hand01", "skn", 10},
        {"/d/GameData/x", "xskin-hurhand-hand01", "skn", 50},
        {"/d/GameData/x", "C010MAlgt_baldbeard01", "bmp", 4},
        {"/d/GameData/x", "B008FAFitlgt_TWif", "bmp", 13},
        {"/d/GameData/x", "c001mcdrk_kid", "bmp", 20},
        {"/d/GameData/x", "hmalgt", "bmp", 6},
        {"/d/GameData/x", "hfalgt", "bmp", 14},
        {"/d/GameData/x", "hualgt", "bmp", 46},
        {"/d/GameData/x", "huclgt", "bmp", 54},
        // Nothing fits: props.
        {"/d/GameData/x", "lamp", "skn", 32},
        {"/d/GameData/x", "lamp", "bmp", 36},
        {"/d/GameData/x", "xskin-c006xa_deb-HEAD-HEAD", "skn", 32},  // no sex letter
        {"/d/GameData/x", "xskin-c006fx_deb-HEAD-HEAD", "skn", 32},  // no age letter
        {"/d/GameData/x", "C010MAxyz_bald", "bmp", 36},              // no skin tone
        {"/d/GameData/x", "hxa", "bmp", 36},
        // Character positions past the end of a short name match no rule.
        {"/d/GameData/x", "head-head", "skn", 32},
        {"/d/GameData/x", "xhead-head", "skn", 32},
        {"/d/GameData/x", "xheadx-head-head", "skn", 32},
        {"/d/GameData/x", "a-pelvis-body", "skn", 32},
        {"/d/GameData/x", "hand-hand01", "skn", 32},
        {"/d/GameData/x", "C", "bmp", 36},
        {"/d/GameData/x", "c001mclgt", "bmp", 20},
        {"/d/GameData/x", "c001", "bmp", 36},
        {"/d/GameData/x", "h", "bmp", 36},
        {"/d/GameData/x", "hu", "bmp", 36},
        {"/d/GameData/x", "", "bmp", 36},
        // Not a mesh or texture.
        {"/d/GameData/x", "readme", "txt", -1},
        {"/d/GameData/x", "readme", "", -1},
        {"/d/GameData/x", "model", "skn.bak", -1},
    };
    for (const ClassCase& c : cases) {
        EXPECT_EQ(MeshCatalog::classify(c.folder, c.base, c.extension), c.code)
            << c.folder << " | " << c.base << "." << c.extension;
    }
}

TEST(MeshCatalogScan, SortsFilesIntoRangesBreadthFirst) {
    // Twelve files go in. The text file, the dot file and the file in the dot folder are passed
    // over, which leaves nine. Two of those are shared hands that are stored twice, so the catalog
    // ends up with 11 names.
    GameDataTree tree;
    tree.addFile("Deep/Deeper/Deepest/xskin-c002ma_deep-HEAD-HEAD.skn");
    tree.addFile("xskin-c001ma_top-HEAD-HEAD.skn");
    tree.addFile("Mid/xskin-c003ma_mid-HEAD-HEAD.bmf");
    tree.addFile("TexF/Body/anything.bmp");
    tree.addFile("ObjB/Head/whatever.skn");
    tree.addFile("Hands/xskin-hurhand-hand01.skn");  // both child types
    tree.addFile("Hands/hualgt_r.bmp");              // both adult types
    tree.addFile("Props/lamp.skn");
    tree.addFile("Props/lamp.bmp");
    tree.addFile("Props/notes.txt");
    tree.addFile(".hidden/xskin-c009ma_hidden-HEAD-HEAD.skn");
    tree.addFile(".xskin-c008ma_dot-HEAD-HEAD.skn");

    MeshCatalog catalog;
    // There is no scan call: the first query below starts it.
    catalog.setDataFolder(tree.dataFolder());
    // Shallow folders come before deeper ones, whatever order a folder lists its names in.
    EXPECT_EQ(namesOf(catalog, 0, kMesh, 0),
              (std::vector<std::string>{"xskin-c001ma_top-HEAD-HEAD", "xskin-c003ma_mid-HEAD-HEAD",
                                        "xskin-c002ma_deep-HEAD-HEAD"}));
    // The folder rule puts this name into the female body textures, though the name itself says
    // nothing.
    EXPECT_EQ(namesOf(catalog, 1, kTexture, 1), std::vector<std::string>{"anything"});
    EXPECT_EQ(namesOf(catalog, 2, kMesh, 0), std::vector<std::string>{"whatever"});
    // The one shared child hand has to appear under both child types.
    for (int type : {2, 3}) {
        EXPECT_EQ(namesOf(catalog, type, kMesh, 2),
                  std::vector<std::string>{"xskin-hurhand-hand01"});
    }
    // The shared adult hand is a texture, so it appears in both adult types' texture ranges and
    // leaves their mesh ranges empty.
    for (int type : {0, 1}) {
        EXPECT_EQ(namesOf(catalog, type, kTexture, 2), std::vector<std::string>{"hualgt_r"});
        EXPECT_TRUE(namesOf(catalog, type, kMesh, 2).empty());
    }
    EXPECT_EQ(namesOf(catalog, 4, kMesh, 0), std::vector<std::string>{"lamp"});
    EXPECT_EQ(namesOf(catalog, 4, kTexture, 0), std::vector<std::string>{"lamp"});
    for (int category : {1, 2}) {
        const auto [first, last] = catalog.range(4, kMesh, category);
        // An empty range is given as last = first - 1, so last - first + 1 still yields its size,
        // 0.
        EXPECT_EQ(last, first - 1);
        EXPECT_TRUE(namesOf(catalog, 4, kTexture, category).empty());
    }
    // Shared files are stored once per type they serve.
    EXPECT_EQ(catalog.nameCount(), 11);

    // Paths: ".bmf" meshes keep their extension; folders are the walk's.
    const fs::path gameData = tree.gameData();
    // The name is matched without regard to case, and the path comes back in the spelling on disk.
    EXPECT_EQ(catalog.pathOf("XSKIN-C003MA_MID-head-head", 0, kMesh, 0),
              (gameData / "Mid/xskin-c003ma_mid-HEAD-HEAD.bmf").string());
    EXPECT_EQ(catalog.pathOf("xskin-c001ma_top-HEAD-HEAD", 0, kMesh, 0),
              (gameData / "xskin-c001ma_top-HEAD-HEAD.skn").string());
    EXPECT_EQ(catalog.pathOf("anything", 1, kTexture, 1),
              (gameData / "TexF/Body/anything.bmp").string());
    EXPECT_EQ(catalog.pathOf(std::nullopt, 0, kMesh, 0), std::nullopt);
    EXPECT_EQ(catalog.pathOf("anything", 0, kTexture, 1), std::nullopt);  // another type
    EXPECT_EQ(catalog.pathOf("anything", 1, kMesh, 1), std::nullopt);     // another kind
    // A type or category outside the known ranges gives no result instead of reading past the
    // list.
    EXPECT_EQ(catalog.pathOf("anything", 7, kTexture, 1), std::nullopt);
    EXPECT_EQ(catalog.pathOf("anything", 1, kTexture, 3), std::nullopt);
    EXPECT_EQ(catalog.nthName(0, -1, kMesh, 0), std::nullopt);
    // Negative positions are refused too, so a caller may step below 0.
    EXPECT_EQ(catalog.nthName(-1, 0, kMesh, 0), std::nullopt);
}

TEST(MeshCatalogScan, FirstOfSameBaseNameWinsInPaths) {
    GameDataTree tree;
    // Both files have the same base name and the same code, so they share a range. A lies one
    // level above A/B and is walked first, so its file supplies the path.
    tree.addFile("A/xskin-c001ma_x-HEAD-HEAD.bmf");
    tree.addFile("A/B/xskin-c001ma_x-HEAD-HEAD.skn");
    MeshCatalog catalog;
    catalog.setDataFolder(tree.dataFolder());
    catalog.scan();
    EXPECT_EQ(catalog.pathOf("xskin-c001ma_x-HEAD-HEAD", 0, kMesh, 0),
              (tree.gameData() / "A/xskin-c001ma_x-HEAD-HEAD.bmf").string());
}

TEST(MeshCatalogScan, MissingGameDataGivesEmptyRanges) {
    GameDataTree tree;
    // The data folder itself remains; only GameData in it is gone.
    fs::remove_all(tree.gameData());
    MeshCatalog catalog;
    catalog.setDataFolder(tree.dataFolder());
    EXPECT_EQ(catalog.nthName(0, 0, kMesh, 0), std::nullopt);
    EXPECT_EQ(catalog.pathOf("x", 0, kMesh, 0), std::nullopt);
    EXPECT_EQ(catalog.nameCount(), 0);
}

TEST(MeshCatalogScan, FindsGameDataWithoutRegardToCase) {
    testing::ScratchFolder data("gamedata-case");
    // Every folder is in an unusual case here: GAMEDATA must be found, and objf/head must still
    // count as the part folder for type 1 heads.
    data.write("GAMEDATA/objf/head/face.bmp", "");
    MeshCatalog catalog;
    catalog.setDataFolder(data.path());
    EXPECT_EQ(catalog.nthName(0, 1, kTexture, 0), "face");
}

TEST(MeshCatalogScan, EmptyCatalogScansOnEveryQueryAndClearRescans) {
    GameDataTree tree;
    MeshCatalog catalog;
    catalog.setDataFolder(tree.dataFolder());
    // This query scans, finds nothing and leaves the list empty.
    EXPECT_EQ(catalog.nthName(0, 0, kMesh, 0), std::nullopt);
    // The list stayed empty, so the next query walks the folders again and sees the new file.
    tree.addFile("xskin-c001ma_a-HEAD-HEAD.skn");
    EXPECT_EQ(catalog.nthName(0, 0, kMesh, 0), "xskin-c001ma_a-HEAD-HEAD");
    // Once filled, the list stays as scanned ...
    tree.addFile("xskin-c000ma_b-HEAD-HEAD.skn");
    // Two files are on disk by now, but the filled list is not refreshed.
    EXPECT_EQ(namesOf(catalog, 0, kMesh, 0).size(), 1u);
    // ... until it is cleared.
    catalog.clear();
    EXPECT_EQ(catalog.nameCount(), 0);
    // The cleared list counts as empty, so this query scans again and finds both files.
    EXPECT_EQ(namesOf(catalog, 0, kMesh, 0).size(), 2u);
}

TEST(MeshCatalogScan, FirstScanFillsTheAnimationCatalogOnce) {
    GameDataTree tree;
    tree.addKeyframeFile("walk.kfd", "KeyFrame 2 10 10");
    // Declared before the catalog, so it outlives the object that was given its address.
    AnimationCatalog animations;
    MeshCatalog catalog(&animations);
    catalog.setDataFolder(tree.dataFolder());
    catalog.scan();
    EXPECT_FALSE(animations.notScanned());
    EXPECT_EQ(animations.count(), 1);
    tree.addKeyframeFile("run.kfd", "KeyFrame 2 10 10");
    // Clearing the mesh list makes the next scan walk again, but the animation catalog has been
    // filled already and must stay as it is: run.kfd is not picked up and the count remains 1.
    catalog.clear();
    catalog.scan();
    EXPECT_EQ(animations.count(), 1);
}

// Shared files are stored twice; a list sized by the number of files would drop some.
TEST(MeshCatalogScan, StoresEverySharedFile) {
    GameDataTree tree;
    for (int i = 0; i < 40; ++i) {
        // hua100 to hua139 all get the shared adult code 46, so the 40 files take 80 places, 40
        // under type 0 and 40 under type 1.
        tree.addFile("Hands/hua" + std::to_string(100 + i) + ".bmp");
    }
    MeshCatalog catalog;
    catalog.setDataFolder(tree.dataFolder());
    catalog.scan();
    EXPECT_EQ(catalog.nameCount(), 80);
    EXPECT_EQ(namesOf(catalog, 0, kTexture, 2).size(), 40u);
    EXPECT_EQ(namesOf(catalog, 1, kTexture, 2).size(), 40u);
}

TEST(MeshCatalogFilter, BuildSkinToneAndMatch) {
    GameDataTree tree;
    // The build letters stand at positions 12 to 14 of a body mesh name, counted from 0: in
    // "xskin-b002mafit_01" they are "fit". Letters that name no known build, such as "xyz", do not
    // hide a file.
    tree.addFile("Bodies/xskin-b002mafit_01-PELVIS-BODY.skn");
    tree.addFile("Bodies/xskin-b003maskn_01-PELVIS-BODY.skn");
    tree.addFile("Bodies/xskin-b004mafat_01-PELVIS-BODY.skn");
    tree.addFile("Bodies/xskin-b005maxyz_01-PELVIS-BODY.skn");
    tree.addFile("ObjM/Body/short.skn");  // build letters fall outside the name
    // In a coded texture name the tone follows the type letters, at position 6: "C006FA" and then
    // "lgt".
    tree.addFile("Heads/C006FAlgt_deb.bmp");
    tree.addFile("Heads/C010FAlgt_other.bmp");
    tree.addFile("Heads/C010FAmed_other.bmp");
    tree.addFile("TexF/Head/facepaint.bmp");  // no code: always listed
    tree.addFile("Hands/hfalmed.bmp");        // tone at position 4
    tree.addFile("Hands/hualLmed.bmp");       // tone at position 5 for shared hands
    tree.addFile("Hands/hfallgt.bmp");
    tree.addFile("Hands/hf.bmp");  // too short for a tone: always listed

    MeshCatalog catalog;
    catalog.setDataFolder(tree.dataFolder());
    catalog.scan();
    // Unlike namesOf, this leaves the filter as the test set it and passes an optional key on.
    auto filtered = [&](int type, bool isMesh, int category,
                        std::optional<std::string_view> key = {}) {
        std::vector<std::string> names;
        for (int n = 0;; ++n) {
            const auto name = catalog.nthName(n, type, isMesh, category, key);
            if (!name) {
                return names;
            }
            names.emplace_back(*name);
        }
    };
    // Files of one folder come in whatever order the file system lists them, so lists of several
    // names are sorted before comparing.
    auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };

    // Shape 0 keeps "skn" and drops "fit" and "fat".
    catalog.filter().bodyShape = 0;  // thin
    EXPECT_EQ(sorted(filtered(0, kMesh, 1)),
              (std::vector<std::string>{"short", "xskin-b003maskn_01-PELVIS-BODY",
                                        "xskin-b005maxyz_01-PELVIS-BODY"}));
    catalog.filter().bodyShape = 2;  // fat
    EXPECT_EQ(sorted(filtered(0, kMesh, 1)),
              (std::vector<std::string>{"short", "xskin-b004mafat_01-PELVIS-BODY",
                                        "xskin-b005maxyz_01-PELVIS-BODY"}));
    catalog.filter().filterOn = false;
    // With the filter off, all five body meshes are back, whatever the shape set above.
    EXPECT_EQ(filtered(0, kMesh, 1).size(), 5u);
    catalog.filter().filterOn = true;

    catalog.filter().skinTone = 2;  // dark
    // No head texture here is dark, so only the name without a code remains.
    EXPECT_EQ(filtered(1, kTexture, 0), std::vector<std::string>{"facepaint"});
    catalog.filter().skinTone = 0;
    EXPECT_EQ(sorted(filtered(1, kTexture, 0)),
              (std::vector<std::string>{"C006FAlgt_deb", "C010FAlgt_other", "facepaint"}));
    // The key keeps names of the same catalog code, without regard to case: "c006" matches
    // C006FAlgt_deb and drops C010FAlgt_other. A name without a code passes.
    EXPECT_EQ(sorted(filtered(1, kTexture, 0, "c006")),
              (std::vector<std::string>{"C006FAlgt_deb", "facepaint"}));
    // A key that is no catalog code filters nothing; neither do short keys.
    EXPECT_EQ(filtered(1, kTexture, 0, "x006").size(), 3u);
    EXPECT_EQ(filtered(1, kTexture, 0, "c0").size(), 3u);
    EXPECT_EQ(filtered(1, kTexture, 0, "").size(), 3u);

    catalog.filter().skinTone = 1;  // medium
    // hualLmed is a shared hand with a side letter after its tone-free start, so its tone is read
    // one place later than in hfalmed. Reading both at position 4 would find "Lme" and miss it.
    EXPECT_EQ(sorted(filtered(1, kTexture, 2)),
              (std::vector<std::string>{"hf", "hfalmed", "hualLmed"}));
    catalog.filter().skinTone = 0;
    EXPECT_EQ(sorted(filtered(1, kTexture, 2)), (std::vector<std::string>{"hf", "hfallgt"}));
}

TEST(MeshCatalogHands, SideRule) {
    struct Case {
        std::optional<std::string_view> name;
        bool isMesh;
        // Whether the name may be used for side 0, the left hand, and below for side 1, the right.
        bool left;
        bool right;
    };
    // A name that gives no side fits both hands, as does no name at all. In a game mesh name the
    // letter is at position 8, as in "xskin-hmRhand", and in a hand texture at position 2, as in
    // "hmrlgt"; either case counts.
    const Case cases[] = {
        {std::nullopt, kMesh, true, true},
        {"xskin-hmRhand-hand01", kMesh, false, true},
        {"XSKIN-HMLhand-hand01", kMesh, true, false},
        {"xskin-hmhand-hand01", kMesh, true, true},  // neither letter
        {"otherhandmesh", kMesh, true, true},        // not a game hand mesh
        {"hand", kMesh, true, true},                 // short: the letter rule applies
        {"shortr", kMesh, false, true},
        {"hmrlgt", kTexture, false, true},
        {"HMLlgt", kTexture, true, false},
        {"bodyR", kTexture, true, true},
        {"", kTexture, true, true},
        {"", kMesh, true, true},
    };
    // Both sides are asked for every name, since a rule that answers yes to everything would pass
    // half of the checks.
    for (const Case& c : cases) {
        EXPECT_EQ(MeshCatalog::handSideMatches(c.name, 0, c.isMesh), c.left)
            << c.name.value_or("(none)");
        EXPECT_EQ(MeshCatalog::handSideMatches(c.name, 1, c.isMesh), c.right)
            << c.name.value_or("(none)");
    }
}

TEST(MeshCatalogWalk, SurvivesLinkLoopsAndVisitsLinkedFoldersOnce) {
    GameDataTree tree;
    tree.addFile("A/xskin-c001ma_a-HEAD-HEAD.skn");
    // The target is relative to the link's own folder, so ".." in A leads to GameData and makes a
    // cycle.
    tree.addLink("A/up", "..");                     // back to GameData
    tree.addLink("A/self", tree.gameData() / "A");  // to its own folder
    tree.addLink("Broken", "does-not-exist");
    testing::ScratchFolder outside("gamedata-outside");
    outside.write("xskin-c002ma_linked-HEAD-HEAD.skn", "");
    // Two links lead to the same outside folder, yet its mesh may be listed just once.
    tree.addLink("Linked", outside.path());
    tree.addLink("LinkedAgain", outside.path());

    MeshCatalog catalog;
    catalog.setDataFolder(tree.dataFolder());
    // A walk that did not remember its folders would follow A/up and A/self deeper and deeper.
    catalog.scan();
    auto names = namesOf(catalog, 0, kMesh, 0);
    // Either folder may be walked first, so the names are sorted.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"xskin-c001ma_a-HEAD-HEAD",
                                               "xskin-c002ma_linked-HEAD-HEAD"}));
}

TEST(MeshCatalogWalk, PassesOverUnreadableFolders) {
    GameDataTree tree;
    tree.addFile("Open/xskin-c001ma_a-HEAD-HEAD.skn");
    tree.addFile("Locked/xskin-c002ma_b-HEAD-HEAD.skn");
    const fs::path locked = tree.gameData() / "Locked";
    fs::permissions(locked, fs::perms::none);
    // The superuser can read the folder in spite of its mode, and then there is nothing to test.
    // The rights are restored before the skip as well, because the skip leaves the function at
    // once.
    if (::access(locked.c_str(), R_OK) == 0) {
        fs::permissions(locked, fs::perms::owner_all);
        GTEST_SKIP() << "folder permissions do not restrict this user";
    }
    MeshCatalog catalog;
    catalog.setDataFolder(tree.dataFolder());
    catalog.scan();
    EXPECT_EQ(namesOf(catalog, 0, kMesh, 0), std::vector<std::string>{"xskin-c001ma_a-HEAD-HEAD"});
    // Without its rights back, the folder could not be emptied when the tree is removed.
    fs::permissions(locked, fs::perms::owner_all);
}

TEST(MeshCatalogWalk, ListsFiftyThousandFilesWithoutDroppingAny) {
    GameDataTree tree;
    constexpr int kFiles = 50000;
    tree.addManyFiles("Many", kFiles, 500);
    MeshCatalog catalog;
    // The files carry eight name patterns in turn, so each pattern has 50000 / 8 = 6250 files.
    catalog.setDataFolder(tree.dataFolder());
    catalog.scan();
    // Eight name patterns in turn: head mesh (type 0), body mesh (type 1), shared child hand mesh,
    // head texture (type 0), body texture (type 1), shared adult hand texture, prop, and text.
    constexpr int kEach = kFiles / 8;
    catalog.filter().filterOn = false;
    // Four patterns with a type of their own and the prop count once, the two shared hands twice
    // and the text files not at all: 5 + 2 * 2 = 9 shares of 6250, or 56250 names.
    EXPECT_EQ(catalog.nameCount(), kEach * 9);
    auto size = [&](int type, bool isMesh, int category) {
        const auto [first, last] = catalog.range(type, isMesh, category);
        // The range includes its last index.
        return last - first + 1;
    };
    EXPECT_EQ(size(0, kMesh, 0), kEach);
    EXPECT_EQ(size(1, kMesh, 1), kEach);
    EXPECT_EQ(size(2, kMesh, 2), kEach);
    EXPECT_EQ(size(3, kMesh, 2), kEach);
    EXPECT_EQ(size(0, kTexture, 0), kEach);
    EXPECT_EQ(size(1, kTexture, 1), kEach);
    EXPECT_EQ(size(0, kTexture, 2), kEach);
    EXPECT_EQ(size(1, kTexture, 2), kEach);
    EXPECT_EQ(size(4, kMesh, 0), kEach);
    // The last prop is at the far end of the last filled range, where a list cut short would show
    // first.
    const auto last = catalog.nthName(kEach - 1, 4, kMesh, 0);
    ASSERT_TRUE(last.has_value());
    EXPECT_TRUE(catalog.pathOf(*last, 4, kMesh, 0).has_value());
}

// One listed file as the walk found it.
struct WalkedFile {
    // The folder as the walk reached it, which may lead through a link; the expected path is built
    // from it.
    std::string folder;
    std::string base;
    // The class code is the same for .skn and .bmf, so the difference is kept here for rebuilding
    // the path.
    bool isBmf = false;
    int code = -1;
};

// The walk as it was first written: breadth first, every folder resolved to its canonical path
// so that a folder reached again through a link is passed over.
std::vector<WalkedFile> walkByCanonicalPaths(const fs::path& gameData) {
    std::vector<std::string> folders{gameData.native()};
    std::unordered_set<std::string> visited;
    std::vector<WalkedFile> files;
    // Folders found are appended while the loop runs, which gives the breadth-first order. The
    // loop goes by index because an append may move the vector's storage and would invalidate
    // iterators.
    for (std::size_t f = 0; f < folders.size(); ++f) {
        std::error_code ec;
        const fs::path folder(folders[f]);
        const fs::path canonical = fs::canonical(folder, ec);
        // A folder that cannot be resolved is passed over, and so is one whose canonical path has
        // been seen. The first path to reach a folder therefore supplies the names of its files.
        if (ec || !visited.insert(canonical.native()).second)
            continue;
        // With this option a folder without read permission acts as an empty one; other errors end
        // up in ec.
        fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
        if (ec)
            continue;
        for (fs::directory_iterator end; it != end; it.increment(ec)) {
            if (ec)
                break;
            const std::string name = it->path().filename().native();
            // Dot names are left out for files and folders alike, so nothing below a hidden folder
            // is seen.
            if (name.empty() || name.front() == '.')
                continue;
            std::error_code typeError;
            // The check follows links, so a linked folder is queued under the link's own path. A
            // broken link is no directory and goes on as a file; without a known extension it gets
            // no code.
            if (it->is_directory(typeError)) {
                folders.push_back(it->path().native());
                continue;
            }
            // The first dot ends the base name, not the last: "model.skn.bak" becomes "model" and
            // "skn.bak", which is no mesh.
            const std::size_t dot = name.find('.');
            const std::string base = name.substr(0, dot);
            const std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
            // The folder goes in as walked, not in its canonical form, so the folder rule sees the
            // same path that is stored.
            const int code = MeshCatalog::classify(folders[f], base, extension);
            if (code >= 0)
                files.push_back({folders[f], base, extension == "bmf" || extension == "BMF", code});
        }
    }
    return files;
}

// A GameData tree of 50,000 files in 2,000 folders at several depths: part folders in mixed
// case, loose folders of names of every kind, and links that loop, that reach a folder before
// or after its own path does, and that reach one folder outside twice.
void addLargeTree(GameDataTree& tree, const fs::path& outside) {
    // The %03d fields take the running number below. The .SKN and lower-case tones bring in mixed
    // case, and readme is the one pattern that must not be listed.
    static constexpr std::array<const char*, 10> kPatterns = {"xskin-c%03dma_x-HEAD-HEAD.skn",
                                                              "xskin-b%03dfafit_x-PELVIS-BODY.bmf",
                                                              "xskin-hu%03dhand-hand01.skn",
                                                              "C%03dMAlgt_x.bmp",
                                                              "B%03dFAFitmed_x.bmp",
                                                              "HUAL%03dlgt.bmp",
                                                              "xskin-hm%03dhand-hand01.SKN",
                                                              "prop%03d.skn",
                                                              "readme%03d.txt",
                                                              "xskin-c%03dfc_x-HEAD-HEAD.bmf"};
    // The last two look like part folders but are not, so their files fall back to the name rules.
    static constexpr std::array<const char*, 8> kParts = {"ObjM/Head", "TexF/Body", "objb/HAND",
                                                          "TEXG/head", "ObjF/Hand", "TexM/Body",
                                                          "ObjX/Head", "ObjM/Heads"};
    constexpr int kFolders = 2000;
    // 2000 folders of 25 files make the 50,000.
    constexpr int kPerFolder = 25;
    for (int f = 0; f < kFolders; ++f) {
        char folder[64];
        // The first eight folders take the part names; of the rest, every third lies deeper, under
        // Sets, and the others under Loose.
        if (f < 8)
            std::snprintf(folder, sizeof folder, "%s", kParts[static_cast<std::size_t>(f)]);
        else if (f % 3 == 0)
            std::snprintf(folder, sizeof folder, "Sets/s%02d/deep/d%04d", f % 17, f);
        else
            std::snprintf(folder, sizeof folder, "Loose%02d/f%04d", f % 23, f);
        const fs::path path = tree.gameData() / folder;
        fs::create_directories(path);
        for (int i = 0; i < kPerFolder; ++i) {
            char name[64];
            // Adding f shifts the pattern, so neighbouring folders start with different kinds. The
            // number stays within three digits, at most 24 + 39 * 25 = 999. Folders 40 apart get
            // identical names, since 40 is also a multiple of the ten patterns, and these repeats
            // test which file supplies the path.
            std::snprintf(name, sizeof name, kPatterns[static_cast<std::size_t>((f + i) % 10)],
                          i + f % 40 * kPerFolder);
            std::ofstream(path / name).put('\0');
        }
    }
    tree.addLink("Sets/s01/up", "..");
    tree.addLink("Loose03/f0004/back", tree.gameData() / "Loose03");
    // This link sits directly in GameData, above the folder it names, so the breadth-first walk
    // gets there through the link first. The folder's own path then adds nothing.
    tree.addLink("AEarly", tree.gameData() / "Sets/s05/deep");
    // The opposite case: ObjM is reached by its own path before this deeper link comes up.
    tree.addLink("Loose07/late", tree.gameData() / "ObjM");
    tree.addLink("Outside", outside);
    tree.addLink("Sets/s02/OutsideAgain", outside);
    tree.addLink("Broken", "does-not-exist");
}

TEST(MeshCatalogWalk, FiftyThousandFilesGiveTheSameCatalogAsTheWalkByCanonicalPaths) {
    GameDataTree tree;
    testing::ScratchFolder outside("gamedata-outside");
    outside.write("xskin-c901ma_out-HEAD-HEAD.skn", "");
    outside.write("C901MAdrk_out.bmp", "");
    addLargeTree(tree, outside.path());

    // Both walks run on the same finished tree. Their entries are compared in order, so nothing
    // may be added between here and the scan.
    const std::vector<WalkedFile> walked = walkByCanonicalPaths(tree.gameData());
    MeshCatalog catalog;
    catalog.setDataFolder(tree.dataFolder());
    catalog.scan();
    catalog.filter().filterOn = false;

    // The ranges lie end to end in one list, by group, then meshes before textures, then category.
    // This carries the index where the next one must start.
    int expectedFirst = 0;
    for (int group = 0; group < MeshCatalog::kGroups; ++group) {
        // The code of the shared hands that a type also takes: 5 for types 0 and 1, 6 for types 2
        // and 3, and none for props.
        const int shared = group < 2 ? 5 : group < 4 ? 6 : -1;
        for (const bool isMesh : {kMesh, kTexture}) {
            for (int category = 0; category < MeshCatalog::kCategories; ++category) {
                std::vector<const WalkedFile*> expected;
                // Props have only category 0; their other categories must come out empty.
                if (group < 4 || category == 0) {
                    for (const WalkedFile& file : walked) {
                        // Own and shared files go in together in walk order, not one after the
                        // other.
                        if (file.code == MeshCatalog::classCode(group, isMesh, category) ||
                            (shared >= 0 &&
                             file.code == MeshCatalog::classCode(shared, isMesh, category)))
                            expected.push_back(&file);
                    }
                }
                const auto [first, last] = catalog.range(group, isMesh, category);
                ASSERT_EQ(first, expectedFirst) << group << isMesh << category;
                ASSERT_EQ(last - first + 1, static_cast<int>(expected.size()))
                    << group << isMesh << category;
                // emplace leaves an existing entry alone, so the map keeps the first file of each
                // name, and a later one of the same name does not replace it.
                std::map<std::string, const WalkedFile*> firstOfName;
                for (std::size_t k = 0; k < expected.size(); ++k) {
                    const WalkedFile& file = *expected[k];
                    const auto name = catalog.nameAt(first + static_cast<int>(k));
                    ASSERT_TRUE(name.has_value());
                    ASSERT_EQ(*name, file.base);
                    firstOfName.emplace(file.base, &file);
                }
                // The first file of a base name in the range gives the path.
                for (const auto& [base, owner] : firstOfName) {
                    const char* extension = owner->isBmf ? ".bmf" : isMesh ? ".skn" : ".bmp";
                    // The path must be that of the first file even where the name occurs again
                    // further down the range.
                    ASSERT_EQ(catalog.pathOf(base, group, isMesh, category),
                              owner->folder + '/' + owner->base + extension);
                }
                expectedFirst += static_cast<int>(expected.size());
            }
        }
    }
    // After the last range the running index equals the whole list, so no entry lies outside the
    // ranges.
    EXPECT_EQ(catalog.nameCount(), expectedFirst);
    // Links to folders walked through their own paths add nothing; the outside folder counts once.
    EXPECT_GT(expectedFirst, 40000);
}

}  // namespace
}  // namespace kinemor
