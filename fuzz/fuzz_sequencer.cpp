// Sequencer trees edited, run and saved the way the sequencing page drives them: the input is a
// list of commands (add, remove and retype nodes, set actions and loop counts, switch trees,
// validate, run, step, halt, play frames, write a state file and read it back) against a scene
// whose animation folder holds a few small keyframe files. After every command the trees must
// still be trees, every id must find its own node and no other, a run must stand on a node of its
// tree, and a state file the program wrote must read back without a message into the same trees.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "FuzzCommands.h"
#include "FuzzInput.h"
#include "animation/KeyframeFile.h"
#include "platform/Prompts.h"
#include "platform/SilentPrompts.h"
#include "scene/Scene.h"
#include "tools/DemoSkeletons.h"

using namespace kinemor;

namespace {

using CountingPrompts = SilentPrompts;

// A data folder with both skeletons and a handful of actions: one-way and forward-and-back
// keyframe files of a few frames, one of only two frames (it ends at once) and one that does not
// load. Written once per process.
const std::filesystem::path& dataFolder() {
    static const std::filesystem::path folder = [] {
        const auto base = fuzz::InputFolder::get().path() / "sequencer";
        const auto animations = base / "GameData" / "Animation";
        std::error_code ec;
        std::filesystem::create_directories(animations, ec);
        if (ec || !writeDemoSkeletons(base / "GameData"))
            std::abort();
        auto keyed = [&](const char* name, int last, bool bounce) {
            KeyframeAnimation a;
            a.reset(0);
            a.setMode(AnimationMode::Keyframed);
            for (int t : {0, last / 2, last}) {
                if (a.poses().size() > 0 && a.poses().get(a.poses().size() - 1)->time >= t)
                    continue;
                Pose& p = a.poses().append();
                p.time = t;
                p.root.x = static_cast<float>(t);
            }
            a.setForwardFrames(last + 1);
            a.setTotalFrames(bounce ? 2 * (last + 1) : last + 1);
            if (KeyframeFile::save(a, animations / (std::string(name) + ".kfd"), 0))
                std::abort();
        };
        keyed("wave", 5, false);
        keyed("bounce", 3, true);
        keyed("blink", 1, false);
        std::ofstream(animations / "broken.kfd") << "KeyFrame 9 9 9\nnonsense\n";
        return base;
    }();
    return folder;
}

// Every node reachable from the selected tree's Root, parents before children; traps on a link
// that points back into the walk (a cycle) or a child whose parent link is not its parent.
std::vector<const CommandNode*> walkSelected(const Sequencer& s) {
    std::vector<const CommandNode*> nodes;
    const CommandNode* root = s.root();
    KINEMOR_FUZZ_CHECK(root != nullptr);
    std::set<const CommandNode*> seen{root};
    std::vector<const CommandNode*> pending{root};
    while (!pending.empty()) {
        const CommandNode* n = pending.back();
        pending.pop_back();
        nodes.push_back(n);
        for (const CommandNode* c = s.firstChild(*n); c; c = s.nextSibling(*c)) {
            KINEMOR_FUZZ_CHECK(seen.insert(c).second);
            KINEMOR_FUZZ_CHECK(s.parent(*c) == n);
            pending.push_back(c);
        }
    }
    return nodes;
}

struct Session {
    Scene scene;
    CountingPrompts prompts;
    // Every id the sequencer handed out or a read produced, in any tree.
    std::set<int> ids{1};

    Sequencer& seq() { return scene.sequencer; }
    SequencerHost& host() { return scene.sequencerHost(); }

    // The promises of every tree; the selection is left as it was.
    void check() {
        Sequencer& s = seq();
        const int selected = s.selected();
        for (int tree = 0; tree < Sequencer::kTreeCount; ++tree) {
            s.Select(tree);
            const auto nodes = walkSelected(s);
            std::set<int> inTree;
            for (const CommandNode* n : nodes) {
                KINEMOR_FUZZ_CHECK(inTree.insert(n->id).second);  // ids unique in the tree
                KINEMOR_FUZZ_CHECK(s.FindNode(n->id) == n);
                ids.insert(n->id);
            }
            KINEMOR_FUZZ_CHECK(s.root()->id == 1 && s.root()->kind == CommandKind::Root);
            // An id no longer in the tree finds nothing, not a recycled node.
            for (int id : ids)
                KINEMOR_FUZZ_CHECK((s.FindNode(id) != nullptr) == (inTree.count(id) == 1));
            if (s.running() && tree == selected) {
                const CommandNode* c = s.current();
                bool found = c == nullptr;
                for (const CommandNode* n : nodes)
                    found = found || n == c;
                KINEMOR_FUZZ_CHECK(found);
            }
        }
        s.Select(selected);
    }

