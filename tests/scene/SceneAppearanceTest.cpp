/*
 * Checks how a scene dresses its two figures. LoadAppearance fills the empty slots from remembered
 * names, defaults or the first fitting catalog entry, while choosePart, chooseCharacterType,
 * ChooseHand and LoadRememberedPart change a figure afterwards. Most tests install a
 * RecordingSlotLoader, which lists the slot loads in order and can fail chosen files; the demo
 * data tests read real meshes. Fixture tests call build() first and assemble() when they need
 * dressed figures. Failures arrive through lastError, exchangeText, loadFailures and the LoadError
 * flag, and TakeChangeFlag clears what it reads, so the order of the checks matters.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "core/GamePath.h"
#include "mesh/Mesh.h"
#include "scene/Scene.h"
#include "support/MathMatchers.h"
#include "support/RecordingDevice.h"
#include "support/SceneFixture.h"
#include "support/ScratchFolder.h"
#include "support/ScriptedPrompts.h"

namespace kinemor {
namespace {

using testing::AppearanceFiles;
using testing::GameDataTree;
using testing::RecordingSlotLoader;
using testing::SlotLoad;

// Indices into a figure's parts. Loops below run from kHead to kRightHand, so the four have to
// stay consecutive; slot 4 already holds a prop.
constexpr int kHead = 0;
constexpr int kBody = 1;
constexpr int kLeftHand = 2;
constexpr int kRightHand = 3;

// Catalog names and the AppearanceFiles constants carry no extension, while the loader records
// file names that do.
std::string skn(const char* name) {
    return std::string(name) + ".skn";
}
std::string bmp(const char* name) {
    return std::string(name) + ".bmp";
}

// Clears every raised flag so that a test sees only what its own calls raised.
void clearFlags(Scene& scene) {
    for (int i = 0; i < kSceneChangeCount; ++i)
        scene.TakeChangeFlag(static_cast<SceneChange>(i));
}

// Head, right hand, left hand and body of one figure as a fresh start loads them. Hand files are
// named xskin-h<t>a<l|r>hand / h<t>a<l|r>lgt with t the type letter.
std::vector<SlotLoad> figureLoads(int figure, const char* head, const char* headTexture,
                                  const char* body, const char* bodyTexture, char type,
                                  bool child = false) {
    const std::string t(1, type);
    // The order is part of what the tests compare: mesh before texture, right hand before left,
    // body last. With type 'f' the right hand becomes xskin-hfarhand.skn and hfarlgt.bmp. The body
    // mesh is at index 6, and several tests cut the list by such positions.
    return {
        {figure, skn(head), kHead, true, child},
        {figure, bmp(headTexture), kHead, false, child},
        {figure, "xskin-h" + t + "arhand.skn", kRightHand, true, child},
        {figure, "h" + t + "arlgt.bmp", kRightHand, false, child},
        {figure, "xskin-h" + t + "alhand.skn", kLeftHand, true, child},
        {figure, "h" + t + "allgt.bmp", kLeftHand, false, child},
        {figure, skn(body), kBody, true, child},
        {figure, bmp(bodyTexture), kBody, false, child},
    };
}

// Sixteen loads: 0 to 7 dress Sim1 as an adult female, 8 to 15 dress Sim2 as an adult male.
std::vector<SlotLoad> freshStartLoads() {
    using F = AppearanceFiles;
    auto loads =
        figureLoads(0, F::kSim1Head, F::kSim1HeadTexture, F::kSim1Body, F::kSim1BodyTexture, 'f');
    const auto sim2 =
        figureLoads(1, F::kSim2Head, F::kSim2HeadTexture, F::kSim2Body, F::kSim2BodyTexture, 'm');
    loads.insert(loads.end(), sim2.begin(), sim2.end());
    return loads;
}

// Each slot keeps one mesh name per character type. The result refers into the slot's current
// mesh, so use it before any call that may replace that mesh.
const std::string& meshName(const Scene& scene, int figure, int slot, int type) {
    return scene.characters[static_cast<std::size_t>(figure)]
        .parts[static_cast<std::size_t>(slot)]
        ->meshNameByType[static_cast<std::size_t>(type)];
}
const std::string& textureName(const Scene& scene, int figure, int slot, int type) {
    return scene.characters[static_cast<std::size_t>(figure)]
        .parts[static_cast<std::size_t>(slot)]
        ->textureNameByType[static_cast<std::size_t>(type)];
}

// The loader is built from the scene and is therefore declared after it, so it is also destroyed
// first.
class AppearanceTest : public ::testing::Test {
  protected:
    // Without the default heads the tree still holds another adult female head, but no adult male
    // one. The flags are cleared last, so that nothing raised by the setup reaches a test.
    void build(bool withDefaultHeads = true) {
        testing::addSceneGameData(tree, withDefaultHeads);
        ASSERT_EQ(scene.LoadSkeletons(tree.dataFolder()), std::nullopt);
        scene.setDevice(&device);
        clearFlags(scene);
    }
    // Fresh start of both figures, then forgets what it loaded.
    void assemble() {
        // A start that failed halfway would leave appearancePending set and make later load lists
        // meaningless, so both signs of failure are checked before the list is emptied.
        scene.LoadAppearance();
        ASSERT_FALSE(scene.appearancePending);
        ASSERT_FALSE(scene.TakeChangeFlag(SceneChange::LoadError));
        loader.loads.clear();
    }

    GameDataTree tree;
    Scene scene;
    test::RecordingDevice device;
    RecordingSlotLoader loader{scene};
};

TEST_F(AppearanceTest, FreshStartLoadsTheDefaultsAndTheFirstHandOfEachSide) {
    build();
    scene.LoadAppearance();
    // The whole list is compared, so an extra load, a missing one or a changed order fails the
    // test.
    EXPECT_EQ(loader.loads, freshStartLoads());
    EXPECT_FALSE(scene.appearancePending);
    EXPECT_FALSE(scene.TakeChangeFlag(SceneChange::LoadError));
    EXPECT_EQ(scene.lastError, std::nullopt);

    using F = AppearanceFiles;
    // Names are remembered without extension, in the row of the figure's own type: adult female
    // for Sim1, adult male for Sim2.
    EXPECT_EQ(meshName(scene, 0, kHead, kAdultFemale), F::kSim1Head);
    EXPECT_EQ(textureName(scene, 0, kHead, kAdultFemale), F::kSim1HeadTexture);
    EXPECT_EQ(meshName(scene, 0, kBody, kAdultFemale), F::kSim1Body);
    EXPECT_EQ(textureName(scene, 0, kBody, kAdultFemale), F::kSim1BodyTexture);
    EXPECT_EQ(meshName(scene, 0, kRightHand, kAdultFemale), "xskin-hfarhand");
    EXPECT_EQ(textureName(scene, 0, kLeftHand, kAdultFemale), "hfallgt");
    EXPECT_EQ(meshName(scene, 1, kHead, kAdultMale), F::kSim2Head);
    EXPECT_EQ(textureName(scene, 1, kBody, kAdultMale), F::kSim2BodyTexture);
    EXPECT_EQ(meshName(scene, 1, kLeftHand, kAdultMale), "xskin-hmalhand");
    // Rows of the other types stay empty.
    EXPECT_TRUE(meshName(scene, 0, kHead, kAdultMale).empty());
    EXPECT_TRUE(meshName(scene, 1, kHead, kAdultFemale).empty());

    // Once assembled, the next call only brings textures back: nothing goes through the slots.
    loader.loads.clear();
    scene.LoadAppearance();
    EXPECT_TRUE(loader.loads.empty());
    EXPECT_FALSE(scene.TakeChangeFlag(SceneChange::LoadError));
}

TEST_F(AppearanceTest, RememberedNamesWinOverTheDefaults) {
    build();
    // Set before the first LoadAppearance, so the row is already filled when the head is chosen.
    // The capitals differ from the catalog's spelling on purpose.
    scene.characters[0].parts[kHead].edit().meshNameByType[kAdultFemale] =
        "XSKIN-C007FA_ZED-HEAD-HEAD";
    scene.LoadAppearance();
    ASSERT_FALSE(loader.loads.empty());
    EXPECT_EQ(loader.loads[0].file, "xskin-c007fa_zed-HEAD-HEAD.skn");
    // The name is kept as it was chosen; the catalog matches it without regard to case.
    EXPECT_EQ(meshName(scene, 0, kHead, kAdultFemale), "XSKIN-C007FA_ZED-HEAD-HEAD");
}

TEST_F(AppearanceTest, MissingDefaultHeadFallsBackToTheFirstHeadOfTheType) {
    build(/*withDefaultHeads=*/false);
    scene.LoadAppearance();
    EXPECT_FALSE(scene.appearancePending);
    EXPECT_FALSE(scene.TakeChangeFlag(SceneChange::LoadError));

    // Sim1: the only other adult female head is loaded and remembered.
    ASSERT_FALSE(loader.loads.empty());
    // The file name comes from the catalog, since the default head is not in this tree.
    EXPECT_EQ(loader.loads[0], (SlotLoad{0, "xskin-c007fa_zed-HEAD-HEAD.skn", kHead, true}));
    EXPECT_EQ(meshName(scene, 0, kHead, kAdultFemale), "xskin-c007fa_zed-HEAD-HEAD");

    // Sim2: no adult male head at all; the head mesh is skipped silently, the rest is loaded.
    std::vector<SlotLoad> sim2;
    for (const auto& load : loader.loads)
        if (load.figure == 1)
            sim2.push_back(load);
    auto expected = freshStartLoads();
    // Skips Sim1's eight loads and Sim2's head mesh, 8 + 1 = 9, which leaves seven: the head
    // texture, both hands and the body.
    std::vector<SlotLoad> expectedSim2(expected.begin() + 9, expected.end());
    EXPECT_EQ(sim2, expectedSim2);
    EXPECT_TRUE(meshName(scene, 1, kHead, kAdultMale).empty());
    // The slot counts as not loaded, yet its texture is loaded and remembered all the same.
    EXPECT_FALSE(scene.characters[1].parts[kHead]->loaded);
    EXPECT_EQ(textureName(scene, 1, kHead, kAdultMale), AppearanceFiles::kSim2HeadTexture);
}

