#pragma once

#include <filesystem>

#include "animation/KeyframeAnimation.h"
#include "core/Pose.h"
#include "gamedata/AnimationCatalog.h"
#include "skeleton/PoseLibrary.h"
#include "skeleton/Skeleton.h"

namespace kinemor {

// What the sequencer needs from the scene that owns it. Figures are numbered 0 (Sim1) and
// 1 (Sim2). The sequencer keeps no reference to its host between calls.
class SequencerHost {
  public:
    virtual ~SequencerHost() = default;

    // The figure's own animation, played by "<Edit>" actions.
    virtual KeyframeAnimation& characterAnimation(int figure) = 0;
    // The pose the figure is drawn with; running actions write into it.
    virtual Pose& figurePose(int figure) = 0;
    // The skeleton the figure's skeleton index selects.
    virtual const Skeleton& figureSkeleton(int figure) const = 0;
    virtual bool figureShown(int figure) const = 0;
    virtual const PoseLibrary& poseLibrary() const = 0;
    virtual const AnimationCatalog& animationCatalog() const = 0;
    // The folder that holds GameData.
    virtual const std::filesystem::path& dataFolder() const = 0;
};

}  // namespace kinemor
