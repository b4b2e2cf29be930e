#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/Scene.h"
#include "support/SceneFixture.h"
#include "support/ScriptedPrompts.h"

namespace kinemor {
namespace {

using testing::ScratchFolder;
using testing::ScriptedPrompts;
using F = testing::AppearanceFiles;

// A good state file, one line per entry: trees with a missing action in the first, a Wait in the
// second, the Both tree selected, Sim1 in another body, Sim2 hidden.
const std::vector<std::string> kGoodLines = {
    "KinemorKMS 1",                             // 0 header
    "|Start",                                   // 1
    "N 0 0 0 1 0 0",                            // 2 the Root
    "N 1 1 0 2 0 2",                            // 3 a loop
    "N 4 2 0 3 0 -2",                           // 4 an action in it
    "A gone",                                   // 5 its name, which the catalog lacks
    "|End",                                     // 6
    "|Start",                                   // 7
    "N 0 0 0 1 0 0",                            // 8
    "N 5 1 0 2 0 0",                            // 9 a wait
    "|End",                                     // 10
    "|Start",                                   // 11
    "N 0 0 0 1 0 0",                            // 12
    "|End",                                     // 13
    "Selected 2",                               // 14
    "f 0 1 0 1 0",                              // 15 Sim1
    std::string("m 1 ") + F::kSim1Body,         // 16
    std::string("t 1 ") + F::kSim1BodyTexture,  // 17
    "f - end",                                  // 18
    "f 1 0 1 1 0",                              // 19 Sim2, hidden
    "f - end",                                  // 20
};

std::string join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The good file up to and with line `last`.
std::string cutAfter(std::size_t last) {
    return join({kGoodLines.begin(), kGoodLines.begin() + static_cast<std::ptrdiff_t>(last) + 1});
}

// The good file with line `at` replaced (or, with insert, a line put before it).
std::string withLine(std::size_t at, const std::string& line, bool insert = false) {
    std::vector<std::string> lines = kGoodLines;
    if (insert)
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), line);
    else
        lines[at] = line;
    return join(lines);
}

// A scene with something in every tree, the second tree selected and running, the figures
// facing each other with Sim2 controlled, and a hat on Sim2.
void fill(Scene& scene) {
    Sequencer& s = scene.sequencer;
    s.Select(0);
    const int loop = s.AddChild(1)->id;
    s.ChangeKind(loop, static_cast<int>(CommandKind::Loop));
    s.ChangeKind(s.AddChild(loop)->id, static_cast<int>(CommandKind::Wait));
    s.Select(2);
    const int both = s.AddChild(1)->id;
    s.ChangeKind(both, static_cast<int>(CommandKind::Action));
    s.SetAction(both, -1, std::nullopt, -2, std::nullopt);
    s.Select(1);
    s.ChangeKind(s.AddChild(1)->id, static_cast<int>(CommandKind::Wait));
    scene.setArrangement(kTwoFacing);
    scene.controlFigure(1);
    Mesh& hat = scene.characters[1].parts[4].edit();
    hat.loaded = true;
    hat.meshNameByType[0] = "my hat";
    hat.textureNameByType[0] = "hat skin";
    ASSERT_EQ(s.Run(scene.sequencerHost()), std::nullopt);
}