TEST_F(AppearanceTest, FailedBodyLoadStopsTheAssemblyUntilTheNextCall) {
    build();
    loader.failOn = {skn(AppearanceFiles::kSim1Body)};
    scene.LoadAppearance();
    auto expected = freshStartLoads();
    // Sim1's head and hands, then its body mesh; nothing after it.
    EXPECT_EQ(loader.loads, std::vector<SlotLoad>(expected.begin(), expected.begin() + 7));
    EXPECT_TRUE(scene.appearancePending);
    // Sim2 comes after Sim1, so a stop at Sim1's body leaves it without a head.
    EXPECT_FALSE(scene.characters[1].parts[kHead]->loaded);
    EXPECT_EQ(scene.lastError, Message("Invalid data"));
    // Head and body failures name the file's path.
    const auto path = std::filesystem::path(scene.exchangeText);
    EXPECT_EQ(path.filename().string(), skn(AppearanceFiles::kSim1Body));
    EXPECT_TRUE(path.is_absolute()) << scene.exchangeText;
    // The first poller clears the flag.
    EXPECT_TRUE(scene.TakeChangeFlag(SceneChange::LoadError));
    EXPECT_FALSE(scene.TakeChangeFlag(SceneChange::LoadError));

    // A second failure left unpolled must not stop the following, successful call.
    loader.loads.clear();
    // The loader still fails here. changeRaised looks at the flag without lowering it, which
    // leaves the failure unpolled for the call that follows.
    scene.LoadAppearance();
    EXPECT_TRUE(scene.changeRaised(SceneChange::LoadError));
    // Then what is still undressed: the parts already on stay.
    loader.failOn.clear();
    loader.loads.clear();
    scene.LoadAppearance();
    // Starts again at index 6, the body mesh that failed, and goes on to the end: ten loads, with
    // Sim1's head and hands not repeated.
    EXPECT_EQ(loader.loads, std::vector<SlotLoad>(expected.begin() + 6, expected.end()));
    EXPECT_FALSE(scene.appearancePending);
}

