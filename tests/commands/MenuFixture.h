#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/Execute.h"
#include "commands/MenuDispatch.h"
#include "scene/Scene.h"
#include "support/GameDataTreeFixture.h"
#include "support/SceneFixture.h"
#include "support/ScratchFolder.h"
#include "support/ScriptedPrompts.h"

namespace kinemor::testing {

// A scene with both skeletons loaded from a small GameData tree and the library at its
// defaults, scripted prompts, and a scratch folder for the user's files.
class MenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        addSceneGameData(tree);
        ASSERT_EQ(scene.LoadSkeletons(tree.dataFolder()), std::nullopt);
        for (Character& c : scene.characters)
            c.animation.setSkeleton(&scene.skeletonOf(c));
    }

    CommandResult run(const Command& command) { return execute(scene, prompts, command); }

    KeyframeAnimation& animation(int figure = 0) {
        return scene.characters[static_cast<std::size_t>(figure)].animation;
    }

    // A one-way animation of the given length between the two "Default" poses, made by the menu.
    void newTranslation(int length = 30) {
        prompts.newKeyFrameAnswers.push_back(NewKeyFrameResult{length, "Default", "Default"});
        run(NewAnimationCommand{false});
        ASSERT_EQ(animation(scene.currentCharacter).mode(), AnimationMode::Keyframed);
    }

    // Texts of everything shown (questions and messages), in order.
    std::vector<std::string> shownTexts() const {
        std::vector<std::string> out;
        for (const auto& s : prompts.shown)
            out.push_back(s.text);
        return out;
    }
    std::vector<std::string> messageTexts() const {
        std::vector<std::string> out;
        for (const auto& s : prompts.messages())
            out.push_back(s.text + " | " + s.caption);
        return out;
    }

    GameDataTree tree;
    Scene scene;
    ScriptedPrompts prompts;
    ScratchFolder user{"menu-user"};
};

inline constexpr const char* kKeyframeChanged =
    "The displayed keyframe animation has changed\nSave changes?";
inline constexpr const char* kPoseChanged =
    "The displayed static pose has changed\nSave change to pose library?";
inline constexpr const char* kAnimationChanged =
    "The displayed animation has changed\nSave changes?";
inline constexpr const char* kLibraryChanged = "The pose library has changed\nSave changes?";
inline constexpr const char* kOtherSimNotice =
    "The following message relates to the Sim\nthat you are NOT currently controlling";

}  // namespace kinemor::testing
