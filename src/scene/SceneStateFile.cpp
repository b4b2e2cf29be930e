// Writing a state file, and the saved state it leaves; the reader is in SceneStateRead.cpp.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/SafeFile.h"
#include "core/TextOutput.h"
#include "scene/Scene.h"

namespace kinemor {

namespace {

constexpr std::string_view kStateFileWriteFailed = "Failed to write state file";
// State files are text files of the game's platform: every line ends with CR LF. The reader takes
// any control character as a line end, so files with bare LF read as well.
constexpr std::string_view kEol = "\r\n";
// A tree never holds more nodes than this; a damaged link structure cannot make a write endless.
constexpr std::size_t kMaxWrittenNodes = 10'000'000;

// Whether an Action's first (or second) action has a name line: a catalog action, or one the
// catalog lacks.
bool named(const CommandNode& n, bool first) {
    const std::optional<std::string>& name = first ? n.actionName1 : n.actionName2;
    return (first ? n.low : n.high) >= 0 ? name && !name->empty() : n.missingAction(first);
}

void writeTree(TextOutput& out, const Sequencer& sequencer) {
    const CommandNode* root = sequencer.root();
    if (!root)
        return;
    // A node's next sibling (with everything after it) comes before the node, its children
    // after it, so a reader can link each node as its parent's first child.
    std::vector<const CommandNode*> pending{root};
    std::size_t written = 0;
    while (!pending.empty() && written++ < kMaxWrittenNodes) {
        const CommandNode* n = pending.back();
        pending.pop_back();
        const CommandNode* parent = sequencer.parent(*n);
        const CommandNode* next = sequencer.nextSibling(*n);
        // An action the catalog lacks is written as a named one (index 0; readers look the
        // name up and never trust the index), so that a reader gives each name line to the
        // right action and the name comes back.
        const bool action = n->kind == CommandKind::Action;
        const int low = action && n->missingAction(true) ? 0 : n->low;
        const int high = action && n->missingAction(false) ? 0 : n->high;
        out.text("N ").integer(static_cast<int>(n->kind)).character(' ');
        out.integer(parent ? parent->id : 0).character(' ').integer(next ? next->id : 0);
        out.character(' ').integer(n->id).character(' ').integer(low).character(' ');
        out.integer(high).text(kEol);
        if (n->kind == CommandKind::Action) {
            if (named(*n, true))
                out.text("A ").cText(*n->actionName1).text(kEol);
            if (named(*n, false))
                out.text("A ").cText(*n->actionName2).text(kEol);
        }
        std::size_t chain = 0;
        for (const CommandNode* c = sequencer.firstChild(*n); c && chain < kMaxWrittenNodes;
             c = sequencer.nextSibling(*c), ++chain)
            pending.push_back(c);
    }
}

}  // namespace

bool Scene::writeState(std::FILE* file) {
    TextOutput text(file);
    text.text("KinemorKMS 1").text(kEol);
    const int selected = sequencer.selected();
    for (int tree = 0; tree < Sequencer::kTreeCount; ++tree) {
        sequencer.Select(tree);
        text.text("|Start").text(kEol);
        writeTree(text, sequencer);
        text.text("|End").text(kEol);
    }
    sequencer.Select(selected);
    text.text("Selected ").integer(selected).text(kEol);
    for (int i = 0; i < 2; ++i) {
        const Character& c = characters[static_cast<std::size_t>(i)];
        text.text("f ").integer(i).character(' ').integer(c.characterType).character(' ');
        text.integer(c.hidden ? 1 : 0).character(' ');
        text.integer(static_cast<int>(c.placementStep + 1)).character(' ');
        text.integer(c.skeletonIndex).text(kEol);
        const int t =
            c.characterType >= 0 && c.characterType < kCharacterTypeCount ? c.characterType : 0;
        for (int slot = 0; slot < kMeshSlotCount; ++slot) {
            const Mesh& mesh = *c.parts[static_cast<std::size_t>(slot)];
            const int row = slot < kFirstPropSlot ? t : 0;
            const std::string& meshName = mesh.meshNameByType[static_cast<std::size_t>(row)];
            const std::string& textureName = mesh.textureNameByType[static_cast<std::size_t>(row)];
            if (!mesh.loaded || meshName.empty() || textureName.empty())
                continue;
            text.text("m ").integer(slot).character(' ').cText(meshName).text(kEol);
            text.text("t ").integer(slot).character(' ').cText(textureName).text(kEol);
        }
        text.text("f - end").text(kEol);
    }
    return text.flush();
}

Message Scene::WriteStateFile(const std::filesystem::path& path) {
    // A save that did not happen is reported, so the user does not leave believing the
    // sequences are kept; the previous file stays as it was.
    SafeFile out;
    if (!out.open(path, "wb"))
        return kStateFileWriteFailed;
    if (!writeState(out.file()) || !out.commit())
        return kStateFileWriteFailed;
    return std::nullopt;
}

std::string Scene::stateText() {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* file = open_memstream(&data, &size);
    if (!file)
        return {};
    const bool written = writeState(file);
    std::fclose(file);
    std::string text = written && data ? std::string(data, size) : std::string();
    std::free(data);
    return text;
}

void Scene::markStateSaved() {
    savedState_ = stateText();
}

bool Scene::stateUnsaved() {
    return !savedState_ || stateText() != *savedState_;
}

}  // namespace kinemor