TEST_F(AppearanceTest, FailedHandLoadNamesTheHandAndSkipsTheRest) {
    build();
    loader.failOn = {"hfarlgt.bmp"};
    scene.LoadAppearance();
    auto expected = freshStartLoads();
    // The right hand's texture is at index 3, so four loads are recorded, the failed one included.
    EXPECT_EQ(loader.loads, std::vector<SlotLoad>(expected.begin(), expected.begin() + 4));
    EXPECT_EQ(scene.lastError, Message("Failed to load texture"));
    // Hand failures name the catalog name, not the path.
    EXPECT_EQ(scene.exchangeText, "hfarlgt");
    EXPECT_TRUE(scene.TakeChangeFlag(SceneChange::LoadError));
    EXPECT_TRUE(scene.appearancePending);
}

TEST_F(AppearanceTest, TextureWithoutDeviceIsReportedLikeAnyLoadFailure) {
    build();
    // Takes back the device that build() had set. Meshes load without one, so the first failure is
    // the head's texture.
    scene.setDevice(nullptr);
    scene.LoadAppearance();
    ASSERT_EQ(loader.loads.size(), 2u);  // head mesh, then its texture fails
    EXPECT_EQ(scene.lastError, Message("Texture device undefined"));
    EXPECT_TRUE(scene.TakeChangeFlag(SceneChange::LoadError));
    EXPECT_TRUE(scene.appearancePending);
}

