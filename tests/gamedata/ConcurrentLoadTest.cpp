#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "animation/KeyframeAnimation.h"
#include "animation/SkillReader.h"
#include "gamedata/AnimationCatalog.h"
#include "mesh/Mesh.h"
#include "skeleton/Skeleton.h"

namespace kinemor {
namespace {

namespace fs = std::filesystem;

// The editor reads GameData and skills on a loader thread while the window keeps drawing with
// the same skeletons. Two threads here load every skill and mesh of the demo data at once, bound
// to one shared skeleton, while name tables and pose lists take and return pooled blocks; each
// must see exactly what a single thread sees. (Run under the sanitizers this also checks that
// the shared pools and lookup cursors are used without a data race.)
class ConcurrentLoadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(skeleton_.load(0, bin_), std::nullopt);
        for (const auto& entry : fs::recursive_directory_iterator(bin_ / "GameData")) {
            const std::string ext = entry.path().extension().string();
            if (ext == ".skn" || ext == ".bmf")
                meshes_.push_back(entry.path());
        }
        std::sort(meshes_.begin(), meshes_.end());
        ASSERT_GE(meshes_.size(), 10u);
    }

    // One line per file read: what it held and a sum over every value, in a fixed order.
    std::vector<std::string> loadEverything() const {
        std::vector<std::string> lines;
        const fs::path animations = bin_ / "GameData" / "Animation";
        auto addSkill = [&](const std::string& label, KeyframeAnimation& animation,
                            const Message& m) {
            double sum = 0.0;
            for (int f = 0; f < animation.poses().size(); ++f) {
                const Pose& pose = *animation.poses().get(f);
                for (int kind = 0; kind < 7; ++kind) {
                    for (int i = 0; i < (kind < 3 ? 2 : kJointCount); ++i)
                        sum += *pose.component(kind, i);
                }
            }
            char text[256];
            std::snprintf(text, sizeof text, "%s %s %d %s %.9g", label.c_str(),
                          std::string(m.value_or("ok")).c_str(), animation.poses().size(),
                          std::string(animation.names().name(0)).c_str(), sum);
            lines.emplace_back(text);
        };
        for (const char* name : {"demo-walk.cmx", "demo-idle.cmx", "demo-wave.cmx"}) {
            KeyframeAnimation animation;
            animation.setSkeleton(&skeleton_);
            const Message m = readTextSkill(animation, animations / name);
            addSkill(name, animation, m);
        }
        for (int k = 0; k < 4; ++k) {
            KeyframeAnimation animation;
            animation.setSkeleton(&skeleton_);
            const Message m = readBinarySkill(animation, animations / "demo-moves.cmx.bcf", k);
            addSkill("container " + std::to_string(k), animation, m);
        }
        for (const fs::path& path : meshes_) {
            Mesh mesh;
            const Message m = mesh.load(path, skeleton_);
            double sum = 0.0;
            for (const Vector3& p : mesh.positions)
                sum += p.x + p.y + p.z;
            std::string bones;
            for (int i = 0; i < mesh.bindingCount; ++i) {
                bones +=
                    skeleton_.boneName(mesh.bindings[static_cast<std::size_t>(i)].skeletonBone);
                bones += ',';
            }
            char text[512];
            std::snprintf(text, sizeof text, "%s %s %d %d %s %.9g",
                          path.filename().string().c_str(), std::string(m.value_or("ok")).c_str(),
                          mesh.faceCount, mesh.realVertexCount, bones.c_str(), sum);
            lines.emplace_back(text);
        }
        AnimationCatalog catalog;
        catalog.scan(bin_);
        for (int i = 0; i < catalog.count(); ++i)
            lines.push_back(std::string(catalog.nameOf(i).value_or("?")) + " " +
                            std::to_string(catalog.framesOf(i)));
        return lines;
    }

    const fs::path bin_ = KINEMOR_BIN_DIR;
    Skeleton skeleton_;
    std::vector<fs::path> meshes_;
};

TEST_F(ConcurrentLoadTest, TwoLoaderThreadsSeeWhatOneThreadSees) {
    const std::vector<std::string> expected = loadEverything();
    ASSERT_EQ(expected.size(), 7 + meshes_.size() + 7);
    EXPECT_EQ(expected[0].rfind("demo-walk.cmx ok ", 0), 0u) << expected[0];
    EXPECT_EQ(expected[6].rfind("container 3 Run off end of file", 0), 0u) << expected[6];

    constexpr int kRounds = 3;
    std::vector<std::vector<std::string>> seen[2];
    std::vector<std::thread> loaders;
    for (auto& results : seen) {
        loaders.emplace_back([this, &results] {
            for (int round = 0; round < kRounds; ++round)
                results.push_back(loadEverything());
        });
    }
    // Meanwhile this thread keeps reading the shared skeleton, as the window does when it draws.
    int found = 0;
    for (int i = 0; i < 2000; ++i)
        found += skeleton_.findBone(skeleton_.boneName(i % skeleton_.boneCount())) >= 0;
    for (std::thread& loader : loaders)
        loader.join();

    EXPECT_EQ(found, 2000);
    for (const auto& results : seen) {
        ASSERT_EQ(results.size(), static_cast<std::size_t>(kRounds));
        for (const std::vector<std::string>& lines : results)
            EXPECT_EQ(lines, expected);
    }
}

}  // namespace
}  // namespace kinemor
