// Reading a state file: the file is parsed apart from the scene, the figures' parts are loaded
// into figures of their own, and only a read that got through all of it is put into the scene.
// A failed read leaves the trees, the figures and the arrangement as they were.
#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/ByteSource.h"
#include "platform/Prompts.h"
#include "scene/Scene.h"
#include "scene/StateFileParser.h"

namespace kinemor {

namespace {

constexpr std::string_view kCaption = "Read State File";
// The most names of missing actions one message lists.
constexpr std::size_t kMissingNamesShown = 8;

// The figures as the file's blocks leave them, each taken from the scene's figure when its first
// block comes. The pose and the animation stay with the scene's figures; a part load may only
// bind the staged figure's animation to a skeleton, which the scene's figure then takes.
struct StagedFigures {
    std::array<Character, 2> figures;
    std::array<bool, 2> taken{false, false};
};

Character& stagedFigure(StagedFigures& staged, const Scene& scene, int figure) {
    const auto f = static_cast<std::size_t>(figure);
    Character& c = staged.figures[f];
    if (!staged.taken[f]) {
        staged.taken[f] = true;
        const Character& from = scene.characters[f];
        c.characterType = from.characterType;
        c.skeletonIndex = from.skeletonIndex;
        c.hidden = from.hidden;
        c.placementStep = from.placementStep;
        c.parts = from.parts;
    }
    return c;
}

// Puts each block on its staged figure, loading the parts the mesh catalog has; the first part
// that fails to load ends it with that part's message.
Message stageFigures(Scene& scene, const std::vector<StateFileFigure>& blocks,
                     StagedFigures& staged) {
    for (const StateFileFigure& block : blocks) {
        Character& c = stagedFigure(staged, scene, block.figure);
        const int type = block.characterType;
        c.characterType = type;
        c.hidden = block.hidden;
        c.placementStep = block.placementStep;
        c.skeletonIndex = block.skeletonIndex;
        for (const StateFileFigure::Part& part : block.parts) {
            const int p = part.slot;
            const bool prop = p >= kFirstPropSlot;
            const int group = prop ? 4 : type;
            const int category = prop ? 0 : std::min(p, 2);
            const auto found = scene.meshCatalog.pathOf(part.name, group, part.isMesh, category);
            if (!found)
                continue;
            Mesh& mesh = c.parts[static_cast<std::size_t>(p)].edit();
            auto& row = part.isMesh ? mesh.meshNameByType : mesh.textureNameByType;
            row[static_cast<std::size_t>(prop ? 0 : type)] = part.name;
            if (!part.isMesh && !scene.device()) {
                // No device yet (a recovery at start): the texture is made from its file when
                // the view first dresses the figures.
                mesh.texture.reset();
                mesh.texturePath = *found;
                continue;
            }
            if (auto message = scene.loadSlot(c, found, scene.skeletonOf(c), p, part.isMesh))
                return message;
        }
    }
    return std::nullopt;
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
    ParsedStateFile read = parseStateFile(source, animationCatalog, sequencer);
    // The parts of the blocks read are loaded even when the file failed further on: a part that
    // failed to load comes earlier in the file, and its message is the one shown.
    StagedFigures staged;
    Message failure = stageFigures(*this, read.figures, staged);
    if (!failure)
        failure = read.failure;

    if (!failure) {
        for (std::size_t f = 0; f < staged.figures.size(); ++f) {
            if (!staged.taken[f])
                continue;
            Character& from = staged.figures[f];
            Character& c = characters[f];
            c.characterType = from.characterType;
            c.skeletonIndex = from.skeletonIndex;
            c.hidden = from.hidden;
            c.placementStep = from.placementStep;
            c.parts = std::move(from.parts);
            if (from.animation.skeleton())
                c.animation.setSkeleton(from.animation.skeleton());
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
        for (int tree = 0; tree < Sequencer::kTreeCount; ++tree)
            sequencer.replaceTree(tree, read.trees[static_cast<std::size_t>(tree)]);
        sequencer.Select(read.selected);
        // The trees and the look are now those of a file.
        markStateSaved();
    }

    // Every end of a read, success or failure, refreshes alike. One message at most per read: a
    // failure, then the actions the catalog lacks (before the catalog's first scan every name
    // would be "missing": nothing to tell then).
    bool refill = false;
    currentCharacterChanged(refill);
    sequencer.ResolveIfRunning(&host_);
    std::string text(failure.value_or(""));
    const std::vector<std::string>& missing = read.missingActions;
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
}

}  // namespace kinemor