TEST_F(AppearanceTest, CharacterTypeRoundTripKeepsTheChoicesOfEachType) {
    build();
    assemble();
    constexpr const char* kOtherHead = "xskin-c007fa_zed-HEAD-HEAD";
    // Gives the adult female row a head other than the default, so that its return after the round
    // trip cannot be mistaken for a fresh default.
    ChangeResult result = scene.choosePart(PartList::HeadMesh, kOtherHead);
    EXPECT_TRUE(result.characterPage);
    EXPECT_TRUE(result.refillLists);  // the texture lists follow the chosen mesh
    // Choosing a mesh loads just that mesh; the slot's texture is left to a choice of its own.
    ASSERT_EQ(loader.loads.size(), 1u);
    EXPECT_EQ(meshName(scene, 0, kHead, kAdultFemale), kOtherHead);

    // The same type again: nothing happens.
    loader.loads.clear();
    result = scene.chooseCharacterType(kAdultFemale);
    EXPECT_FALSE(result.characterPage);
    EXPECT_FALSE(result.refillLists);
    EXPECT_TRUE(loader.loads.empty());

    // To girl: child skeleton, girl hands.
    result = scene.chooseCharacterType(kGirl);
    EXPECT_TRUE(result.characterPage);
    EXPECT_TRUE(result.refillLists);
    EXPECT_EQ(scene.characters[0].characterType, kGirl);
    EXPECT_EQ(scene.characters[0].skeletonIndex, 1);
    // A type change loads both hands at once, here with the letter g and the child flag set. Head
    // and body wait for LoadRememberedPart.
    const std::vector<SlotLoad> girlHands{
        {0, "xskin-hgarhand.skn", kRightHand, true, true},
        {0, "hgarlgt.bmp", kRightHand, false, true},
        {0, "xskin-hgalhand.skn", kLeftHand, true, true},
        {0, "hgallgt.bmp", kLeftHand, false, true},
    };
    EXPECT_EQ(loader.loads, girlHands);
    // The girl rows of head and body are new; the adult female rows are untouched.
    loader.loads.clear();
    // The girl row of the head is still empty, so the first girl head of the catalog is taken and
    // remembered there.
    scene.LoadRememberedPart(0, kHead);
    ASSERT_FALSE(loader.loads.empty());
    EXPECT_EQ(loader.loads[0], (SlotLoad{0, "xskin-c020gc_kid-HEAD-HEAD.skn", kHead, true, true}));
    EXPECT_EQ(meshName(scene, 0, kHead, kGirl), "xskin-c020gc_kid-HEAD-HEAD");
    EXPECT_EQ(meshName(scene, 0, kHead, kAdultFemale), kOtherHead);

    // Back to adult female: adult skeleton and hands; the earlier head comes back.
    loader.loads.clear();
    EXPECT_TRUE(scene.chooseCharacterType(kAdultFemale).characterPage);
    EXPECT_EQ(scene.characters[0].skeletonIndex, 0);
    // Two hands with a mesh and a texture each. The head and body are not loaded by the type
    // change.
    ASSERT_EQ(loader.loads.size(), 4u);
    EXPECT_EQ(loader.loads[0], (SlotLoad{0, "xskin-hfarhand.skn", kRightHand, true, false}));
    loader.loads.clear();
    scene.LoadRememberedPart(0, kHead);
    scene.LoadRememberedPart(0, kBody);
    // The two calls bring eight loads, more than one mesh and one texture each, with the body mesh
    // at index 6 as in figureLoads.
    ASSERT_EQ(loader.loads.size(), 8u);
    EXPECT_EQ(loader.loads[0].file, skn(kOtherHead));
    EXPECT_EQ(loader.loads[6].file, skn(AppearanceFiles::kSim1Body));
    EXPECT_EQ(meshName(scene, 0, kHead, kGirl), "xskin-c020gc_kid-HEAD-HEAD");
    EXPECT_FALSE(scene.TakeChangeFlag(SceneChange::LoadError));
}

TEST_F(AppearanceTest, TypeOutsideTheFourChangesNothing) {
    build();
    // One below the valid types 0 to 3, one above them, and one far outside.
    for (int type : {-1, 4, 1000}) {
        const ChangeResult result = scene.chooseCharacterType(type);
        EXPECT_FALSE(result.characterPage) << type;
        EXPECT_FALSE(result.refillLists);
        EXPECT_EQ(scene.characters[0].characterType, kAdultFemale);
        EXPECT_EQ(scene.characters[0].skeletonIndex, 0);
        EXPECT_TRUE(loader.loads.empty());
    }
}

