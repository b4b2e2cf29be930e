#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "scene/Scene.h"
#include "support/GameDataTreeFixture.h"

namespace kinemor::testing {

// Mesh and texture files of the GameData tree the scene tests use, by folder.
struct AppearanceFiles {
    // Adult female: the default head and body of Sim1, a second head, both hands.
    static constexpr const char* kSim1Head = "xskin-c006fa_deb-HEAD-HEAD";
    static constexpr const char* kSim1HeadTexture = "C006FAlgt_deb";
    static constexpr const char* kSim1Body = "xskin-b008fafit_01-PELVIS-BODY";
    static constexpr const char* kSim1BodyTexture = "B008FAFitlgt_TWif";
    // Adult male: the default head and body of Sim2.
    static constexpr const char* kSim2Head = "xskin-c010ma_baldbeard-HEAD-HEAD";
    static constexpr const char* kSim2HeadTexture = "C010MAlgt_baldbeard01";
    static constexpr const char* kSim2Body = "xskin-b002mafit_01-PELVIS-BODY";
    static constexpr const char* kSim2BodyTexture = "B002MAFatlgt_GPA2";
};

// Writes both skeletons and heads, bodies and hands of every character type into the tree:
// for each type a head, a body and left and right hand meshes and textures; the adult types get
// the default names. Files are empty: scene tests load them through a RecordingSlotLoader.
void addSceneGameData(GameDataTree& tree, bool withDefaultHeads = true);

// One slot load as the scene asked for it.
struct SlotLoad {
    // 0 Sim1, 1 Sim2, told by the figure loaded into: a state-file read loads into staged
    // figures of its own, which count as Sim1.
    int figure = 0;
    std::string file;  // file name with extension
    int slot = 0;
    bool isMesh = false;
    bool childSkeleton = false;

    friend bool operator==(const SlotLoad&, const SlotLoad&) = default;
};

// A slot loader that records each load, marks meshes loaded and gives textures a path, and fails
// with "Failed to load texture" / "Invalid data" for the file names listed in failOn.
class RecordingSlotLoader {
  public:
    explicit RecordingSlotLoader(Scene& scene);

    std::vector<SlotLoad> loads;
    std::set<std::string> failOn;

  private:
    Scene& scene_;
};

}  // namespace kinemor::testing
