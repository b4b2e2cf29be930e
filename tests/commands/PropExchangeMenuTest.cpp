// "&Props/Hands", "&Import/Export", "&Help" and "Screen &Capture".
#include <gtest/gtest.h>

#include "commands/DialogRequests.h"
#include "commands/MenuFixture.h"
#include "core/Quaternion.h"
#include "mesh/Mesh.h"
#include "mesh/ObjExport.h"
#include "mesh/SknExport.h"
#include "support/KeyframeFixture.h"
#include "support/MeshFixture.h"
#include "support/RecordingDevice.h"

namespace kinemor::testing {
namespace {

// Adds prop files to the GameData tree and uses a recording device and slot loader, so the tests
// can see which file went to which slot.
class PropMenuTest : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        for (const char* file :
             {"Props/lamp.skn", "Props/Hat.skn", "Props/lamp.bmp", "Props/Cloth.bmp"})
            tree.addFile(file);
        scene.meshCatalog.filter().filterOn = false;
        scene.setDevice(&device);
    }

    // Accepts one dialog, after which a mesh and a texture are loaded, making two loader entries.
    // The answer is queued first because the command asks while it runs.
    void addProp(const char* mesh = "lamp", const char* texture = "Cloth") {
        prompts.changePropAnswers.push_back(ChangePropResult{mesh, 0, texture, 0});
        run(ChangeSlotCommand{SlotChoice::AddProp});
    }

    // Slots the mesh loads went to, in order.
    std::vector<int> meshSlots() const {
        std::vector<int> out;
        for (const SlotLoad& load : loader.loads)
            if (load.isMesh)
                out.push_back(load.slot);
        return out;
    }

    Character& sim() { return scene.characters[0]; }

    test::RecordingDevice device;
    RecordingSlotLoader loader{scene};
};

// Props take slots 4 to 7, each going to the first one not loaded. When all four are taken, the
// command refuses before it opens the dialog.
TEST_F(PropMenuTest, FourPropsFillTheSlotsAndAFifthIsRefusedUntilCleared) {
    for (int i = 0; i < 4; ++i)
        addProp();
    EXPECT_EQ(meshSlots(), (std::vector<int>{4, 5, 6, 7}));
    EXPECT_TRUE(prompts.messages().empty()) << messageTexts().front();

    addProp();
    EXPECT_EQ(messageTexts(),
              std::vector<std::string>{"Too many props attached to Sim | Cannot add prop"});
    EXPECT_EQ(prompts.changePropRequests.size(), 4u);  // no dialog the fifth time
    // The refused fifth call left its lamp answer in the queue, and the "Hat" call below would
    // otherwise take that one.
    prompts.changePropAnswers.clear();

    run(ClearPropsCommand{});
    for (int slot = 4; slot < 8; ++slot)
        EXPECT_FALSE(sim().parts[static_cast<std::size_t>(slot)]->loaded);
    addProp("Hat");
    EXPECT_EQ(meshSlots().back(), 4);
    EXPECT_EQ(sim().parts[4]->meshNameByType[0], "Hat");
}

// A slot counts as taken by its loaded flag, not by a load having been tried, so the next prop
// goes to slot 4 again. The failed mesh load is still recorded, which is why the texture is
// loads[1].
TEST_F(PropMenuTest, AFailedMeshLeavesItsSlotFreeAndStillLoadsTheTexture) {
    loader.failOn = {"lamp.skn"};
    addProp();
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"Invalid data | Failed to load mesh"});
    ASSERT_EQ(loader.loads.size(), 2u);
    EXPECT_EQ(loader.loads[1].file, "Cloth.bmp");
    EXPECT_FALSE(sim().parts[4]->loaded);

    loader.failOn.clear();
    addProp("Hat");
    EXPECT_EQ(meshSlots().back(), 4);
}

