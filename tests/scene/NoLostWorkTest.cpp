// Every saver, made to fail by a full disk or an impossible target, must report its message and
// leave the files already on disk exactly as they were: a failed save never costs the user the
// work saved before.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "animation/AnimationSnapshot.h"
#include "animation/KeyframeAnimation.h"
#include "animation/KeyframeFile.h"
#include "animation/SkillWriter.h"
#include "mesh/BmfWriter.h"
#include "mesh/CharacterFigure.h"
#include "mesh/Mesh.h"
#include "mesh/ObjExport.h"
#include "mesh/SknExport.h"
#include "scene/RecoveryStore.h"
#include "scene/Scene.h"
#include "skeleton/PoseLibrary.h"
#include "support/KeyframeFixture.h"
#include "support/MeshFixture.h"
#include "support/ScratchFolder.h"
#include "support/SkillFixture.h"

namespace kinemor {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;

struct Saver {
    const char* name;
    // The target's file name, and files the saver writes beside it (relative to the folder).
    std::string file;
    std::vector<std::string> companions;
    std::function<Message(const fs::path&)> save;
    // What a failed save reports; none for a saver that reports nothing.
    Message message;
};

// Old content with bytes a text rewrite would disturb.
std::string previousContent(const std::string& name) {
    using namespace std::string_literals;
    return "previous "s + name + "\r\n\0\xff kept\n"s + std::string(300, 'x');
}

std::set<std::string> entriesOf(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

class NoLostWorkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        skillfixture::loadSkeleton(humanoid_, assets_.path());
        ASSERT_TRUE(test::loadSmallSkeleton(meshSkeleton_, assets_));
        const auto skn = assets_ / "small.skn";
        test::writeFile(skn, test::smallMeshFile().skn());
        ASSERT_EQ(mesh_.load(skn, meshSkeleton_), std::nullopt);
        ASSERT_EQ(figure_.parts[kHeadSlot].edit().load(skn, meshSkeleton_), std::nullopt);
        meshSkeleton_.restPose(figure_.pose);

        Pose pose;
        humanoid_.restPose(pose);
        library_.addPose("stand", pose, kAdult, false);
        fixture::makeKeyed(keyed_, {0, 5, 9}, false);
        keyed_.setSaved(false);
        perFrame_.setSkeleton(&humanoid_);
        fixture::makePerFrame(perFrame_, 12);
        fixture::makeKeyed(scene_.characters[0].animation, {0, 4}, false);
        scene_.characters[0].animation.setSaved(false);
    }

    std::vector<Saver> savers() {
        return {
            {"pose library",
             "lib.psl",
             {},
             [this](const fs::path& p) { return library_.save(p); },
             "Save Poses:\nFailed to open file for write"},
            {"keyframe file",
             "walk.kfd",
             {},
             [this](const fs::path& p) { return KeyframeFile::save(keyed_, p, 10); },
             KeyframeFile::kSaveFailed},
            {"skill",
             "wave.cmx",
             {"xskill-wave.cfp"},
             [this](const fs::path& p) { return writeSkill(perFrame_, p); },
             "Failed to write"},
            {"SKN mesh",
             "head.skn",
             {},
             [this](const fs::path& p) { return exportSkn(mesh_, p); },
             "Failed to open file"},
            {"BMF mesh",
             "head.bmf",
             {},
             [this](const fs::path& p) { return writeBmf(mesh_, p); },
             "Failed to open file"},
            {"OBJ export",
             "figure.obj",
             {"figure.rev"},
             [this](const fs::path& p) { return exportObj(figure_, p, figure_.pose); },
             "Failed to open output file"},
            {"state file",
             "scene.kms",
             {},
             [this](const fs::path& p) { return scene_.WriteStateFile(p); },
             "Failed to write state file"},
            {"animation snapshot",
             "figure.animation",
             {},
             [this](const fs::path& p) { return AnimationSnapshot::write(keyed_, p); },
             AnimationSnapshot::kWriteFailed},
            // The recovery folder is the target's folder; its list is written last.
            {"recovery folder",
             "contents",
             {"figure-1.animation", "sequences.kms"},
             [this](const fs::path& p) { return RecoveryStore(p.parent_path()).save(scene_); },
             RecoveryStore::kSaveFailed},
        };
    }

    ScratchFolder assets_{"nolostwork-assets"};
    Skeleton humanoid_;
    Skeleton meshSkeleton_;
    Mesh mesh_;
    CharacterFigure figure_;
    PoseLibrary library_;
    KeyframeAnimation keyed_;
    KeyframeAnimation perFrame_;
    Scene scene_;
};

TEST_F(NoLostWorkTest, FullDiskKeepsThePreviousFiles) {
    for (const Saver& saver : savers()) {
        SCOPED_TRACE(saver.name);
        ScratchFolder folder("nolostwork");
        const fs::path target = folder / saver.file;
        std::vector<std::string> files = saver.companions;
        files.push_back(saver.file);
        for (const std::string& f : files)
            folder.write(f, previousContent(f));

        // In a child process, so the limit and whatever the save changed die with it. Writes
        // past the limit fail with EFBIG, as they do on a full disk.
        EXPECT_EXIT(
            {
                std::signal(SIGXFSZ, SIG_IGN);
                rlimit limit{};
                getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = 16;
                setrlimit(RLIMIT_FSIZE, &limit);
                std::_Exit(saver.save(target) == saver.message ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
        for (const std::string& f : files)
            EXPECT_EQ(ScratchFolder::read(folder / f), previousContent(f)) << f;
        EXPECT_EQ(entriesOf(folder.path()), std::set<std::string>(files.begin(), files.end()))
            << "no temporary file is left behind";

        // Without the limit the same save succeeds: the limit was what made it fail.
        EXPECT_EQ(saver.save(target), std::nullopt);
        EXPECT_NE(ScratchFolder::read(target), previousContent(saver.file));
    }
}

TEST_F(NoLostWorkTest, TargetInsideARegularFileKeepsThatFile) {
    for (const Saver& saver : savers()) {
        SCOPED_TRACE(saver.name);
        ScratchFolder folder("nolostwork");
        folder.write("work", previousContent("work"));
        EXPECT_EQ(saver.save(folder / "work" / saver.file), saver.message);
        EXPECT_EQ(ScratchFolder::read(folder / "work"), previousContent("work"));
        EXPECT_EQ(entriesOf(folder.path()), std::set<std::string>{"work"});
    }
}

}  // namespace
}  // namespace kinemor