TEST_F(AppearanceTest, PartFileCodes) {
    build();
    assemble();
    using F = AppearanceFiles;
    // The result column covers both characterPage and refillLists, which agree in every row.
    struct Case {
        const char* what;
        PartList list;
        const char* name;
        bool filterOn;
        bool result;
        int slot;  // -1: nothing loaded
        bool isMesh;
    };
    // The result is true just for a mesh that is found while the filter is on, since the texture
    // lists then have to follow it. With the filter off the mesh is still loaded, but no list
    // changes.
    const Case cases[] = {
        {"body mesh, filter on", PartList::BodyMesh, F::kSim1Body, true, true, kBody, true},
        {"body mesh, filter off", PartList::BodyMesh, F::kSim1Body, false, false, kBody, true},
        {"body texture", PartList::BodyTexture, F::kSim1BodyTexture, true, false, kBody, false},
        {"head mesh, filter on", PartList::HeadMesh, "xskin-c007fa_zed-HEAD-HEAD", true, true,
         kHead, true},
        {"head texture", PartList::HeadTexture, F::kSim1HeadTexture, true, false, kHead, false},
        // Textures of another character type are not found for an adult female.
        {"male body texture", PartList::BodyTexture, F::kSim2BodyTexture, true, false, -1, false},
        {"male head texture", PartList::HeadTexture, F::kSim2HeadTexture, true, false, -1, false},
        {"girl head texture", PartList::HeadTexture, "C020GClgt_kid", true, false, -1, false},
        {"head mesh as body", PartList::BodyMesh, F::kSim1Head, true, false, -1, true},
        {"unknown name", PartList::HeadMesh, "nothing", true, false, -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        loader.loads.clear();
        scene.meshCatalog.filter().filterOn = c.filterOn;
        // Two entries for each slot, mesh names then texture names. The check below reads them
        // back with a running index in the same order.
        std::vector<std::array<std::string, kCharacterTypeCount>> before;
        for (const auto& part : scene.characters[0].parts) {
            before.push_back(part->meshNameByType);
            before.push_back(part->textureNameByType);
        }
        const ChangeResult result = scene.choosePart(c.list, c.name);
        EXPECT_EQ(result.characterPage, c.result);
        EXPECT_EQ(result.refillLists, c.result);
        EXPECT_FALSE(scene.TakeChangeFlag(SceneChange::LoadError));
        // A name that is not found must leave no trace: no load, no LoadError, and every
        // remembered name of every slot as it was.
        if (c.slot < 0) {
            EXPECT_TRUE(loader.loads.empty());
            std::size_t i = 0;
            for (const auto& part : scene.characters[0].parts) {
                EXPECT_EQ(part->meshNameByType, before[i++]);
                EXPECT_EQ(part->textureNameByType, before[i++]);
            }
            continue;
        }
        ASSERT_EQ(loader.loads.size(), 1u);
        EXPECT_EQ(loader.loads[0].slot, c.slot);
        EXPECT_EQ(loader.loads[0].isMesh, c.isMesh);
        // The choice is remembered among the mesh or the texture names, depending on the list it
        // came from.
        const auto& remembered = c.isMesh ? meshName(scene, 0, c.slot, kAdultFemale)
                                          : textureName(scene, 0, c.slot, kAdultFemale);
        EXPECT_EQ(remembered, c.name);
    }
}

TEST_F(AppearanceTest, PartFileFailureNamesTheChosenName) {
    build();
    assemble();
    // Set after assemble(), so the failure strikes this choice and not the first dressing, which
    // uses the same texture.
    loader.failOn = {bmp(AppearanceFiles::kSim1HeadTexture)};
    const ChangeResult result =
        scene.choosePart(PartList::HeadTexture, AppearanceFiles::kSim1HeadTexture);
    EXPECT_FALSE(result.characterPage);
    // The failure comes back with the change, and stays raised for the panel's next poll.
    EXPECT_EQ(result.message, Message("Failed to load texture"));
    // The subject is the name as chosen, without the extension that the loader adds.
    EXPECT_EQ(result.messageSubject, AppearanceFiles::kSim1HeadTexture);
    EXPECT_TRUE(result.raised.contains(SceneChange::LoadError));
    EXPECT_EQ(scene.lastError, Message("Failed to load texture"));
    EXPECT_EQ(scene.exchangeText, AppearanceFiles::kSim1HeadTexture);
    EXPECT_TRUE(scene.TakeChangeFlag(SceneChange::LoadError));
    EXPECT_FALSE(scene.TakeChangeFlag(SceneChange::LoadError));
    // The choice is remembered even though the file failed.
    EXPECT_EQ(textureName(scene, 0, kHead, kAdultFemale), AppearanceFiles::kSim1HeadTexture);
}

TEST_F(AppearanceTest, EveryFailureUntilThePollIsKeptInOrder) {
    build();
    assemble();
    // A type change loads both hands: both fail, and the poller sees both.
    loader.failOn = {"xskin-hgarhand.skn", "hgallgt.bmp"};
    // The right hand's failure does not keep the left hand from being loaded, whereas a failure
    // inside LoadAppearance stops the assembly.
    scene.chooseCharacterType(kGirl);
    using F = Scene::LoadFailure;
    EXPECT_EQ(scene.loadFailures, (std::vector<F>{{Message("Invalid data"), "xskin-hgarhand"},
                                                  {Message("Failed to load texture"), "hgallgt"}}));
    // lastError holds the newest failure alone; loadFailures is what keeps both.
    EXPECT_EQ(scene.lastError, Message("Failed to load texture"));
    EXPECT_TRUE(scene.TakeChangeFlag(SceneChange::LoadError));
    // Once taken, the next failure starts a new list.
    loader.failOn = {"hfarlgt.bmp"};
    scene.chooseCharacterType(kAdultFemale);
    // One entry: taking the flag ended the earlier list, so the girl's failures are not reported a
    // second time.
    EXPECT_EQ(scene.loadFailures, (std::vector<F>{{Message("Failed to load texture"), "hfarlgt"}}));
}

TEST_F(AppearanceTest, ChooseHandTakesTheFirstHandOfTheSide) {
    build();
    // Side 0 is the left hand and side 1 the right one. Nothing has been assembled, so the rows
    // are empty and the first hand of the catalog is used.
    scene.ChooseHand(0, 0);
    scene.ChooseHand(0, 1);
    const std::vector<SlotLoad> expected{
        {0, "xskin-hfalhand.skn", kLeftHand, true},
        {0, "hfallgt.bmp", kLeftHand, false},
        {0, "xskin-hfarhand.skn", kRightHand, true},
        {0, "hfarlgt.bmp", kRightHand, false},
    };
    EXPECT_EQ(loader.loads, expected);
    EXPECT_EQ(meshName(scene, 0, kLeftHand, kAdultFemale), "xskin-hfalhand");
    EXPECT_EQ(textureName(scene, 0, kRightHand, kAdultFemale), "hfarlgt");
    // Out of range figures are ignored.
    loader.loads.clear();
    // Figures 2 and -1 lie just outside the valid 0 and 1. LoadRememberedPart with slot 5 loads
    // nothing either.
    scene.ChooseHand(2, 0);
    scene.ChooseHand(-1, 1);
    scene.LoadRememberedPart(0, 5);
    EXPECT_TRUE(loader.loads.empty());
}

TEST(AppearanceHandsTest, NoHandOfTheSideIsSkippedSilently) {
    GameDataTree tree;
    // A tree of its own with a left hand and no right one. It has no skeleton files, so the
    // catalog is pointed at the folder directly instead of through LoadSkeletons.
    tree.addFile("ObjF/Hand/xskin-hfalhand.skn");
    tree.addFile("TexF/Hand/hfallgt.bmp");
    Scene scene;
    scene.meshCatalog.setDataFolder(tree.dataFolder());
    test::RecordingDevice device;
    scene.setDevice(&device);
    RecordingSlotLoader loader{scene};
    clearFlags(scene);
    scene.ChooseHand(0, 1);
    EXPECT_TRUE(loader.loads.empty());
    EXPECT_FALSE(scene.TakeChangeFlag(SceneChange::LoadError));
    EXPECT_TRUE(meshName(scene, 0, kRightHand, kAdultFemale).empty());
    // The left side of the same tree does load, mesh and texture, which shows that the silence
    // before it came from the absent file and not from a catalog that found nothing.
    scene.ChooseHand(0, 0);
    EXPECT_EQ(loader.loads.size(), 2u);
}

TEST_F(AppearanceTest, ReleasingTexturesKeepsMeshesAndPaths) {
    build();
    assemble();
    // Every slot gets a surface by hand, props included, so that the release has something to take
    // away in each of them.
    for (auto& c : scene.characters)
        for (auto& part : c.parts)
            part.edit().texture = device.createTextureSurface({4, 4, TextureFormat{24}, false});
    EXPECT_FALSE(scene.releaseDeviceTextures().characterPage);
    for (const auto& c : scene.characters) {
        for (const auto& part : c.parts)
            EXPECT_EQ(part->texture, nullptr);
        EXPECT_TRUE(c.parts[kHead]->loaded);
        EXPECT_FALSE(c.parts[kBody]->texturePath.empty());
    }
    // Releasing goes past the slot loader: textures are dropped without any part being loaded
    // again.
    EXPECT_TRUE(loader.loads.empty());
}

// Puts a small picture behind every bitmap of the tree, under the path the loader asks for.
void addPictures(test::RecordingDevice& device, const std::filesystem::path& gameData) {
    // Files other than .bmp are passed over. Each picture is 8 by 8 with three bytes a pixel, 192
    // bytes in all.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(gameData)) {
        if (entry.path().extension() != ".bmp")
            continue;
        Bitmap picture;
        picture.width = 8;
        picture.height = 8;
        picture.rgb.assign(8 * 8 * 3, 200);
        device.bitmaps[entry.path().string()] = picture;
        // Stored under the resolved path as well, because the device finds a picture only by the
        // exact text it is asked for.
        device.bitmaps[resolveGamePath(entry.path()).string()] = picture;
    }
}