TEST_F(PropMenuTest, CancelChangesNothing) {
    addProp("Hat", "lamp");
    const int meshEntry = scene.rememberedSelections.entry(1);
    run(ChangeSlotCommand{SlotChoice::AddProp});  // unscripted: Cancel
    EXPECT_EQ(loader.loads.size(), 2u);
    EXPECT_EQ(sim().parts[5]->meshNameByType[0], "");
    EXPECT_EQ(scene.rememberedSelections.entry(1), meshEntry);
}

// A hand's mesh name is stored under the character type, while a prop's goes to row 0. The mesh is
// picked from the catalogue's own list, so the test does not depend on a particular name.
TEST_F(PropMenuTest, HandsGoToTheirOwnSlotsUnderTheCharacterTypesRow) {
    const auto request = changePropLists(scene.meshCatalog, sim().characterType, 0);
    ASSERT_FALSE(request.meshNames.empty());
    prompts.changePropAnswers.push_back(ChangePropResult{
        request.meshNames[0], 0, request.textureNames.empty() ? "" : request.textureNames[0], 0});
    run(ChangeSlotCommand{SlotChoice::LeftHand});
    ASSERT_FALSE(meshSlots().empty());
    EXPECT_EQ(meshSlots().back(), kLeftHandSlot);
    EXPECT_EQ(
        sim().parts[kLeftHandSlot]->meshNameByType[static_cast<std::size_t>(sim().characterType)],
        request.meshNames[0]);
}

// A real mesh on the figure's own skeleton, loaded into the head slot.
class ExchangeMenuTest : public MenuTest {
  protected:
    Character& sim() { return scene.characters[0]; }

    void SetUp() override {
        MenuTest::SetUp();
        const Skeleton& skeleton = scene.skeletonOf(scene.characters[0]);
        test::MeshFile file = test::smallMeshFile();
        // The mesh's three bones take the names of the skeleton's first three, so that the loader
        // can find them on this figure.
        file.bones = {std::string(skeleton.boneName(0)), std::string(skeleton.boneName(1)),
                      std::string(skeleton.boneName(2))};
        test::writeFile(user / "head.skn", file.skn());
        ASSERT_EQ(scene.characters[0].parts[kHeadSlot].edit().load(user / "head.skn", skeleton),
                  std::nullopt);
    }
};

// An export must not mark the animation as saved. The import puts its mesh in slot 4 and unloads
// the earlier prop in slot 5. The old mesh and texture names must go too, since they no longer
// describe what slot 4 holds.
TEST_F(ExchangeMenuTest, ExportObjKeepsThePoseUnsavedAndImportReplacesAllProps) {
    animation().setSaved(false);
    prompts.saveAnswers.push_back(user / "figure.obj");
    run(ExportObjCommand{});
    ASSERT_TRUE(prompts.messages().empty()) << messageTexts().front();
    ASSERT_TRUE(std::filesystem::exists(user / "figure.obj"));
    EXPECT_FALSE(animation().saved());
    EXPECT_EQ(prompts.fileRequests[0].filters, "Wavefront object (*.obj)");

    Character& sim = scene.characters[0];
    sim.parts[5].edit().loaded = true;  // an earlier prop
    sim.parts[4].edit().meshNameByType[0] = "lamp";
    sim.parts[4].edit().textureNameByType[0] = "Cloth";
    prompts.openAnswers.push_back(user / "figure.obj");
    run(ImportObjCommand{});
    ASSERT_TRUE(prompts.messages().empty()) << messageTexts().front();
    EXPECT_TRUE(sim.parts[4]->loaded);
    EXPECT_FALSE(sim.parts[5]->loaded);
    EXPECT_EQ(sim.parts[4]->meshNameByType[0], "");
    EXPECT_EQ(sim.parts[4]->textureNameByType[0], "");

    // Export Prop SKN writes the imported mesh, and our own reader takes it back.
    prompts.saveAnswers.push_back(user / "prop.skn");
    run(*menuCommand(menu_id::kExportPropSkn));
    EXPECT_TRUE(prompts.messages().empty()) << messageTexts().front();
    Mesh written;
    EXPECT_EQ(written.load(user / "prop.skn", scene.skeletonOf(sim)), std::nullopt);
    EXPECT_EQ(written.realVertexCount, sim.parts[4]->realVertexCount);
}

