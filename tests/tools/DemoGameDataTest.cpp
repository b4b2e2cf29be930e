/*
 * Reads the demo data tree of the build back through the program's own loaders and compares it
 * with the plan the generator works from, such as the list from demoFiles(). The fixture loads the
 * adult and child skeletons before each of its tests, since meshes and skills are read against a
 * skeleton, and the tests pick one by body type. Meshes, catalog, textures, skills and the pose
 * library are then checked in turn. The last test needs no skeleton: it generates the tree twice
 * into scratch folders and compares both with each other and with the build's copy.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "animation/BcfReader.h"
#include "animation/KeyframeAnimation.h"
#include "animation/KeyframeFile.h"
#include "animation/SkillReader.h"
#include "gamedata/MeshCatalog.h"
#include "mesh/Mesh.h"
#include "skeleton/PoseLibrary.h"
#include "skeleton/Skeleton.h"
#include "support/ScratchFolder.h"
#include "tools/DemoAnimations.h"
#include "tools/DemoGameData.h"
#include "tools/DemoLibrary.h"

namespace kinemor {
namespace {

namespace fs = std::filesystem;

const fs::path kBin = KINEMOR_BIN_DIR;
// Built from kBin, so it must stay below it: globals in one file are initialised in the order they
// are defined.
const fs::path kGameData = kBin / "GameData";

// A file that cannot be opened gives an empty string, not an error, so callers that care must
// check the size or content.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file under a folder with its bytes, keyed by its path inside the folder.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    // Keys use forward slashes and the map sorts them, so two trees compare equal with == whatever
    // order the directory iterator visits them in.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).generic_string()] = readBytes(entry.path());
    }
    return files;
}

class DemoGameDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The loaders return an optional error, so false means success. A fatal failure in SetUp
        // also keeps the test body from running with an empty skeleton.
        ASSERT_FALSE(skeletons_[kAdult].loadFile(kAdult, kGameData / "adult-skeleton.cmx"));
        ASSERT_FALSE(skeletons_[kChild].loadFile(kChild, kGameData / "child-skeleton.cmx"));
    }
    const Skeleton& adult() const { return skeletons_[kAdult]; }
    // Indexed directly by body type, so kAdult, kChild and the bodyType of each demo file have to
    // be 0 or 1.
    Skeleton skeletons_[2];
};

// Lowest and highest y of the real vertices bound to a bone, in the rest pose.
std::pair<float, float> heightRange(const Mesh& mesh, int bone) {
    // The limits start inverted. A bone without vertices returns {1e9, -1e9}, which makes the
    // overlap comparisons below fail instead of passing by accident.
    float low = 1e9f, high = -1e9f;
    int first = 0;
    for (int b = 0; b < mesh.bindingCount; ++b) {
        const BoneBinding& binding = mesh.bindings[static_cast<std::size_t>(b)];
        // Bindings that take no vertices own no run, so they must not move the running start
        // index.
        if (!binding.takesVertices())
            continue;
        if (binding.skeletonBone == bone) {
            for (int i = first; i < first + binding.vertexCount; ++i) {
                low = std::min(low, mesh.renderVertices[static_cast<std::size_t>(i)].y);
                high = std::max(high, mesh.renderVertices[static_cast<std::size_t>(i)].y);
            }
        }
        // Runs follow each other in binding order, so the start moves on for other bones too. With
        // runs of 10, 4 and 6 vertices, the third covers indices 14 to 19.
        first += binding.vertexCount;
    }
    return {low, high};
}

TEST_F(DemoGameDataTest, EveryMeshLoadsWithItsSkeletonAndIsSkinnedSoundly) {
    int meshes = 0;
    for (const DemoFile& file : demoFiles()) {
        if (!file.isMesh)
            continue;
        SCOPED_TRACE(file.path);
        Mesh mesh;
        // The skeleton has to match the body type of the file, because the mesh's bones are
        // resolved against it.
        ASSERT_FALSE(mesh.load(kGameData / file.path, skeletons_[file.bodyType]));
        ASSERT_TRUE(mesh.loaded);
        EXPECT_GT(mesh.faceCount, 20);
        EXPECT_LT(mesh.realVertexCount, 3000);
        EXPECT_TRUE(mesh.runsCoverVertices());
        EXPECT_TRUE(mesh.indicesInRange());
        for (int i = 0; i < mesh.realVertexCount; ++i) {
            const RenderVertex& v = mesh.renderVertices[static_cast<std::size_t>(i)];
            ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
            // Texture coordinates may leave the range 0 to 1 by 0.001, which leaves room for
            // rounding in the file.
            ASSERT_TRUE(v.tu >= -0.001f && v.tu <= 1.001f && v.tv >= -0.001f && v.tv <= 1.001f);
        }
        // Bodies bend smoothly: blend vertices at the elbows and knees.
        if (file.category == 1) {
            EXPECT_GT(mesh.blendCount, 0);
            EXPECT_GE(mesh.bindingCount, 20);
        }
        ++meshes;
    }
    // Requires at least 24 meshes, so an empty or shortened plan cannot pass just because the loop
    // had nothing to check.
    EXPECT_GE(meshes, 4 * 6);
}

TEST_F(DemoGameDataTest, HeadsHandsAndBodiesOverlapInTheRestPose) {
    // Bone numbers of the demo skeletons: neck1 6, neck2 7, forearms 11 and 14, hands 15, 18.
    for (const DemoFile& body : demoFiles()) {
        if (!body.isMesh || body.category != 1)
            continue;
        SCOPED_TRACE(body.path);
        Mesh bodyMesh;
        ASSERT_FALSE(bodyMesh.load(kGameData / body.path, skeletons_[body.bodyType]));
        // The highest body vertex on neck1; a head has to start below this height or a gap would
        // show.
        const float neckTop = heightRange(bodyMesh, 6).second;
        for (const DemoFile& part : demoFiles()) {
            // Leaves only heads and hands of the body's own type, so each body is tried with every
            // such part and not just with one matching set.
            if (!part.isMesh || part.group == 4 || part.category == 1 ||
                part.bodyType != body.bodyType) {
                continue;
            }
            SCOPED_TRACE(part.path);
            Mesh mesh;
            ASSERT_FALSE(mesh.load(kGameData / part.path, skeletons_[part.bodyType]));
            if (part.category == 0) {
                // The head's neck reaches down into the body's neck.
                EXPECT_LT(heightRange(mesh, 6).first, neckTop);
            } else {
                // The side comes from whichever capital L or R appears first in the whole path,
                // folders included. A path with an L but no R counts as left, because find then
                // returns npos, the largest possible value.
                const bool left = part.path.find('L') != std::string::npos &&
                                  part.path.find('L') < part.path.find('R');
                const int forearm = left ? 11 : 14;
                // The lowest forearm vertex of the body marks the open end of the sleeve, as the
                // arm hangs down in the rest pose.
                const float wrist = heightRange(bodyMesh, forearm).first;
                // The hand's top ring lies inside the sleeve's open end.
                EXPECT_GT(heightRange(mesh, forearm).second, wrist);
                // The hand bone's own vertices must also reach below the sleeve. Together with the
                // check above, this makes the hand mesh span the wrist height.
                EXPECT_LT(heightRange(mesh, left ? 15 : 18).first, wrist);
            }
        }
    }
}

TEST_F(DemoGameDataTest, CatalogClassesEveryFileAsItsFolderOrNameSays) {
    std::set<std::string> planned;
    for (const DemoFile& file : demoFiles()) {
        SCOPED_TRACE(file.path);
        const fs::path path = kGameData / file.path;
        ASSERT_TRUE(fs::exists(path));
        planned.insert(file.path);
        const std::string base = path.filename().string();
        // Splits at the first dot, so "a.b.skn" would be classed as name "a" with extension
        // "b.skn". The extension is passed without its leading dot.
        const std::size_t dot = base.find('.');
        EXPECT_EQ(MeshCatalog::classify(path.parent_path().string(), base.substr(0, dot),
                                        base.substr(dot + 1)),
                  MeshCatalog::classCode(file.group, file.isMesh, file.category));
    }
    // Nothing else lies in the tree that the catalog would list.
    for (const auto& entry : fs::recursive_directory_iterator(kGameData)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".skn" || ext == ".bmf" || ext == ".bmp") {
            // This is the reverse direction of the loop above: planned files must exist, and
            // listed kinds of files must be planned. The generic form gives the relative path the
            // forward slashes used in the plan.
            EXPECT_TRUE(planned.count(fs::relative(entry.path(), kGameData).generic_string()))
                << entry.path();
        }
    }
    // Every character type has two heads, two bodies (three builds for adults) and both hands.
    MeshCatalog catalog;
    catalog.setDataFolder(kBin);
    // With the filter off, the counts below cover all builds and skin tones of a type.
    catalog.filter().filterOn = false;
    for (int type = 0; type < 4; ++type) {
        SCOPED_TRACE(type);
        // The index counts from 0, so finding entry 1 proves that there are at least two heads.
        EXPECT_TRUE(catalog.nthName(1, type, true, 0));
        // Types 0 and 1 are the adults and need entry 2, that is three bodies; the other two types
        // need entry 1.
        EXPECT_TRUE(catalog.nthName(type < 2 ? 2 : 1, type, true, 1));
        for (int category = 0; category < 3; ++category) {
            for (int tone = 0; tone < 3; ++tone) {
                catalog.filter().filterOn = true;
                catalog.filter().skinTone = tone;
                EXPECT_TRUE(catalog.nthName(0, type, false, category)) << category << tone;
                // Switched off again so that the hand search after these loops is not narrowed to
                // the last skin tone.
                catalog.filter().filterOn = false;
            }
        }
        for (int side = 0; side < 2; ++side) {
            for (bool isMesh : {true, false}) {
                bool found = false;
                // Walks the list until nthName returns no value, which ends the loop. One name
                // matching the side is enough, whatever its position.
                for (int n = 0; auto name = catalog.nthName(n, type, isMesh, 2); ++n)
                    found = found || MeshCatalog::handSideMatches(name, side, isMesh);
                EXPECT_TRUE(found) << side << isMesh;
            }
        }
    }
    catalog.filter().filterOn = true;
    // Only types 0 and 1 are asked for each of the three body shapes, and each shape must leave at
    // least one body in the filtered list.
    for (int shape = 0; shape < 3; ++shape) {
        catalog.filter().bodyShape = shape;
        EXPECT_TRUE(catalog.nthName(0, 0, true, 1));
        EXPECT_TRUE(catalog.nthName(0, 1, true, 1));
    }
    EXPECT_TRUE(catalog.nthName(1, 4, true, 0));
    EXPECT_TRUE(catalog.nthName(1, 4, false, 0));
}

TEST_F(DemoGameDataTest, BothDefaultFiguresAreFoundWithTheirTextures) {
    MeshCatalog catalog;
    catalog.setDataFolder(kBin);
    ASSERT_TRUE(catalog.nthName(0, 0, true, 0));  // scans
    struct Default {
        int type, category;
        const char *mesh, *texture;
    };
    const Default defaults[] = {
        {1, 0, "xskin-c006fa_deb-HEAD-HEAD", "C006FAlgt_deb"},
        {1, 1, "xskin-b008fafit_01-PELVIS-BODY", "B008FAFitlgt_TWif"},
        {0, 0, "xskin-c010ma_baldbeard-HEAD-HEAD", "C010MAlgt_baldbeard01"},
        {0, 1, "xskin-b002mafit_01-PELVIS-BODY", "B002MAFatlgt_GPA2"},
    };
    for (const Default& d : defaults) {
        SCOPED_TRACE(d.mesh);
        const auto meshPath = catalog.pathOf(d.mesh, d.type, true, d.category);
        const auto texturePath = catalog.pathOf(d.texture, d.type, false, d.category);
        ASSERT_TRUE(meshPath && texturePath);
        Mesh mesh;
        // The rows use types 0 and 1 only, both adults, so the adult skeleton fits every mesh
        // here.
        EXPECT_FALSE(mesh.load(*meshPath, adult()));
        // The texture name stored in the mesh file must match the default exactly, including upper
        // and lower case.
        EXPECT_EQ(mesh.textureName, d.texture);
        EXPECT_TRUE(fs::exists(*texturePath));
        // The texture list for the mesh, filtered by its catalog code, holds the texture.
        const std::string key = std::string(d.mesh).substr(6, 4);
        // The key is the four characters after "xskin-": "xskin-c006fa_deb-HEAD-HEAD" gives
        // "c006". The expected texture "C006FAlgt_deb" has it in capitals, so the lookup must
        // match without regard to case.
        bool listed = false;
        for (int n = 0; auto name = catalog.nthName(n, d.type, false, d.category, key); ++n)
            listed = listed || *name == d.texture;
        EXPECT_TRUE(listed);
    }
}

TEST_F(DemoGameDataTest, TexturesComeIn24BitAnd8BitPaletteForm) {
    std::set<int> depths;
    for (const DemoFile& file : demoFiles()) {
        if (file.isMesh)
            continue;
        const std::string bytes = readBytes(kGameData / file.path);
        // A bitmap starts with a 14-byte file header and a 40-byte info header. Passing this check
        // also keeps the fixed offsets read below inside the string.
        ASSERT_GT(bytes.size(), 54u) << file.path;
        ASSERT_EQ(bytes.substr(0, 2), "BM");
        // Bitmap numbers are little-endian. Each byte goes through unsigned char first, since a
        // plain char of 0x80 or more could be sign-extended and spoil the higher bytes.
        const auto u32 = [&](std::size_t at) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
                   static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
                   static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
                   static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
        };
        EXPECT_EQ(u32(2), bytes.size()) << file.path;
        // The bit depth is a 16-bit field, but its low byte is enough to tell the depths expected
        // here.
        const int bits = static_cast<unsigned char>(bytes[28]);
        const std::uint32_t width = u32(18), height = u32(22);
        // Rows are padded to a multiple of 4 bytes. A width of 5 takes 15 bytes at 24 bits and is
        // padded to 16; at 8 bits it takes 5 and is padded to 8.
        const std::uint32_t row = (width * static_cast<std::uint32_t>(bits) / 8 + 3) & ~3u;
        // The pixel offset from the header already includes a palette, so one formula serves both
        // depths.
        EXPECT_EQ(u32(10) + row * height, bytes.size()) << file.path;
        depths.insert(bits);
    }
    // Exact equality means that both depths must occur and that no texture may use another one.
    EXPECT_EQ(depths, (std::set<int>{8, 24}));
}

TEST_F(DemoGameDataTest, EverySkillLoadsAndMovesManyJoints) {
    Pose rest;
    adult().restPose(rest);
    // Counts the joints that leave the rest pose in at least one frame. The set keeps a joint that
    // moves in many frames from being counted more than once.
    const auto movedJoints = [&](const KeyframeAnimation& animation) {
        std::set<int> moved;
        for (int f = 0; f < animation.poses().size(); ++f) {
            for (int j = 0; j < kJointCount; ++j) {
                const Quaternion& q = animation.poses().get(f)->joints[static_cast<std::size_t>(j)];
                const Quaternion& r = rest.joints[static_cast<std::size_t>(j)];
                // Compares the sum of the x, y and z differences with 0.001, so rounding from
                // storing the skill does not count as movement.
                if (std::fabs(q.x - r.x) + std::fabs(q.y - r.y) + std::fabs(q.z - r.z) > 1e-3f)
                    moved.insert(j);
            }
        }
        return moved.size();
    };
    const fs::path folder = kGameData / "Animation";
    for (const DemoMotion& motion : demoTextSkills(adult())) {
        SCOPED_TRACE(motion.name);
        KeyframeAnimation animation;
        animation.setSkeleton(&adult());
        ASSERT_FALSE(readTextSkill(animation, folder / (motion.name + ".cmx")));
        EXPECT_EQ(animation.mode(), AnimationMode::PerFrame);
        // Frames count from 0, so a last key at time 59 means 60 frames.
        EXPECT_EQ(animation.forwardFrames(), motion.keys.back().time + 1);
        // In per-frame mode there is one stored pose for every forward frame.
        EXPECT_EQ(animation.poses().size(), animation.forwardFrames());
        EXPECT_GE(movedJoints(animation), 8u);
    }

    BcfReader reader;
    ASSERT_EQ(reader.listSkills(folder / kDemoContainerFile), std::nullopt);
    const std::vector<DemoMotion> contained = demoContainerSkills(adult());
    ASSERT_EQ(reader.names().size(), contained.size());
    for (std::size_t k = 0; k < contained.size(); ++k) {
        SCOPED_TRACE(contained[k].name);
        EXPECT_EQ(reader.names()[k], contained[k].name);
        // The frame list is shifted by one against the names: the length of skill k is at k + 1.
        EXPECT_EQ(reader.frames()[k + 1], contained[k].keys.back().time + 1);
        KeyframeAnimation animation;
        animation.setSkeleton(&adult());
        ASSERT_FALSE(readBinarySkill(animation, folder / kDemoContainerFile, static_cast<int>(k)));
        EXPECT_EQ(animation.poses().size(), contained[k].keys.back().time + 1);
        EXPECT_GE(movedJoints(animation), 2u);
    }

    // The keyframe loader needs a pose library, so one is filled in memory; this test then does
    // not depend on the library file on disk.
    PoseLibrary library;
    fillDemoLibrary(library, adult(), skeletons_[kChild]);
    KeyframeAnimation keyed;
    keyed.setSkeleton(&adult());
    ASSERT_FALSE(KeyframeFile::load(keyed, library, folder / kDemoKeyframeFile));
    EXPECT_EQ(keyed.mode(), AnimationMode::Keyframed);
    // A keyframed animation stores one pose per key, not one per frame as the skills above do.
    EXPECT_EQ(keyed.poses().size(), static_cast<int>(demoKeyframeMotion(adult()).keys.size()));
}

TEST_F(DemoGameDataTest, PoseLibraryHoldsNamedPosesAndSubsetsForBothBodyTypes) {
    PoseLibrary library;
    ASSERT_FALSE(library.load(kBin / kDemoLibraryFile));
    for (int bodyType : {kAdult, kChild}) {
        int poses = 0;
        // Names are numbered from 0 without gaps for each body type, so the first missing one
        // gives the count.
        while (library.poseNameFor(poses, bodyType))
            ++poses;
        EXPECT_GE(poses, 13) << bodyType;  // "Default" and a dozen more
        for (const char* subset : {"Arms", "Legs", "Upper body", "All"})
            EXPECT_GE(library.findSubset(subset, bodyType), 0) << subset << bodyType;
    }
}

TEST(DemoGameDataGeneration, WritesTheSameBytesOnEveryRun) {
    testing::ScratchFolder first("demo-a"), second("demo-b");
    ASSERT_FALSE(writeDemoGameData(first.path()));
    ASSERT_FALSE(writeDemoGameData(second.path()));
    const auto a = snapshot(first.path());
    // Guards against two empty or nearly empty trees comparing as equal.
    EXPECT_GT(a.size(), 120u);
    EXPECT_EQ(a, snapshot(second.path()));
    // The build's own copy is the same as well.
    std::map<std::string, std::string> built = snapshot(kGameData);
    // The build keeps the library beside GameData, outside the snapshot, so it is added by hand
    // under the name it has in a fresh tree.
    built["demo-poses.psl"] = readBytes(kBin / kDemoLibraryFile);
    // Strips the 9 characters of "GameData/" where a name starts with them, so
    // "GameData/adult-skeleton.cmx" becomes "adult-skeleton.cmx". Names outside that folder stay
    // as they are, and both maps then use the same keys.
    std::map<std::string, std::string> fresh;
    for (const auto& [name, bytes] : a)
        fresh[name.rfind("GameData/", 0) == 0 ? name.substr(9) : name] = bytes;
    EXPECT_EQ(fresh, built);
}

}  // namespace
}  // namespace kinemor
