#pragma once

#include <optional>
#include <string_view>

namespace kinemor {

// Which reader a game file goes to is decided by the end of its name, without regard to case.
// Every loader that is handed a file name asks here, so the editor, the sequencer and the
// command-line tool agree on what a file is.

enum class MeshFileKind { Skn, Bmf };

// A name ending in "skn" is an SKN text mesh; anything else, a name without extension included,
// is read as a BMF binary mesh.
MeshFileKind meshFileKind(std::string_view name);

enum class AnimationFileKind { KeyframeFile, TextSkill, SkillContainer };

// A file the user names: ".kfd" is a keyframe file, a name whose last three characters are
// "cmx" a text skill, anything else a BCF container of skills.
AnimationFileKind animationFileKind(std::string_view name);

// A file found in the game's animation folder: only ".kfd", ".cmx" and ".cmx.bcf" files are
// listed; none for every other name.
std::optional<AnimationFileKind> listedAnimationFileKind(std::string_view name);

}  // namespace kinemor
