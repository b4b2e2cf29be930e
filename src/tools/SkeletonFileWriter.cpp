/*
 * Turns bones into the text lines of a skeleton file, joins lines into one text and puts a text on
 * disk. The steps do not depend on each other: skeletonFileLines and joinLines only build strings
 * in memory, and writeTextFile alone touches the disk and can report failure. Bones are written in
 * list order, and a parent is written by name, not by index.
 */
#include "tools/SkeletonFileWriter.h"

#include <cstdio>
#include <initializer_list>

#include "core/SafeFile.h"

namespace kinemor {

namespace {

// Six decimals, as the game's files carry them.
std::string fixed(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6f", value);
    return buffer;
}

// The values {1, 0, -2.5} give "| 1.000000 0.000000 -2.500000 |".
std::string barLine(std::initializer_list<double> values) {
    std::string line = "|";
    for (double value : values) {
        line += ' ';
        line += fixed(value);
    }
    return line + " |";
}

}  // namespace

std::vector<std::string> skeletonFileLines(const std::vector<NamedBone>& bones, int bodyType) {
    std::vector<std::string> lines;
    lines.push_back("// Kinemor demo skeleton");
    lines.push_back("version 300");
    lines.push_back(bodyType == kChild ? "child-skeleton" : "adult-skeleton");
    lines.push_back("1");
    lines.push_back(std::to_string(bones.size()));
    // Zero-based index of the bone that carries the three extra lines. An adult list with a single
    // bone never reaches index 1 and gets none.
    const std::size_t extraAfter = bodyType == kChild ? 0 : 1;
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const Bone& bone = bones[i].bone;
        lines.push_back(bones[i].name);
        // A parent counts only when it stands earlier in the list. An index of -1, the bone's own
        // index or a later one gives "none", and the test also keeps the lookup inside the list.
        const bool hasParent = bone.parent >= 0 && static_cast<std::size_t>(bone.parent) < i;
        lines.push_back(hasParent ? bones[static_cast<std::size_t>(bone.parent)].name : "none");
        lines.push_back(std::to_string(bone.hasProps));
        if (i == extraAfter) {
            lines.push_back("0");
            lines.push_back("0");
            lines.push_back("0");
        }
        lines.push_back(barLine({bone.translation[0], bone.translation[1], bone.translation[2]}));
        lines.push_back(
            barLine({bone.rotation.x, bone.rotation.y, bone.rotation.z, bone.rotation.w}));
        lines.push_back(std::to_string(bone.canTranslate));
        lines.push_back(std::to_string(bone.canRotate));
        lines.push_back(std::to_string(bone.canBlend));
        lines.push_back(std::to_string(bone.canWiggle));
        lines.push_back(fixed(bone.wigglePower));
    }
    return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

bool writeTextFile(const std::filesystem::path& path, std::string_view text) {
    SafeFile out;
    if (!out.open(path, "wb"))
        return false;
    // An empty text skips fwrite, since its view may hold a null pointer, and is still committed
    // as an empty file. A short write is discarded.
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), out.file()) != text.size()) {
        out.discard();
        return false;
    }
    return out.commit();
}

}  // namespace kinemor