TEST(SceneStateFileDamageTest, AFailedReadLeavesTheSceneAsItWasAndSaysWhatItSaysToday) {
    testing::GameDataTree tree;
    testing::addSceneGameData(tree);
    const std::string missing = "\n\nActions not in the animation folder (kept as missing):\ngone";
    const std::string unexpected = "Unexpected data in file";
    const std::string dataError = "Data error";
    const std::string body = std::string(F::kSim1Body) + ".skn";
    struct Case {
        const char* what;
        std::string text;
        std::string message;
        const char* failingFile = nullptr;  // a part that fails to load
    };
    const Case cases[] = {
        {"no header", join({kGoodLines.begin() + 1, kGoodLines.end()}), "Not a state file"},
        {"cut after the header", cutAfter(0), unexpected},
        {"cut after a tree's start", cutAfter(1), unexpected},
        {"cut after a record", cutAfter(4), unexpected},
        {"cut after a name line", cutAfter(5), unexpected + missing},
        {"cut after a tree's end", cutAfter(6), unexpected + missing},
        {"cut after the last tree", cutAfter(13), unexpected + missing},
        {"cut after the selection", cutAfter(14), unexpected + missing},
        {"cut after a figure line", cutAfter(15), dataError + missing},
        {"cut after a mesh line", cutAfter(16), dataError + missing},
        {"cut after a texture line", cutAfter(17), dataError + missing},
        {"cut after the first block", cutAfter(18), unexpected + missing},
        {"cut inside the second block", cutAfter(19), dataError + missing},
        {"stray line among the trees", withLine(10, "junk", true), unexpected + missing},
        {"duplicate id", withLine(10, "N 5 1 0 2 0 0", true), unexpected + missing},
        {"sibling under another parent", withLine(6, "N 5 1 3 4 0 0", true), unexpected + missing},
        {"sibling is the parent", withLine(6, "N 5 2 2 4 0 0", true), unexpected + missing},
        {"record before any tree clashes with the selected tree",
         withLine(1, "N 5 1 0 2 0 0", true), unexpected + missing},
        {"figure out of range", withLine(19, "f 2 0 1 1 0"), unexpected + missing},
        {"type out of range", withLine(15, "f 0 4 0 1 0"), unexpected + missing},
        {"slot past the last", withLine(16, "m 8 hat"), dataError + missing},
        {"negative slot", withLine(17, "t -1 hat"), dataError + missing},
        {"short part line", withLine(17, "t 1"), dataError + missing},
        {"a part fails to load", join(kGoodLines), "Invalid data" + missing, body.c_str()},
        {"a part fails to load before a cut", cutAfter(19), "Invalid data" + missing, body.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        ASSERT_EQ(scene.LoadSkeletons(tree.dataFolder()), std::nullopt);
        testing::RecordingSlotLoader loader(scene);
        if (c.failingFile)
            loader.failOn.insert(c.failingFile);
        fill(scene);
        const std::string before = scene.stateText();
        ScratchFolder folder;
        folder.write("s.kms", c.text);
        ScriptedPrompts prompts;
        scene.ReadStateFile(folder / "s.kms", prompts);
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, c.message);
        EXPECT_EQ(prompts.shown[0].caption, "Read State File");
        EXPECT_EQ(scene.stateText(), before);
        EXPECT_EQ(scene.sequencer.selected(), 1);
        EXPECT_TRUE(scene.sequencer.running());
        EXPECT_EQ(scene.arrangement, kTwoFacing);
        EXPECT_EQ(scene.currentCharacter, 1);
        EXPECT_EQ(scene.characters[0].placementStep, 2);
        EXPECT_FALSE(scene.characters[1].hidden);
        EXPECT_EQ(scene.characters[1].parts[4]->meshNameByType[0], "my hat");
        EXPECT_EQ(scene.characters[0].parts[1]->meshNameByType[kAdultFemale], "");
    }

    // The good file itself reads and changes all of it.
    Scene scene;
    ASSERT_EQ(scene.LoadSkeletons(tree.dataFolder()), std::nullopt);
    testing::RecordingSlotLoader loader(scene);
    fill(scene);
    ScratchFolder folder;
    folder.write("s.kms", join(kGoodLines));
    ScriptedPrompts prompts;
    scene.ReadStateFile(folder / "s.kms", prompts);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, missing.substr(2));
    EXPECT_EQ(scene.sequencer.selected(), 2);
    EXPECT_EQ(scene.arrangement, kSim1Only);
    EXPECT_EQ(scene.currentCharacter, 0);
    EXPECT_EQ(scene.characters[0].parts[1]->meshNameByType[kAdultFemale], F::kSim1Body);
    EXPECT_FALSE(scene.stateUnsaved());
}

TEST(SceneStateFileDamageTest, AGoodReadReplacesEachTreeWholeAndARunGoesOnThroughIt) {
    Scene scene;
    fill(scene);
    ScratchFolder folder;
    // Sim1's tree is only a Root now; the Both tree holds an action of both figures' own
    // animations.
    folder.write("s.kms",
                 "KinemorKMS 1\n|Start\nN 0 0 0 1 0 0\n|End\n|Start\nN 0 0 0 1 0 0\n"
                 "N 5 1 0 2 0 0\n|End\n|Start\nN 0 0 0 1 0 0\nN 4 1 0 2 -1 -1\n|End\n"
                 "Selected 2\nf 0 1 0 1 0\nf - end\nf 1 0 0 1 0\nf - end\n");
    ScriptedPrompts prompts;
    scene.ReadStateFile(folder / "s.kms", prompts);
    EXPECT_TRUE(prompts.shown.empty());
    Sequencer& s = scene.sequencer;
    // The run goes on from the Root of the tree read, its action bound to the figures.
    ASSERT_TRUE(s.running());
    ASSERT_EQ(s.selected(), 2);
    EXPECT_EQ(s.current(), s.root());
    const CommandNode* both = s.FindNode(2);
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->animation1, &scene.characters[0].animation);
    EXPECT_EQ(both->animation2, &scene.characters[1].animation);
    // Ids come from the file alone: the nodes the tree had before leave no id taken.
    s.Select(0);
    EXPECT_EQ(s.ChildCount(*s.root()), 0);
    EXPECT_EQ(s.nextId(), 2);
    EXPECT_EQ(s.AddChild(1)->id, 2);
}

}  // namespace
}  // namespace kinemor
