#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ByteSource.h"
#include "core/Message.h"
#include "gamedata/AnimationCatalog.h"
#include "sequencer/Sequencer.h"
#include "sequencer/SequencerTreeSnapshot.h"

namespace kinemor {

// One character block of a state file: the figure it is for, what it says of the figure, and its
// part lines in file order. Nothing is looked up yet: a part line whose name the mesh catalog
// lacks is passed over when the block is put on.
struct StateFileFigure {
    struct Part {
        int slot = 0;
        bool isMesh = true;
        std::string name;
    };
    int figure = 0;
    int characterType = 0;
    bool hidden = false;
    int placementStep = 0;
    int skeletonIndex = 0;
    std::vector<Part> parts;
};

// A state file as read, apart from any scene.
struct ParsedStateFile {
    // The three trees and the selected one, only for a file that read to the end.
    std::array<SequencerTreeSnapshot, Sequencer::kTreeCount> trees;
    int selected = 0;
    // The character blocks read, the one a failure cut off included, up to the failing line: a
    // part that fails to load earlier in the file is the failure reported.
    std::vector<StateFileFigure> figures;
    // Actions the catalog lacks, in file order, each once; collected up to the failure too.
    std::vector<std::string> missingActions;
    // The first failure, exactly as shown to the user; none for a file that read to the end.
    Message failure;
};

// Reads a state file. Action names are looked up in catalog. The trees are built apart from the
// scene; records before the first tree's start go into the tree selected in current, as a read
// straight into it would link them (they are dropped once that tree starts, but may still make
// the file fail).
ParsedStateFile parseStateFile(ByteSource& source, const AnimationCatalog& catalog,
                               const Sequencer& current);

}  // namespace kinemor