TEST(AppearanceRecreationTest, AStateReadBeforeTheDeviceKeepsItsPartsThroughTheFirstDressing) {
    // What a recovery at start does: the catalogs are not scanned and there is no device yet.
    using F = AppearanceFiles;
    GameDataTree tree;
    testing::addSceneGameData(tree);
    // The prop is not part of the standard tree, so its mesh and texture are added for slot 4.
    tree.addFile("Props/ball.skn");
    tree.addFile("Props/ball.bmp");
    testing::ScratchFolder folder;
    // The file names a head mesh and texture for slot 0 of the first figure and the ball for slot
    // 4, and nothing for the second figure. The head is not the default one, so a later dressing
    // that replaced it would be noticed.
    folder.write("s.kms",
                 "KinemorKMS 1\r\n|Start\r\n|End\r\n|Start\r\n|End\r\n|Start\r\n|End\r\n"
                 "Selected 0\r\nf 0 1 0 1 0\r\nm 0 xskin-c007fa_zed-HEAD-HEAD\r\n"
                 "t 0 C006FAlgt_deb\r\nm 4 ball\r\nt 4 ball\r\nf - end\r\nf 1 0 1 1 0\r\n"
                 "f - end\r\n");
    Scene scene;
    ASSERT_EQ(scene.LoadSkeletons(tree.dataFolder()), std::nullopt);
    // Installed before the state file is read, so that the parts the file names are recorded.
    RecordingSlotLoader loader{scene};
    testing::ScriptedPrompts prompts;
    scene.ReadStateFile(folder / "s.kms", prompts);
    EXPECT_TRUE(prompts.shown.empty());
    // Refers to the figure's slots, not to single meshes, so it stays usable when the dressing
    // replaces a mesh.
    const auto& parts = scene.characters[0].parts;
    // Meshes are the only loads. There is no device to make textures with, so just their paths are
    // kept until one arrives.
    EXPECT_EQ(loader.loads,
              (std::vector<SlotLoad>{{0, "xskin-c007fa_zed-HEAD-HEAD.skn", kHead, true},
                                     {0, "ball.skn", 4, true}}));
    EXPECT_EQ(std::filesystem::path(parts[kHead]->texturePath).filename(),
              bmp(F::kSim1HeadTexture));
    EXPECT_EQ(std::filesystem::path(parts[4]->texturePath).filename(), "ball.bmp");

    // The view comes: the empty slots are dressed, the file's parts stay and get their textures.
    test::RecordingDevice device;
    device.caps = DeviceCapabilities{false, false, false, {TextureFormat{16}}};
    // The pictures have to be in place before LoadAppearance asks the device for textures.
    addPictures(device, tree.gameData());
    scene.setDevice(&device);
    loader.loads.clear();
    scene.LoadAppearance();
    EXPECT_FALSE(scene.appearancePending);
    auto expected = freshStartLoads();
    // Sim1's hands and body (not its head), then all of Sim2.
    std::vector<SlotLoad> dressed(expected.begin() + 2, expected.end());
    EXPECT_EQ(loader.loads, dressed);
    EXPECT_EQ(meshName(scene, 0, kHead, kAdultFemale), "xskin-c007fa_zed-HEAD-HEAD");
    EXPECT_EQ(parts[4]->meshNameByType[0], "ball");
    // Head and ball were not loaded again, so these textures were made from the paths kept since
    // the state file was read.
    EXPECT_NE(parts[kHead]->texture, nullptr);
    EXPECT_NE(parts[4]->texture, nullptr);
    // Nothing the user did: the dressing is no unsaved change, but the file's look is kept.
    EXPECT_FALSE(scene.stateUnsaved());
}

