/*
 * Checks that a figure's look can be captured and put back. appearanceSnapshot(figure) takes the
 * type, skeleton, placement, background and the shared meshes, and restoreAppearance(figure,
 * snapshot) writes them into the scene again. The fixture builds a scene over a game data tree
 * with a recording device, which lets the tests compare mesh and texture addresses as well as
 * names. Between snapshot and restore the tests change, reload or animate the figure, then check
 * that held meshes return as the same objects, that a live texture is reused and a lost one made
 * again, and that the animation plays on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "animation/AnimationSnapshot.h"
#include "mesh/Mesh.h"
#include "scene/AppearanceSnapshot.h"
#include "scene/Scene.h"
#include "support/KeyframeFixture.h"
#include "support/MeshFixture.h"
#include "support/RecordingDevice.h"
#include "support/SceneFixture.h"

namespace kinemor {
namespace {

using testing::GameDataTree;
using testing::RecordingSlotLoader;

// Everything a snapshot is meant to bring back, as text that shows what differs.
std::string describe(const Character& c) {
    std::ostringstream out;
    out << "type " << c.characterType << " skeleton " << c.skeletonIndex << " hidden " << c.hidden
        << " placement " << c.placementStep << " background " << c.backgroundColour << '\n';
    for (const SharedMesh& part : c.parts) {
        // The mesh and texture addresses are part of the text, so two descriptions match only when
        // each slot holds the very same objects. An equal copy of a mesh would count as a
        // difference.
        out << part.get() << ' ' << part->loaded << ' ' << part->skinName << " tex "
            << part->texture.get() << ' ' << part->texturePath << " names";
        for (const auto& name : part->meshNameByType)
            out << " [" << name << ']';
        for (const auto& name : part->textureNameByType)
            out << " [" << name << ']';
        out << '\n';
    }
    return out.str();
}

// TakeChangeFlag lowers the flag it reads, so one pass over the values 0 to kSceneChangeCount - 1
// leaves the scene with none raised.
void clearFlags(Scene& scene) {
    for (int i = 0; i < kSceneChangeCount; ++i)
        scene.TakeChangeFlag(static_cast<SceneChange>(i));
}

class AppearanceSnapshotTest : public ::testing::Test {
  protected:
    // The tree is filled before LoadSkeletons reads it, and the device gets its capabilities
    // before the scene is given the device.
    void SetUp() override {
        testing::addSceneGameData(tree);
        ASSERT_EQ(scene.LoadSkeletons(tree.dataFolder()), std::nullopt);
        device.caps = DeviceCapabilities{false, false, false, {TextureFormat{16}}};
        scene.setDevice(&device);
    }

    // The background setting is selected first so that the working copy is that setting's. Only
    // the colour of the copy is changed, which keeps its other fields, and handing it back through
    // the scene lets the controlled figure's backgroundColour follow.
    void setBackground(std::uint32_t colour) {
        scene.showViewSetting(kBackgroundSetting);
        ViewSetting working = scene.lights().working;
        working.colour = colour;
        scene.recolourViewSetting(working);
    }

    GameDataTree tree;
    Scene scene;
    test::RecordingDevice device;
};

TEST_F(AppearanceSnapshotTest, RestoreUndoesEachKindOfAppearanceChange) {
    // Stands in for reading mesh files, so it has to exist before LoadAppearance runs.
    RecordingSlotLoader loader{scene};
    scene.LoadAppearance();
    ASSERT_FALSE(scene.TakeChangeFlag(SceneChange::LoadError));
    Character& sim1 = scene.characters[0];
    // Both references are taken once, from the freshly dressed figure. Each case below must lead
    // back to them, so what one case leaves behind shows up in the next.
    const AppearanceSnapshot before = scene.appearanceSnapshot(0);
    const std::string shown = describe(sim1);

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"type", [&] { scene.chooseCharacterType(kBoy); }},
        {"head mesh", [&] { scene.choosePart(PartList::HeadMesh, "xskin-c007fa_zed-HEAD-HEAD"); }},
        {"prop",
         [&] {
             // The snapshot still shares this slot's mesh, so the name has to go through edit(),
             // which gives the slot a mesh of its own. Written into the shared mesh, "hat" would
             // come back with the restore and the descriptions would differ.
             sim1.parts[kFirstPropSlot].edit().meshNameByType[0] = "hat";
             scene.loadSlot(sim1, std::string("hat.skn"), scene.skeletonOf(sim1), kFirstPropSlot,
                            true);
         }},
        {"hidden and placement", [&] { scene.setArrangement(kSim2Only); }},
        {"placement", [&] { scene.setArrangement(kTwoFacing); }},
        {"background", [&] { setBackground(0x00123456u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two of the cases change the arrangement, so it is put back before each one; otherwise
        // the case after them would start from theirs.
        scene.setArrangement(kSim1Only);
        c.change();
        // A change that altered nothing would let the checks after the restore pass without
        // proving anything.
        ASSERT_NE(describe(sim1), shown);
        // The change itself raises flags. They are lowered here so that the Refresh checked below
        // can come only from the restore.
        clearFlags(scene);
        const ChangeResult result = scene.restoreAppearance(0, before);
        EXPECT_EQ(describe(sim1), shown);
        for (std::size_t slot = 0; slot < sim1.parts.size(); ++slot)
            EXPECT_EQ(sim1.parts[slot].get(), before.parts[slot].get()) << "slot " << slot;
        EXPECT_TRUE(result.characterPage);
        EXPECT_TRUE(result.refillLists);
        EXPECT_TRUE(result.viewRefresh());
        EXPECT_TRUE(scene.changeRaised(SceneChange::Refresh));
    }
}

TEST_F(AppearanceSnapshotTest, SnapshotKeepsItsMeshesAndTexturesThroughLaterLoads) {
    test::MeshFile file = test::smallMeshFile();
    file.bones = {"root", "pelvis", "spine1"};
    test::writeFile(tree.dataFolder() / "first.skn", file.skn());
    // The two files differ in one coordinate of the first vertex, which is enough to make the
    // render vertices unequal.
    file.vertices[0][0] += 5.0f;
    test::writeFile(tree.dataFolder() / "second.skn", file.skn());
    // A picture of 2 by 2 needs 2 * 2 * 3 = 12 bytes. The values 10 and 200 keep the two apart.
    device.bitmaps["first.bmp"] = Bitmap{2, 2, std::vector<std::uint8_t>(12, 10)};
    device.bitmaps["second.bmp"] = Bitmap{2, 2, std::vector<std::uint8_t>(12, 200)};

    Character& sim1 = scene.characters[0];
    const Skeleton& skeleton = scene.skeletons[0];
    // No slot loader is installed here, so meshes are really read and need their full path, while
    // a texture goes by the bare name under which the device holds its picture. A failing ASSERT
    // leaves the lambda, not the test.
    const auto load = [&](const char* name, bool isMesh) {
        const std::string path = isMesh ? (tree.dataFolder() / name).string() : std::string(name);
        ASSERT_EQ(scene.loadSlot(sim1, path, skeleton, kBodySlot, isMesh), std::nullopt) << name;
    };
    load("first.skn", true);
    load("first.bmp", false);
    const AppearanceSnapshot snapshot = scene.appearanceSnapshot(0);
    // The raw pointer stays valid through the later loads because the snapshot keeps a share of
    // the mesh.
    const Mesh* held = snapshot.parts[kBodySlot].get();
    ASSERT_EQ(held, sim1.parts[kBodySlot].get());  // shared, not copied
    // Vertices and skin name are copied by value, so that a change inside the held mesh would be
    // noticed later.
    const std::vector<RenderVertex> heldVertices = held->renderVertices;
    const std::string heldSkin = held->skinName;
    const TextureSurface* heldTexture = held->texture.get();
    ASSERT_NE(heldTexture, nullptr);

    load("second.skn", true);
    load("second.bmp", false);
    EXPECT_NE(sim1.parts[kBodySlot].get(), held);
    EXPECT_NE(sim1.parts[kBodySlot]->renderVertices, heldVertices);
    EXPECT_EQ(sim1.parts[kBodySlot]->texturePath, "second.bmp");
    // The new mesh was read apart from the held one and kept the slot's texture until its own.
    EXPECT_NE(sim1.parts[kBodySlot]->texture.get(), heldTexture);
    // Drawing and releasing the textures reach only the figure's own meshes.
    scene.Draw(&device);
    scene.releaseDeviceTextures();
    EXPECT_EQ(sim1.parts[kBodySlot]->texture, nullptr);

    EXPECT_EQ(held->skinName, heldSkin);
    EXPECT_EQ(held->renderVertices, heldVertices);
    EXPECT_EQ(held->texture.get(), heldTexture);
    EXPECT_EQ(held->texturePath, "first.bmp");

    // Counted right before the restore, so any surface made by it would raise the number.
    const std::size_t surfaces = device.createdSurfaces.size();
    scene.restoreAppearance(0, snapshot);
    EXPECT_EQ(sim1.parts[kBodySlot].get(), held);
    EXPECT_EQ(sim1.parts[kBodySlot]->texture.get(), heldTexture);
    EXPECT_EQ(device.createdSurfaces.size(), surfaces);  // a live texture is kept, not made again
}

TEST_F(AppearanceSnapshotTest, ATextureLostWithItsDeviceIsMadeAgainOnRestore) {
    device.bitmaps["first.bmp"] = Bitmap{2, 2, std::vector<std::uint8_t>(12, 10)};
    Character& sim1 = scene.characters[0];
    // No mesh file is read in this test, so the slot is marked as loaded by hand.
    sim1.parts[kHeadSlot].edit().loaded = true;
    ASSERT_EQ(scene.loadSlot(sim1, std::string("first.bmp"), scene.skeletons[0], kHeadSlot, false),
              std::nullopt);
    const AppearanceSnapshot snapshot = scene.appearanceSnapshot(0);
    // The reference form of the cast throws if the texture is not a recording surface. The
    // snapshot keeps the surface alive, so its address can still be compared after the restore.
    auto& lost = dynamic_cast<test::RecordingSurface&>(*snapshot.parts[kHeadSlot]->texture);
    lost.lost = true;

    scene.restoreAppearance(0, snapshot);
    // Looked up after the restore, since the slot does not get the snapshot's own mesh this time:
    // the figure's mesh has a new texture while the snapshot's still points to the lost one.
    const Mesh& head = *sim1.parts[kHeadSlot];
    ASSERT_NE(head.texture, nullptr);
    EXPECT_NE(head.texture.get(), &lost);
    EXPECT_FALSE(head.texture->isLost());
    EXPECT_EQ(head.texturePath, "first.bmp");
    // The snapshot keeps what it held.
    EXPECT_EQ(snapshot.parts[kHeadSlot]->texture.get(), &lost);
}

TEST_F(AppearanceSnapshotTest, BackgroundFollowsOnlyForTheControlledFigure) {
    // Both figures are in the scene, but the view's background belongs to the controlled one,
    // figure 0.
    scene.setArrangement(kTwoNoOffset);
    setBackground(0x00AAAAAAu);
    const AppearanceSnapshot sim1 = scene.appearanceSnapshot(0);
    setBackground(0x00BBBBBBu);
    AppearanceSnapshot sim2 = scene.appearanceSnapshot(1);
    // A third colour, unlike the two set through the view, so that each value checked below tells
    // where it came from.
    sim2.backgroundColour = 0x00CCCCCCu;

    clearFlags(scene);
    // The figure that is not controlled goes first, while the flags are still clear: it takes its
    // own colour, and the view stays at 0x00BBBBBB with no flag raised.
    scene.restoreAppearance(1, sim2);
    EXPECT_EQ(scene.characters[1].backgroundColour, 0x00CCCCCCu);
    EXPECT_EQ(scene.lights().settings[kBackgroundSetting].colour, 0x00BBBBBBu);
    EXPECT_FALSE(scene.changeRaised(SceneChange::BackgroundSetting));

    scene.restoreAppearance(0, sim1);
    EXPECT_EQ(scene.characters[0].backgroundColour, 0x00AAAAAAu);
    EXPECT_EQ(scene.lights().settings[kBackgroundSetting].colour, 0x00AAAAAAu);
    // The working copy has to follow too, or the next edit of the background would start from the
    // old colour.
    EXPECT_EQ(scene.lights().working.colour, 0x00AAAAAAu);
    EXPECT_TRUE(scene.changeRaised(SceneChange::BackgroundSetting));
}

TEST_F(AppearanceSnapshotTest, RestoreWhilePlayingLeavesTheAnimationAlone) {
    auto& animation = scene.characters[0].animation;
    // The figure is not dressed in this test, so its animation is bound to the adult skeleton by
    // hand.
    animation.setSkeleton(&scene.skeletons[0]);
    fixture::makePerFrame(animation, 20);
    // Moves the time off the start, so that a restore which rewound the animation would be
    // noticed.
    for (int i = 0; i < 3; ++i)
        scene.AdvanceTime();
    const AppearanceSnapshot adult = scene.appearanceSnapshot(0);
    // The same look with just the type and the skeleton changed, which makes the restore switch
    // the animation from skeleton 0 to 1 and back.
    AppearanceSnapshot child = adult;
    child.characterType = kBoy;
    child.skeletonIndex = 1;

    scene.restoreAppearance(0, child);
    EXPECT_EQ(animation.skeleton(), &scene.skeletons[1]);
    const int time = animation.time();
    const std::string content = AnimationSnapshot::text(animation);
    scene.restoreAppearance(0, adult);
    EXPECT_EQ(animation.skeleton(), &scene.skeletons[0]);
    EXPECT_EQ(animation.time(), time);
    EXPECT_EQ(AnimationSnapshot::text(animation), content);
    // One more step must move the time by exactly one, which shows that the animation is still
    // playing and not merely left at its old time.
    scene.AdvanceTime();
    EXPECT_EQ(animation.time(), time + 1);
}

TEST(AppearanceSnapshotSizeTest, SharedMeshesCountNothing) {
    Character figure;
    const std::size_t empty = AppearanceSnapshot{}.byteSize();
    // edit() grows every part's mesh to 100000 positions. If byteSize() counted shared meshes, the
    // snapshot below would come out far larger than the empty one.
    for (SharedMesh& part : figure.parts)
        part.edit().positions.resize(100000);
    AppearanceSnapshot snapshot;
    snapshot.parts = figure.parts;
    EXPECT_EQ(snapshot.byteSize(), empty);
    EXPECT_LT(empty, std::size_t{4096});
}

}  // namespace
}  // namespace kinemor
