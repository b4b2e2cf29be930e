/*
 * Builds a temporary GameData folder and fills it with small files for tests. The content comes
 * from containerBytes and textSkillText, which write a skill in binary and in text form; the add
 * methods place it below gameData(), with the animation helpers prefixing "Animation/" and passing
 * on to addFile or addBytes. Both of these end in writeBytes, which creates missing folders, and a
 * file that cannot be written throws, so a test does not go on with an incomplete tree.
 */
#include "GameDataTreeFixture.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "gamefile/GameFileWriter.h"

namespace kinemor::testing {

namespace fs = std::filesystem;

namespace {

void writeBytes(const fs::path& path, const void* data, std::size_t size) {
    // An output stream does not create folders, so they must exist before it opens.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // A failed open is caught here too, because writing to a failed stream leaves it failed.
    if (!out) {
        throw std::runtime_error("cannot write fixture file " + path.string());
    }
}

}  // namespace

std::vector<unsigned char> containerBytes(const std::vector<ContainerSkill>& skills) {
    GameFileWriter out;
    out.writeInt32(0);  // skeletons
    out.writeInt32(0);  // suits
    // The count must match the records that follow, since the format has no end mark after the
    // last skill.
    out.writeInt32(static_cast<std::int32_t>(skills.size()));
    for (const ContainerSkill& skill : skills) {
        out.writeString(skill.name);
        out.writeString(skill.name + "-anim");
        for (int i = 0; i < 3; ++i) {
            out.writeInt32(0);
        }
        out.writeInt32(skill.doubleFrames);
        out.writeInt32(0);
        out.writeInt32(1);  // one motion
        out.writeString("pelvis");
        // The motion takes the plain frame count: doubleFrames 30 gives 15, and an odd 7 gives 3.
        out.writeInt32(skill.doubleFrames / 2);
        out.writeInt32(0);
        out.writeInt32(1);  // translation
        out.writeInt32(1);  // rotation
        out.writeInt32(0);
        out.writeInt32(0);
        out.writeInt32(0);  // no properties
        out.writeInt32(0);  // no time properties
    }
    return out.take();
}

std::string textSkillText(std::string_view skillName, int doubleFrames) {
    std::string text = "// skill description\nversion 300\n\n0\n1\n0\n";
    text += std::string(skillName) + "\n";
    text += std::string(skillName) + "-anim\n0\n0\n  \n0\n";
    text +=
        std::to_string(doubleFrames) + "\n0\n1\npelvis\n" + std::to_string(doubleFrames / 2) + "\n";
    return text;
}

GameDataTree::GameDataTree() {
    fs::create_directories(gameData());
}

fs::path GameDataTree::addFile(std::string_view relative, std::string_view content) {
    const fs::path path = gameData() / relative;
    writeBytes(path, content.data(), content.size());
    return path;
}

fs::path GameDataTree::addBytes(std::string_view relative,
                                const std::vector<unsigned char>& bytes) {
    const fs::path path = gameData() / relative;
    writeBytes(path, bytes.data(), bytes.size());
    return path;
}

void GameDataTree::addFolder(std::string_view relative) {
    fs::create_directories(gameData() / relative);
}

void GameDataTree::addLink(std::string_view relative, const fs::path& target) {
    const fs::path link = gameData() / relative;
    fs::create_directories(link.parent_path());
    // The target comes first and the link second. The folder form matters on systems that tell
    // links to folders from links to files.
    fs::create_directory_symlink(target, link);
}

fs::path GameDataTree::addKeyframeFile(std::string_view fileName, std::string_view firstLine) {
    // The leading blank line puts firstLine on the second line of the file, so a reader has to
    // skip blanks to find it.
    return addFile("Animation/" + std::string(fileName),
                   "\n" + std::string(firstLine) + "\ns start\ne end\n");
}

fs::path GameDataTree::addTextSkill(std::string_view fileName, std::string_view skillName,
                                    int doubleFrames) {
    return addFile("Animation/" + std::string(fileName), textSkillText(skillName, doubleFrames));
}

fs::path GameDataTree::addContainer(std::string_view fileName,
                                    const std::vector<ContainerSkill>& skills) {
    return addBytes("Animation/" + std::string(fileName), containerBytes(skills));
}

void GameDataTree::addManyFiles(std::string_view top, int count, int perFolder) {
    // Each pattern takes exactly one integer, the only argument passed to snprintf below. The
    // modulus there must equal the number of patterns.
    static constexpr std::array<const char*, 8> kPatterns = {
        "xskin-c000ma_%05d-HEAD-HEAD.skn",
        "xskin-b000fafit_%05d-PELVIS-BODY.bmf",
        "xskin-hu%05dhand-hand01.skn",
        "C000MAlgt_%05d.bmp",
        "B000FAFitmed_%05d.bmp",
        "HUAL%05dlgt.bmp",
        "prop%05d.skn",
        "readme%05d.txt",
    };
    // Rounds up: 10 files at 4 per folder need (10 + 3) / 4 = 3 folders, holding files 0 to 3, 4
    // to 7 and 8 to 9. A perFolder of 0 avoids the division and leaves one empty folder.
    const int folderCount = perFolder > 0 ? (count + perFolder - 1) / perFolder : 1;
    for (int f = 0; f < folderCount; ++f) {
        char folderName[32];
        std::snprintf(folderName, sizeof folderName, "/part%04d/", f);
        // The slash that starts folderName is joined as text after top. A path piece starting with
        // a slash would replace gameData(), so top must be a non-empty relative name.
        const fs::path folder = gameData() / (std::string(top) + folderName);
        fs::create_directories(folder);
        for (int i = f * perFolder; i < count && i < (f + 1) * perFolder; ++i) {
            char name[64];
            // The index runs on across folders, so names stay unique in the whole tree: file 9
            // takes pattern 1 and the number 00009.
            std::snprintf(name, sizeof name, kPatterns[static_cast<std::size_t>(i) % 8], i);
            std::ofstream out(folder / name);
            if (!out) {
                throw std::runtime_error("cannot write fixture file");
            }
        }
    }
}

}  // namespace kinemor::testing
