/*
 * Checks the skeleton files in the GameData folder under the build's binary folder from three
 * sides. Loaded as skeletons they must describe standing figures, byte for byte they must equal
 * what the generator makes, and together they must supply the rest poses of a new pose library.
 * The files have to be there before the tests run, because the tests only read that folder and
 * write into scratch folders.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "skeleton/PoseLibrary.h"
#include "skeleton/Skeleton.h"
#include "support/ScratchFolder.h"
#include "support/SkeletonFixture.h"
#include "tools/DemoSkeletons.h"

namespace kinemor {
namespace {

const std::filesystem::path kBinDir = KINEMOR_BIN_DIR;

// World positions of the bones: rest rotations are the identity, so offsets simply add up.
std::vector<std::array<float, 3>> worldPositions(const Skeleton& skeleton) {
    // One forward pass is enough because a parent has a smaller index than its child, so its sum
    // is already in the list. The first test checks that order before it calls this.
    std::vector<std::array<float, 3>> world;
    for (int i = 0; i < skeleton.boneCount(); ++i) {
        auto p = skeleton.bone(i).translation;
        const int parent = skeleton.bone(i).parent;
        if (parent >= 0) {
            for (std::size_t c = 0; c < 3; ++c)
                p[c] += world[static_cast<std::size_t>(parent)][c];
        }
        world.push_back(p);
    }
    return world;
}

TEST(DemoSkeletons, GeneratedFilesLoadAsStandingFigures) {
    for (int bodyType : {kAdult, kChild}) {
        SCOPED_TRACE(bodyType);
        Skeleton skeleton;
        ASSERT_EQ(skeleton.load(bodyType, kBinDir), std::nullopt);
        ASSERT_EQ(skeleton.boneCount(), 29);
        EXPECT_EQ(skeleton.boneName(0), "root");
        EXPECT_EQ(skeleton.boneName(1), "pelvis");
        for (int i = 0; i < 29; ++i) {
            EXPECT_EQ(skeleton.bone(i).rotation, Quaternion::identity());
            EXPECT_LT(skeleton.bone(i).parent, i);
            EXPECT_EQ(skeleton.findBone(skeleton.boneName(i)), i) << "names are unique";
        }
        EXPECT_EQ(skeleton.bone(0).parent, -1);
        for (int i = 1; i < 29; ++i)
            EXPECT_GE(skeleton.bone(i).parent, 0);

        const auto world = worldPositions(skeleton);
        float lowest = 1e9f;
        for (const auto& p : world)
            lowest = std::min(lowest, p[1]);
        EXPECT_NEAR(lowest, 0.0f, 1e-5) << "feet on the ground";
        const auto at = [&](const char* name) {
            const int i = skeleton.findBone(name);
            EXPECT_GE(i, 0) << name;
            // EXPECT_GE does not leave the lambda, so the -1 of a missing bone is raised to 0 to
            // keep the index valid while the failure is reported.
            return world[static_cast<std::size_t>(std::max(i, 0))];
        };
        // The head bone marks where the head starts, so the head's own height is added to reach
        // the top of the figure.
        const float height = at("head")[1] + demoHeadHeight(bodyType);
        EXPECT_NEAR(height, bodyType == kAdult ? 5.8f : 3.8f, 0.05f);
        EXPECT_GT(at("r_hand")[0], 0.0f) << "right side at +x";
        EXPECT_LT(at("l_hand")[0], 0.0f);
        EXPECT_GT(at("r_toes")[2], at("r_foot")[2]) << "facing +z";
        EXPECT_GT(at("head")[1], at("pelvis")[1]) << "y up";
    }
}

TEST(DemoSkeletons, GeneratedFilesAreWhatTheWriterMakes) {
    for (int bodyType : {kAdult, kChild}) {
        const auto file = kBinDir / "GameData" / fixture::skeletonFileName(bodyType);
        EXPECT_EQ(fixture::readBytes(file), joinLines(fixture::humanoidSkeletonLines(bodyType)));
    }
    testing::ScratchFolder folder("demo");
    ASSERT_TRUE(writeDemoSkeletons(folder.path()));
    for (int bodyType : {kAdult, kChild}) {
        const char* name = fixture::skeletonFileName(bodyType);
        // The writer puts its files straight into the given folder, without a GameData level.
        EXPECT_EQ(fixture::readBytes(folder / name),
                  fixture::readBytes(kBinDir / "GameData" / name));
    }
}

TEST(DemoSkeletons, ANewLibraryBuiltFromThemSaves) {
    Skeleton adult;
    Skeleton child;
    ASSERT_EQ(adult.load(kAdult, kBinDir), std::nullopt);
    ASSERT_EQ(child.load(kChild, kBinDir), std::nullopt);
    PoseLibrary library;
    library.resetToDefaults(adult, child);
    testing::ScratchFolder folder("demo");
    ASSERT_EQ(library.save(folder / "new.psl"), std::nullopt);
    const std::string text = fixture::readBytes(folder / "new.psl");
    // Two poses and four subset lines: each of the two subsets takes one line for its name and one
    // for its mask.
    EXPECT_EQ(text.substr(0, text.find('\n')), "POSELIBRARY2 2 4");
    EXPECT_NE(text.find("|  0.000000  3.000000  0.000000 |\n"), std::string::npos)
        << "the adult pelvis stands at its rest height";
}

}  // namespace
}  // namespace kinemor
