#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "animation/KeyframeFile.h"
#include "sequencer/SequencerHost.h"
#include "support/GameDataTreeFixture.h"
#include "support/KeyframeFixture.h"

namespace kinemor::testing {

// A scene stand-in for the sequencer: two figures with their own animations and poses, a data
// folder whose animation folder the test fills with keyframe files, and the catalog over it.
class FakeSequencerHost : public SequencerHost {
  public:
    KeyframeAnimation& characterAnimation(int figure) override { return own[idx(figure)]; }
    Pose& figurePose(int figure) override { return poses[idx(figure)]; }
    const Skeleton& figureSkeleton(int figure) const override { return skeletons[idx(figure)]; }
    bool figureShown(int figure) const override { return shown[idx(figure)]; }
    const PoseLibrary& poseLibrary() const override { return library; }
    const AnimationCatalog& animationCatalog() const override { return catalog; }
    const std::filesystem::path& dataFolder() const override { return folder; }

    // A one-way keyframe file of the given length (at least 2 frames) in the animation folder.
    void addKeyframeSkill(const std::string& name, int frames) {
        KeyframeAnimation anim;
        fixture::makeKeyed(anim, {0, frames - 1}, false);
        const auto dir = tree.gameData() / "Animation";
        std::filesystem::create_directories(dir);
        ASSERT_FALSE(KeyframeFile::save(anim, dir / (name + ".kfd"), 0).has_value());
    }
    void addBrokenSkill(const std::string& name) {
        tree.addFile("Animation/" + name + ".kfd", "KeyFrame 9 9 9\nnonsense\n");
    }
    void scan() { catalog.scan(folder); }
    // Catalog index of a skill name; -1 when absent.
    int indexOf(std::string_view name) const {
        for (int i = 0; i < catalog.count(); ++i)
            if (catalog.nameOf(i) == name)
                return i;
        return -1;
    }

    std::array<KeyframeAnimation, 2> own;
    std::array<Pose, 2> poses{};
    std::array<Skeleton, 2> skeletons;
    std::array<bool, 2> shown{true, true};
    PoseLibrary library;
    AnimationCatalog catalog;
    GameDataTree tree;
    std::filesystem::path folder = tree.dataFolder();

  private:
    static std::size_t idx(int figure) { return figure == 1 ? 1 : 0; }
};

}  // namespace kinemor::testing