TEST_F(ExchangeMenuTest, ExportSknOfASlotWithoutAMeshIsRefused) {
    // No prop yet, and props cleared after an import: nothing is asked and no file is written
    // (a mesh of empty names and zero counts is one the SKN reader rejects).
    prompts.saveAnswers.push_back(user / "figure.obj");
    run(ExportObjCommand{});
    // Queued once for both passes: the first pass does not import, so the import in the second
    // pass takes it.
    prompts.openAnswers.push_back(user / "figure.obj");
    for (const bool imported : {false, true}) {
        SCOPED_TRACE(imported ? "cleared after an import" : "never loaded");
        if (imported) {
            run(ImportObjCommand{});
            ASSERT_TRUE(sim().parts[4]->loaded);
            run(ClearPropsCommand{});
        }
        prompts.shown.clear();
        prompts.fileRequests.clear();
        // An answer is ready although no dialog should come, so a missing file cannot be put down
        // to Cancel. It stays unused and is cleared at the end of each pass.
        prompts.saveAnswers.push_back(user / "prop.skn");
        run(*menuCommand(menu_id::kExportPropSkn));
        EXPECT_EQ(messageTexts(), std::vector<std::string>{"No mesh to export | Export error"});
        EXPECT_TRUE(prompts.fileRequests.empty());
        EXPECT_FALSE(std::filesystem::exists(user / "prop.skn"));
        prompts.saveAnswers.clear();
    }
}

// Both commands must use the key at the shown time, not the key last dragged. Reference files are
// exported directly from both poses, so a wrong choice shows up as a match with the dragged one.
TEST_F(ExchangeMenuTest, ExportObjAndSavePoseTakeTheKeyPickedInTheAnimationTimeList) {
    fixture::makeKeyed(animation(), {0, 10, 20, 29}, false);
    // A drag on key 10, then key 20 picked in the list (which commits the drag).
    Quaternion delta;
    delta.x = 0.5f;
    animation().setEdit(kRootChannel, delta, 10, 0, 0);
    run(SetEditTime{20});
    ASSERT_EQ(scene.animationTime, 20);
    // Copies taken after the drag is committed: index 2 is key 20 and index 1 is key 10.
    const Pose picked = *animation().poses().get(2);
    const Pose dragged = *animation().poses().get(1);
    // If the two poses were equal, the file comparisons below could not tell them apart.
    ASSERT_NE(picked.root.x, dragged.root.x);

    prompts.selectPoseAnswers.push_back(SelectPoseResult{"Picked", -1, "", -1});
    run(SavePoseToLibraryCommand{});
    const int stored = scene.poseLibrary.findPose("Picked", 0);
    ASSERT_GE(stored, 0);
    // The picked key has time 20, so the time must be replaced before whole poses are compared.
    Pose expected = picked;
    expected.time = 0;  // the body type
    EXPECT_EQ(*scene.poseLibrary.pose(stored), expected);

    prompts.saveAnswers.push_back(user / "shown.obj");
    run(ExportObjCommand{});
    ASSERT_TRUE(prompts.messages().empty()) << messageTexts().front();
    ASSERT_EQ(exportObj(sim(), user / "picked.obj", picked), std::nullopt);
    ASSERT_EQ(exportObj(sim(), user / "dragged.obj", dragged), std::nullopt);
    const std::string shown = ScratchFolder::read(user / "shown.obj");
    EXPECT_EQ(shown, ScratchFolder::read(user / "picked.obj"));
    EXPECT_NE(shown, ScratchFolder::read(user / "dragged.obj"));
    EXPECT_EQ(ScratchFolder::read(user / "shown.rev"), ScratchFolder::read(user / "picked.rev"));
}