TEST(AppearanceRecreationTest, AMissingHeadTextureLeavesTheOtherSlotsTexturedAfterARecreation) {
    using F = AppearanceFiles;
    struct Case {
        const char* what;
        bool removeBeforeAssembly;  // the catalog never offers the texture: the head gets none
    };
    for (const Case c : {Case{"texture the catalog lacks", true},
                         Case{"picture gone before the recreation", false}}) {
        SCOPED_TRACE(c.what);
        GameDataTree tree;
        testing::addSceneGameData(tree);
        // Used both to delete the file and to erase its picture, so the two cases hit the same
        // texture.
        const auto headTexture = tree.gameData() / "TexF/Head" / bmp(F::kSim1HeadTexture);
        // Has to happen before LoadSkeletons, so that the catalog is built without the file.
        if (c.removeBeforeAssembly)
            std::filesystem::remove(headTexture);
        Scene scene;
        ASSERT_EQ(scene.LoadSkeletons(tree.dataFolder()), std::nullopt);
        test::RecordingDevice device;
        device.caps = DeviceCapabilities{false, false, false, {TextureFormat{16}}};
        scene.setDevice(&device);
        {
            // Meshes are recorded, not read: the tree's files are empty.
            RecordingSlotLoader loader{scene};
            scene.LoadAppearance();
            ASSERT_FALSE(scene.appearancePending);
            // The loader ends with this block while the scene lives on, so the scene must let go
            // of it here. Loads after this point take the ordinary way.
            scene.slotLoader = nullptr;
        }
        addPictures(device, tree.gameData());
        if (!c.removeBeforeAssembly) {
            // addPictures stores a picture under two paths, so both have to go; with one left the
            // texture could still be found.
            device.bitmaps.erase(headTexture.string());
            device.bitmaps.erase(resolveGamePath(headTexture).string());
        }
        clearFlags(scene);

        // Release followed by LoadAppearance is what the scene goes through when its device is
        // made again. One texture that cannot be made raises no LoadError and does not stop the
        // rest.
        scene.releaseDeviceTextures();
        scene.LoadAppearance();
        EXPECT_FALSE(scene.TakeChangeFlag(SceneChange::LoadError));
        for (int figure = 0; figure < 2; ++figure) {
            for (int slot = kHead; slot <= kRightHand; ++slot) {
                SCOPED_TRACE(::testing::Message() << "figure " << figure << " slot " << slot);
                const auto& part = scene.characters[static_cast<std::size_t>(figure)]
                                       .parts[static_cast<std::size_t>(slot)];
                // Compares two truth values, so it demands both directions: Sim1's head has no
                // texture, and each of the other seven slots has one.
                EXPECT_EQ(part->texture == nullptr, figure == 0 && slot == kHead);
            }
        }
    }
}

