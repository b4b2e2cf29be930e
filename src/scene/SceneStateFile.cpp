#include <strings.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/ByteSource.h"
#include "core/LineTokenizer.h"
#include "core/Numbers.h"
#include "core/SafeFile.h"
#include "core/TextOutput.h"
#include "platform/Prompts.h"
#include "scene/Scene.h"

namespace kinemor {

namespace {

constexpr std::string_view kCaption = "Read State File";
constexpr std::string_view kNotStateFile = "Not a state file";
constexpr std::string_view kUnexpected = "Unexpected data in file";
constexpr std::string_view kDataError = "Data error";
constexpr std::string_view kStateFileWriteFailed = "Failed to write state file";
// State files are text files of the game's platform: every line ends with CR LF. The reader takes
// any control character as a line end, so files with bare LF read as well.
constexpr std::string_view kEol = "\r\n";
// The most names of missing actions one message lists.
constexpr std::size_t kMissingNamesShown = 8;
// A tree never holds more nodes than this; a damaged link structure cannot make a write endless.
constexpr std::size_t kMaxWrittenNodes = 10'000'000;

bool is(const LineTokenizer& line, int i, const char* keyword) {
    return strcasecmp(line.token(i), keyword) == 0;
}

// The text after the first `fields` tokens of the current line and the one separator that
// follows them. Names are written as "A %s" and "m %d %s": a name's own leading spaces are part
// of it, or a file called " lead.kfd" would no longer be found.
std::string restAfter(LineTokenizer& line, int fields) {
    line.joinAll();
    const std::string_view whole = line.token(0);
    std::size_t pos = 0;
    for (int i = 0; i < fields; ++i) {
        while (pos < whole.size() && whole[pos] == ' ')
            ++pos;
        while (pos < whole.size() && whole[pos] != ' ')
            ++pos;
    }
    if (pos < whole.size())
        ++pos;
    return std::string(whole.substr(pos));
}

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

namespace {

// Index of a skill name in the catalog, -1 when absent.
int findSkill(const AnimationCatalog& catalog, std::string_view name) {
    for (int i = 0; i < catalog.count(); ++i) {
        if (catalog.nameOf(i) == name)
            return i;
    }
    return -1;
}

}  // namespace

bool Scene::ReadStateFile(const std::filesystem::path& path, Prompts& prompts) {
    FilePtr file = openFile(path, "rb");
    if (!file)
        return false;
    // Names are looked up in the catalogs, which may not have been scanned yet (a recovery at
    // start, before the view first dressed the figures): a name not found then would be lost.
    if (!dataFolder.empty()) {
        if (meshCatalog.nameCount() == 0)
            meshCatalog.scan();
        if (animationCatalog.notScanned())
            animationCatalog.scan(dataFolder);
    }
    FileByteSource source(file.get());
    LineTokenizer line;
    Message pending;
    // Actions the catalog lacks, in file order; they keep their names and are reported once.
    std::vector<std::string> missing;
    bool header = true;
    int counter = 0;
    bool treesDone = false;
    bool held = false;  // the current line is still to be processed
    // Every end of a read, success or failure, refreshes alike: a character block that failed
    // half-way has already changed figures, and the controlled figure may be another one.
    // One message at most per read: a failure, then the actions the catalog lacks (before the
    // catalog's first scan every name would be "missing": nothing to tell then).
    auto finish = [&](std::string text) {
        bool refill = false;
        currentCharacterChanged(refill);
        sequencer.ResolveIfRunning(&host_);
        if (!missing.empty() && !animationCatalog.notScanned()) {
            if (!text.empty())
                text += "\n\n";
            text += "Actions not in the animation folder (kept as missing):";
            for (std::size_t i = 0; i < missing.size() && i < kMissingNamesShown; ++i)
                text += "\n" + missing[i];
            if (missing.size() > kMissingNamesShown)
                text += "\n...";
        }
        if (!text.empty())
            prompts.message(text, kCaption, PromptIcon::None);
        return refill;
    };
    auto report = [&](Message message) {
        return finish(std::string(message.value_or(kUnexpected)));
    };

    // Trees and the selection line.
    for (;;) {
        if (!held && line.nextLine(source) < 0) {
            return report(header ? Message(kNotStateFile) : Message(kUnexpected));
        }
        held = false;
        const int n = line.tokenCount();
        if (header) {
            if (n >= 2 && is(line, 0, "KinemorKMS"))
                header = false;
            else
                pending = kNotStateFile;
            continue;
        }
        if (!treesDone) {
            if (is(line, 0, "|Start")) {
                const int c = counter++;
                if (c >= 0 && c <= 2)
                    sequencer.Select(c);
                sequencer.ResetTree();
            } else if (is(line, 0, "|End")) {
                if (counter == 3)
                    treesDone = true;
            } else if (n >= 7 && is(line, 0, "N")) {
                LoadedRecord record;
                record.kind = parseInt(line.token(1));
                record.parentId = parseInt(line.token(2));
                record.nextSiblingId = parseInt(line.token(3));
                record.id = parseInt(line.token(4));
                record.low = parseInt(line.token(5));
                record.high = parseInt(line.token(6));
                // An "<Edit>" action (-1) writes no name line and must read back as itself. Any
                // other index without its name line means no action: taken as a catalog index it
                // could name another skill.
                record.firstIndex = record.low == -1 ? -1 : -2;
                record.secondIndex = record.high == -1 ? -1 : -2;
                std::optional<std::string> names[2];
                // A lone name line of an action without a first action belongs to the second.
                int slot = (record.low < 0 && record.high >= 0) ? 1 : 0;
                while (slot < 2) {
                    if (line.nextLine(source) < 0)
                        break;
                    if (line.tokenCount() < 2 || !is(line, 0, "A")) {
                        held = true;
                        break;
                    }
                    const std::string name = restAfter(line, 1);
                    const int index = findSkill(animationCatalog, name);
                    // A name the catalog lacks stays with the node (index -1: it plays like
                    // "<Edit>"), so a Write gives it back.
                    (slot == 0 ? record.firstIndex : record.secondIndex) = index;
                    names[slot] = index >= 0 ? std::string(*animationCatalog.nameOf(index)) : name;
                    if (index < 0 &&
                        std::find(missing.begin(), missing.end(), name) == missing.end())
                        missing.push_back(name);
                    ++slot;
                }
                if (auto message = sequencer.InsertLoaded(record, names[0], names[1]))
                    pending = message;
            } else {
                pending = kUnexpected;
            }
            continue;
        }
        if (n >= 2 && is(line, 0, "Selected")) {
            const int s = parseInt(line.token(1));
            if (s >= 0 && s <= 2)
                sequencer.Select(s);
            break;
        }
        pending = kUnexpected;
    }
    if (pending)
        return report(pending);

    // The two character blocks.
    for (int block = 0; block < 2; ++block) {
        if (line.nextLine(source) != 6 || !is(line, 0, "f")) {
            return report(kUnexpected);
        }
        const int figure = parseInt(line.token(1));
        const int type = parseInt(line.token(2));
        // Only the writer's values: any other figure or type would index past the figures
        // or their remembered names.
        if (figure < 0 || figure > 1 || type < 0 || type >= kCharacterTypeCount) {
            return report(kUnexpected);
        }
        Character& c = characters[static_cast<std::size_t>(figure)];
        c.characterType = type;
        c.hidden = parseInt(line.token(3)) == 1;
        // The file stores the step plus one; taken back in 64 bits so the lowest int stays put.
        c.placementStep = static_cast<int>(
            std::max<std::int64_t>(std::int64_t{parseInt(line.token(4))} - 1, INT32_MIN));
        c.skeletonIndex = parseInt(line.token(5)) == 1 ? 1 : 0;
        for (;;) {
            if (line.nextLine(source) < 0) {
                return report(kDataError);
            }
            if (is(line, 0, "f"))
                break;
            const bool isMesh = is(line, 0, "m");
            if (!isMesh && !is(line, 0, "t"))
                continue;
            if (line.tokenCount() < 3) {
                return report(kDataError);
            }
            const int p = parseInt(line.token(1));
            if (p < 0 || p >= kMeshSlotCount) {
                return report(kDataError);
            }
            // A part named with spaces is read whole.
            const std::string name = restAfter(line, 2);
            const bool prop = p >= kFirstPropSlot;
            const int group = prop ? 4 : type;
            const int category = prop ? 0 : std::min(p, 2);
            const auto found = meshCatalog.pathOf(name, group, isMesh, category);
            if (!found)
                continue;
            Mesh& mesh = c.parts[static_cast<std::size_t>(p)].edit();
            auto& row = isMesh ? mesh.meshNameByType : mesh.textureNameByType;
            row[static_cast<std::size_t>(prop ? 0 : type)] = name;
            if (!isMesh && !device_) {
                // No device yet (a recovery at start): the texture is made from its file when
                // the view first dresses the figures.
                mesh.texture.reset();
                mesh.texturePath = *found;
                continue;
            }
            if (auto message = loadSlot(c, found, skeletonOf(c), p, isMesh))
                return report(message);
        }
        // Which figure is controlled and how the two stand follows from what is shown. With
        // both hidden the rule for a hidden Sim2 wins: Sim1 is controlled, arrangement "Sim1".
        currentCharacter = 0;
        arrangement = kTwoOffset;
        if (characters[1].hidden) {
            arrangement = kSim1Only;
        } else if (characters[0].hidden) {
            currentCharacter = 1;
            arrangement = kSim2Only;
        } else if (characters[0].placementStep == 0) {
            arrangement = kTwoNoOffset;
        }
    }
    // The trees and the look are now those of a file.
    markStateSaved();
    return finish({});
}

}  // namespace kinemor
