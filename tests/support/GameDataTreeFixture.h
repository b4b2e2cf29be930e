#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/ScratchFolder.h"

namespace kinemor::testing {

// A skill as a BCF container lists it: name and twice the frame count.
struct ContainerSkill {
    std::string name;
    int doubleFrames = 0;
};

// Bytes of a BCF container with no skeletons, no suits and the given skills, each with one
// motion of the bone "pelvis".
std::vector<unsigned char> containerBytes(const std::vector<ContainerSkill>& skills);

// Text of a skill description whose sixth non-blank line names the skill and whose eleventh
// gives twice its frame count.
std::string textSkillText(std::string_view skillName, int doubleFrames);

// A data folder (the folder that holds GameData) in a fresh temporary folder, removed with the
// object.
class GameDataTree {
  public:
    GameDataTree();
    GameDataTree(const GameDataTree&) = delete;
    GameDataTree& operator=(const GameDataTree&) = delete;

    // The folder that holds GameData.
    const std::filesystem::path& dataFolder() const { return root_.path(); }
    std::filesystem::path gameData() const { return root_.path() / "GameData"; }

    // Writes a file under GameData (relative path with '/'), creating its folders.
    std::filesystem::path addFile(std::string_view relative, std::string_view content = {});
    std::filesystem::path addBytes(std::string_view relative,
                                   const std::vector<unsigned char>& bytes);
    void addFolder(std::string_view relative);
    // A symbolic link under GameData pointing at target (absolute or relative to the link).
    void addLink(std::string_view relative, const std::filesystem::path& target);

    // Files of the animation folder.
    std::filesystem::path addKeyframeFile(std::string_view fileName, std::string_view firstLine);
    std::filesystem::path addTextSkill(std::string_view fileName, std::string_view skillName,
                                       int doubleFrames);
    std::filesystem::path addContainer(std::string_view fileName,
                                       const std::vector<ContainerSkill>& skills);

    // Spreads count empty files over folders of at most perFolder files, named like game meshes
    // and textures of every kind, under GameData/<top>.
    void addManyFiles(std::string_view top, int count, int perFolder);

  private:
    ScratchFolder root_{"gamedata"};
};

}  // namespace kinemor::testing