// A missing page and a viewer that fails give the same message, but the opener is called in the
// second case alone.
TEST_F(MenuTest, HelpOpensThePageBesideTheProgramOrSaysItIsMissing) {
    std::vector<std::filesystem::path> opened;
    bool viewerWorks = true;
    // The lambda holds opened and viewerWorks by reference, so changing viewerWorks later changes
    // what the opener reports without setting it again.
    scene.setDocumentOpener([&](const std::filesystem::path& p) {
        opened.push_back(p);
        return viewerWorks;
    });
    run(HelpCommand{});
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"Help file not found | Help error"});
    EXPECT_TRUE(opened.empty());

    const auto page = tree.dataFolder() / "Help" / "operation.htm";
    std::filesystem::create_directories(page.parent_path());
    ScratchFolder::read(page);
    user.write(page, "<html></html>");
    prompts.shown.clear();
    run(HelpCommand{});
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(opened, std::vector<std::filesystem::path>{page});

    viewerWorks = false;
    run(HelpCommand{});
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"Help file not found | Help error"});

    // With the program in a folder of its own, the page beside the program is the one opened.
    viewerWorks = true;
    opened.clear();
    // The page in the data folder still exists, yet the message returns: once the program folder
    // is set, the data folder is no fallback.
    scene.programFolder = user / "program";
    prompts.shown.clear();
    run(HelpCommand{});
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"Help file not found | Help error"});
    const auto installed = scene.programFolder / "Help" / "operation.htm";
    std::filesystem::create_directories(installed.parent_path());
    user.write(installed, "<html></html>");
    prompts.shown.clear();
    run(HelpCommand{});
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(opened, std::vector<std::filesystem::path>{installed});
}

// The extension and up to four trailing digits are dropped, then "0000.bmp" is added. So
// "walk0012.bmp" is cut to "walk" and becomes "walk0000.bmp", while "a123456.bmp" keeps "a12". A
// dot in a folder name does not start an extension, and "0.bmp" has nothing left before the
// number.
TEST(CaptureNaming, SeriesStartAtNumberZero) {
    const std::pair<const char*, const char*> cases[] = {
        {"walk.bmp", "walk0000.bmp"},
        {"walk0012.bmp", "walk0000.bmp"},
        {"a123456.bmp", "a120000.bmp"},
        {"shot", "shot0000.bmp"},
        {"/d.x/take2", "/d.x/take0000.bmp"},
        {"x.y.z.bmp", "x.y.z0000.bmp"},
        {"0.bmp", "0000.bmp"},
    };
    for (const auto& [path, first] : cases)
        EXPECT_EQ(seriesStartPath(path), first) << path;
}

// The static figure keeps the chosen path as it is, while the keyframed one gets a series starting
// at number 0: "walk12.bmp" becomes "walk0000.bmp". The command's flag decides between CaptureFull
// and CaptureHalf, independently of the series.
TEST_F(MenuTest, CaptureHandsThePathAndSeriesToTheView) {
    prompts.saveAnswers.push_back(user / "pose.bmp");
    CommandResult r = run(CaptureCommand{false});
    EXPECT_EQ(scene.capturePath, (user / "pose.bmp").string());
    EXPECT_FALSE(scene.captureSeries);
    EXPECT_TRUE(r.change.raised.contains(SceneChange::CaptureFull));

    fixture::makeKeyed(animation(), {0, 39}, false);
    prompts.saveAnswers.push_back(user / "walk12.bmp");
    r = run(CaptureCommand{true});
    EXPECT_EQ(scene.capturePath, (user / "walk0000.bmp").string());
    EXPECT_TRUE(scene.captureSeries);
    EXPECT_TRUE(r.change.raised.contains(SceneChange::CaptureHalf));

    // An existing series under another name is not overwritten without asking.
    user.write("take0000.bmp", "old");
    scene.capturePath.clear();
    prompts.saveAnswers.push_back(user / "take.bmp");
    // The name given is take.bmp, which does not exist. The question comes because the series
    // would start at take0000.bmp, and answering No must leave the path unset.
    prompts.yesNoAnswers = {false};
    run(CaptureCommand{false});
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].question);
    EXPECT_EQ(scene.capturePath, "");
}

}  // namespace
}  // namespace kinemor::testing
