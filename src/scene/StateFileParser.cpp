#include "scene/StateFileParser.h"

#include <strings.h>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/LineTokenizer.h"
#include "core/Numbers.h"
#include "mesh/Mesh.h"
#include "scene/Character.h"

namespace kinemor {

namespace {

constexpr std::string_view kNotStateFile = "Not a state file";
constexpr std::string_view kUnexpected = "Unexpected data in file";
constexpr std::string_view kDataError = "Data error";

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

// Index of a skill name in the catalog, -1 when absent.
int findSkill(const AnimationCatalog& catalog, std::string_view name) {
    for (int i = 0; i < catalog.count(); ++i) {
        if (catalog.nameOf(i) == name)
            return i;
    }
    return -1;
}

class Parser {
  public:
    Parser(ByteSource& source, const AnimationCatalog& catalog, const Sequencer& current)
        : source_(source), catalog_(catalog), current_(current) {
        trees_.Select(current.selected());
    }

    ParsedStateFile run() {
        if (Message failure = readTrees()) {
            result_.failure = failure;
            return std::move(result_);
        }
        for (int block = 0; block < 2 && !result_.failure; ++block)
            result_.failure = readFigure();
        if (result_.failure)
            return std::move(result_);
        for (int tree = 0; tree < Sequencer::kTreeCount; ++tree)
            result_.trees[static_cast<std::size_t>(tree)] = trees_.treeSnapshot(tree);
        result_.selected = trees_.selected();
        return std::move(result_);
    }

  private:
    // Trees and the selection line. The trees are built in a sequencer of their own, by the very
    // rules that link a loaded record, so that a damaged link structure fails here as it would
    // in the scene's.
    Message readTrees() {
        Message pending;
        bool header = true;
        int counter = 0;
        bool treesDone = false;
        bool held = false;  // the current line is still to be processed
        for (;;) {
            if (!held && line_.nextLine(source_) < 0)
                return header ? Message(kNotStateFile) : Message(kUnexpected);
            held = false;
            const int n = line_.tokenCount();
            if (header) {
                if (n >= 2 && is(line_, 0, "KinemorKMS"))
                    header = false;
                else
                    pending = kNotStateFile;
                continue;
            }
            if (!treesDone) {
                if (is(line_, 0, "|Start")) {
                    const int c = counter++;
                    if (c >= 0 && c <= 2)
                        trees_.Select(c);
                    trees_.ResetTree();
                } else if (is(line_, 0, "|End")) {
                    if (counter == 3)
                        treesDone = true;
                } else if (n >= 7 && is(line_, 0, "N")) {
                    if (counter == 0)
                        seedFromCurrent();
                    if (auto message = readRecord(held))
                        pending = message;
                } else {
                    pending = kUnexpected;
                }
                continue;
            }
            if (n >= 2 && is(line_, 0, "Selected")) {
                const int s = parseInt(line_.token(1));
                if (s >= 0 && s <= 2)
                    trees_.Select(s);
                return pending;
            }
            pending = kUnexpected;
        }
    }

    // Records before any tree's start are linked into the tree selected now, with the nodes it
    // has: a record may clash with them.
    void seedFromCurrent() {
        if (seeded_)
            return;
        seeded_ = true;
        const int tree = current_.selected();
        trees_.restoreTree(tree, current_.treeSnapshot(tree));
    }

    // One "N" record and the name lines that follow it; held tells that the line after them was
    // read and is still to be processed.
    Message readRecord(bool& held) {
        LoadedRecord record;
        record.kind = parseInt(line_.token(1));
        record.parentId = parseInt(line_.token(2));
        record.nextSiblingId = parseInt(line_.token(3));
        record.id = parseInt(line_.token(4));
        record.low = parseInt(line_.token(5));
        record.high = parseInt(line_.token(6));
        // An "<Edit>" action (-1) writes no name line and must read back as itself. Any other
        // index without its name line means no action: taken as a catalog index it could name
        // another skill.
        record.firstIndex = record.low == -1 ? -1 : -2;
        record.secondIndex = record.high == -1 ? -1 : -2;
        std::optional<std::string> names[2];
        // A lone name line of an action without a first action belongs to the second.
        int slot = (record.low < 0 && record.high >= 0) ? 1 : 0;
        while (slot < 2) {
            if (line_.nextLine(source_) < 0)
                break;
            if (line_.tokenCount() < 2 || !is(line_, 0, "A")) {
                held = true;
                break;
            }
            const std::string name = restAfter(line_, 1);
            const int index = findSkill(catalog_, name);
            // A name the catalog lacks stays with the node (index -1: it plays like "<Edit>"),
            // so a Write gives it back.
            (slot == 0 ? record.firstIndex : record.secondIndex) = index;
            names[slot] = index >= 0 ? std::string(*catalog_.nameOf(index)) : name;
            auto& missing = result_.missingActions;
            if (index < 0 && std::find(missing.begin(), missing.end(), name) == missing.end())
                missing.push_back(name);
            ++slot;
        }
        return trees_.InsertLoaded(record, names[0], names[1]);
    }

    // One character block; its lines are kept up to a failure.
    Message readFigure() {
        if (line_.nextLine(source_) != 6 || !is(line_, 0, "f"))
            return kUnexpected;
        const int figure = parseInt(line_.token(1));
        const int type = parseInt(line_.token(2));
        // Only the writer's values: any other figure or type would index past the figures or
        // their remembered names.
        if (figure < 0 || figure > 1 || type < 0 || type >= kCharacterTypeCount)
            return kUnexpected;
        StateFileFigure& block = result_.figures.emplace_back();
        block.figure = figure;
        block.characterType = type;
        block.hidden = parseInt(line_.token(3)) == 1;
        // The file stores the step plus one; taken back in 64 bits so the lowest int stays put.
        block.placementStep = static_cast<int>(
            std::max<std::int64_t>(std::int64_t{parseInt(line_.token(4))} - 1, INT32_MIN));
        block.skeletonIndex = parseInt(line_.token(5)) == 1 ? 1 : 0;
        for (;;) {
            if (line_.nextLine(source_) < 0)
                return kDataError;
            if (is(line_, 0, "f"))
                return std::nullopt;
            const bool isMesh = is(line_, 0, "m");
            if (!isMesh && !is(line_, 0, "t"))
                continue;
            if (line_.tokenCount() < 3)
                return kDataError;
            const int slot = parseInt(line_.token(1));
            if (slot < 0 || slot >= kMeshSlotCount)
                return kDataError;
            // A part named with spaces is read whole.
            block.parts.push_back({slot, isMesh, restAfter(line_, 2)});
        }
    }

    ByteSource& source_;
    const AnimationCatalog& catalog_;
    const Sequencer& current_;
    Sequencer trees_;
    bool seeded_ = false;
    LineTokenizer line_;
    ParsedStateFile result_;
};

}  // namespace

ParsedStateFile parseStateFile(ByteSource& source, const AnimationCatalog& catalog,
                               const Sequencer& current) {
    return Parser(source, catalog, current).run();
}

}  // namespace kinemor