    // Writes the state file, reads it into a fresh scene and writes that again: both files must
    // be the same, and the read must not complain.
    void roundTrip(const fuzz::InputFolder& folder) {
        const auto first = folder.path() / "sequencer-a.kms";
        const auto second = folder.path() / "sequencer-b.kms";
        KINEMOR_FUZZ_CHECK(!scene.WriteStateFile(first));
        Scene back;
        (void)back.LoadSkeletons(dataFolder());
        back.animationCatalog.scan(dataFolder());
        CountingPrompts quiet;
        back.ReadStateFile(first, quiet);
        KINEMOR_FUZZ_CHECK(quiet.messages == 0);
        KINEMOR_FUZZ_CHECK(!back.WriteStateFile(second));
        KINEMOR_FUZZ_CHECK(fuzz::sameFileContent(first, second));
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& folder = fuzz::InputFolder::get();
    Session session;
    Scene& scene = session.scene;
    if (scene.LoadSkeletons(dataFolder()))
        std::abort();
    scene.animationCatalog.scan(dataFolder());
    Sequencer& s = session.seq();
    const int catalogSize = scene.animationCatalog.count();

    fuzz::CommandReader in(data, size);
    // Bounded so that one input cannot stand for minutes of playback.
    for (int command = 0; command < 2000 && !in.empty(); ++command) {
        const auto nodes = walkSelected(s);
        // Mostly an id of the tree, sometimes one that is not (gone, never given, extreme).
        auto pickId = [&]() -> int {
            const std::uint8_t b = in.byte();
            if (b < 224)
                return nodes[b % nodes.size()]->id;
            const int odd[] = {0, 1, -1, 2, INT32_MAX, INT32_MIN, in.int32()};
            return odd[(b - 224) % 7];
        };
        // An action as the page offers it: a catalog entry with its name, "<Edit>" or none.
        auto pickAction = [&](std::optional<std::string_view>& name) -> int {
            const int choice = in.byte() % (catalogSize + 2);
            name.reset();
            if (choice >= catalogSize)
                return choice == catalogSize ? -1 : -2;
            name = scene.animationCatalog.nameOf(choice);
            return choice;
        };
        switch (in.byte() % 16) {
            case 0: {
                // Now and then a tree number the sequencer must ignore.
                const int tree = in.byte() % 5 - 1;
                s.Select(tree, &session.host());
                break;
            }
            case 1:
                s.AddChild(pickId());
                break;
            case 2:
                s.AddSibling(pickId());
                break;
            case 3:
                s.RemoveNode(pickId());
                break;
            case 4: {
                const int id = pickId();
                // Unset to Wait, and a few values no kind has. The page never offers to retype
                // the Root, whose kind the trees and state files rely on.
                const int kind = in.byte() % 9 - 2;
                if (id != 1)
                    s.ChangeKind(id, kind, &session.host());
                break;
            }
            case 5: {
                const int id = pickId();
                std::optional<std::string_view> first;
                std::optional<std::string_view> second;
                const int a = pickAction(first);
                const int b = pickAction(second);
                // The action lists are shown for Action nodes only.
                if (const CommandNode* n = s.FindNode(id); n && n->kind == CommandKind::Action)
                    s.SetAction(id, a, first, b, second, &session.host());
                break;
            }
            case 6:
                if (CommandNode* n = s.FindNode(pickId()); n && n->kind == CommandKind::Loop)
                    n->MakeLoop(in.smallInt());
                break;
            case 7:
                if (CommandNode* n = s.FindNode(pickId());
                    n && n->kind == CommandKind::RandomLoop) {
                    const int low = in.smallInt();
                    n->MakeRandomLoop(low, in.smallInt());
                }
                break;
            case 8: {
                CommandNode* bad = nullptr;
                (void)s.ValidateSelected(&bad);
                break;
            }
            case 9: {
                CommandNode* bad = nullptr;
                (void)s.Run(session.host(), &bad);
                break;
            }
            case 10:
                s.ReleaseWait();
                break;
            case 11:
                s.Halt();
                break;
            case 12: {
                scene.stepPerFrame = 1 + in.byte() % 4;
                const int frames = 1 + in.byte() % 16;
                for (int f = 0; f < frames; ++f) {
                    scene.AdvanceTime();
                    scene.Draw(nullptr);
                }
                break;
            }
            case 13: {
                const std::size_t figure = in.byte() & 1u;
                const bool hidden = (in.byte() & 1u) != 0;
                scene.characters[figure].hidden = hidden;
                break;
            }
            case 14:
                session.roundTrip(folder);
                break;
            default: {
                // The user reads a state file of this session back while the scene goes on.
                const auto path = folder.path() / "sequencer-self.kms";
                KINEMOR_FUZZ_CHECK(!scene.WriteStateFile(path));
                session.prompts.messages = 0;
                scene.ReadStateFile(path, session.prompts);
                KINEMOR_FUZZ_CHECK(session.prompts.messages == 0);
                break;
            }
        }
        session.check();
    }
    session.roundTrip(folder);
    return 0;
}