TEST(AppearanceDemoDataTest, BothDefaultFiguresGetEveryMeshAndTexture) {
    const std::filesystem::path bin = KINEMOR_BIN_DIR;
    // The folder comes from the build. Without the demo data nothing below could work, so the test
    // ends here.
    ASSERT_TRUE(std::filesystem::is_directory(bin / "GameData"));
    Scene scene;
    ASSERT_EQ(scene.LoadSkeletons(bin), std::nullopt);
    // The device only records, but no slot loader is installed, so the meshes are read from the
    // real files.
    test::RecordingDevice device;
    device.caps = DeviceCapabilities{false, false, false, {TextureFormat{16}}};
    addPictures(device, bin / "GameData");
    scene.setDevice(&device);
    clearFlags(scene);

    scene.LoadAppearance();
    EXPECT_FALSE(scene.TakeChangeFlag(SceneChange::LoadError))
        << scene.lastError.value_or("") << " " << scene.exchangeText;
    EXPECT_EQ(scene.lastError, std::nullopt);
    EXPECT_FALSE(scene.appearancePending);
    // Eight paths, ordered by figure and then slot, for comparison after the device has come back.
    std::vector<std::string> paths;
    for (int figure = 0; figure < 2; ++figure) {
        const auto& c = scene.characters[static_cast<std::size_t>(figure)];
        for (int slot = kHead; slot <= kRightHand; ++slot) {
            SCOPED_TRACE(::testing::Message() << "figure " << figure << " slot " << slot);
            const auto& part = c.parts[static_cast<std::size_t>(slot)];
            EXPECT_TRUE(part->loaded);
            EXPECT_NE(part->texture, nullptr);
            paths.push_back(part->texturePath);
        }
    }
    using F = AppearanceFiles;
    EXPECT_EQ(meshName(scene, 0, kHead, kAdultFemale), F::kSim1Head);
    EXPECT_EQ(meshName(scene, 0, kBody, kAdultFemale), F::kSim1Body);
    EXPECT_EQ(meshName(scene, 1, kHead, kAdultMale), F::kSim2Head);
    EXPECT_EQ(meshName(scene, 1, kBody, kAdultMale), F::kSim2Body);

    // The device goes away and comes back: the same textures return, meshes stay.
    scene.releaseDeviceTextures();
    for (const auto& c : scene.characters)
        EXPECT_EQ(c.parts[kHead]->texture, nullptr);
    scene.LoadAppearance();
    EXPECT_FALSE(scene.TakeChangeFlag(SceneChange::LoadError));
    // The index runs on across both figures, in step with the order in which the paths were
    // collected: Sim2's head is at index 4.
    std::size_t i = 0;
    for (const auto& c : scene.characters) {
        for (int slot = kHead; slot <= kRightHand; ++slot, ++i) {
            const auto& part = c.parts[static_cast<std::size_t>(slot)];
            EXPECT_TRUE(part->loaded);
            EXPECT_NE(part->texture, nullptr);
            EXPECT_EQ(part->texturePath, paths[i]);
        }
    }

    // Sim1 becomes a girl: child hands at once, and for a few frames adult head and body drawn
    // beside them until the panel loads the girl's head and body.
    scene.setArrangement(kTwoNoOffset);
    ASSERT_TRUE(scene.chooseCharacterType(kGirl).characterPage);
    EXPECT_FALSE(scene.TakeChangeFlag(SceneChange::LoadError)) << scene.lastError.value_or("");
    // Draws the mixed state once. There is nothing to compare here; the point is that adult and
    // child meshes can be drawn side by side on the child skeleton.
    scene.AdvanceTime();
    scene.Draw(&device);
    scene.LoadRememberedPart(0, kHead);
    scene.LoadRememberedPart(0, kBody);
    EXPECT_FALSE(scene.TakeChangeFlag(SceneChange::LoadError)) << scene.lastError.value_or("");
    EXPECT_FALSE(meshName(scene, 0, kHead, kGirl).empty());
    EXPECT_FALSE(meshName(scene, 0, kBody, kGirl).empty());
    for (int slot = kHead; slot <= kRightHand; ++slot)
        EXPECT_NE(scene.characters[0].parts[static_cast<std::size_t>(slot)]->texture, nullptr);
    // Forgets the earlier drawing, so that the count below covers the last frame alone.
    device.calls.clear();
    scene.AdvanceTime();
    scene.Draw(&device);
    // Two figures with four parts each need at least 2 * 4 = 8 draws.
    EXPECT_GE(device.draws().size(), 8u);
}

// No slot loader here either, because the figures have to be read against their skeletons for the
// pose to mean anything.
TEST(AppearanceDemoDataTest, LoadedFiguresStandOnTheSkeletonOfTheirType) {
    const std::filesystem::path bin = KINEMOR_BIN_DIR;
    struct Case {
        const char* what;
        int sim1Type;
    };
    for (const Case c : {Case{"adult female", kAdultFemale}, Case{"girl", kGirl}}) {
        SCOPED_TRACE(c.what);
        Scene scene;
        ASSERT_EQ(scene.LoadSkeletons(bin), std::nullopt);
        test::RecordingDevice device;
        device.caps = DeviceCapabilities{false, false, false, {TextureFormat{16}}};
        addPictures(device, bin / "GameData");
        scene.setDevice(&device);
        scene.setArrangement(kTwoNoOffset);
        // Type and skeleton are set directly, before the first dressing, so LoadAppearance meets a
        // figure that is already a girl. Types from kBoy up use skeleton 1, so kGirl gives 1 and
        // kAdultFemale gives 0.
        scene.characters[0].characterType = c.sim1Type;
        scene.characters[0].skeletonIndex = c.sim1Type >= kBoy ? 1 : 0;
        Pose adult;
        Pose child;
        ASSERT_TRUE(scene.skeletons[0].restPose(adult));
        ASSERT_TRUE(scene.skeletons[1].restPose(child));
        // With equal pelvis heights the test could not tell which skeleton a figure stands on.
        ASSERT_NE(adult.pelvis.y, child.pelvis.y);

        // The figures' animations are bound to the skeletons their meshes were read against, so
        // the first frame shows each figure's rest pose at its own pelvis height.
        scene.LoadAppearance();
        ASSERT_FALSE(scene.TakeChangeFlag(SceneChange::LoadError)) << scene.lastError.value_or("");
        scene.AdvanceTime();
        // The pose is worked out even without a device, so no drawing target is needed to check
        // it.
        scene.Draw(nullptr);
        EXPECT_VEC_NEAR(scene.characters[0].pose.pelvis,
                        (c.sim1Type >= kBoy ? child : adult).pelvis, 1e-6f);
        // Sim2 is an adult in both cases, so Sim1's child skeleton must not reach it.
        EXPECT_VEC_NEAR(scene.characters[1].pose.pelvis, adult.pelvis, 1e-6f);
    }
}

}  // namespace
}  // namespace kinemor
