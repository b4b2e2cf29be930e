#include "mesh/SknReader.h"

#include <cstdint>
#include <string>
#include <vector>

#include "core/ByteSource.h"
#include "core/GamePath.h"
#include "core/LineTokenizer.h"
#include "core/Numbers.h"
#include "gamefile/GameFileReader.h"
#include "mesh/Mesh.h"
#include "skeleton/Skeleton.h"

namespace kinemor {

namespace {

constexpr Message kFailedToOpen = "Failed to open file";
constexpr Message kUnexpectedEof = "Unexpected EOF";
constexpr Message kInvalidData = "Invalid data";
constexpr Message kUnknownPart = "Unknown part name";
constexpr Message kOutOfMemory = "Out of memory";
constexpr Message kUnexpectedName = "Unexpected name";

// The file's bytes, delivered one at a time, knowing how many are left: a count read from the
// file is believed only when the rest of the file can hold that many lines.
class CountingSource final : public ByteSource {
  public:
    explicit CountingSource(std::span<const unsigned char> bytes) : bytes_(bytes) {}
    int get() override { return pos_ < bytes_.size() ? bytes_[pos_++] : -1; }
    std::size_t remaining() const { return bytes_.size() - pos_; }

  private:
    std::span<const unsigned char> bytes_;
    std::size_t pos_ = 0;
};

class SknParser {
  public:
    SknParser(Mesh& mesh, std::span<const unsigned char> bytes) : mesh_(mesh), source_(bytes) {}

    Message run();

  private:
    // The next line with at least one token; it must have `tokens` of them.
    Message line(int tokens) {
        const int count = tokenizer_.nextLine(source_);
        if (count < 0)
            return kUnexpectedEof;
        if (count != tokens)
            return kInvalidData;
        return std::nullopt;
    }
    Message nameLine(std::string& name) {
        const int count = tokenizer_.nextLine(source_);
        if (count < 0)
            return kUnexpectedEof;
        if (count > 1)
            tokenizer_.joinAll();
        name = tokenizer_.token(0);
        return std::nullopt;
    }
    Message countLine(std::int32_t& value) {
        if (Message m = line(1))
            return m;
        value = parseInt(tokenizer_.token(0));
        return std::nullopt;
    }
    // Lines of `tokens` tokens take at least two bytes per token (a character and a space or the
    // line end), the last line perhaps without its end.
    bool fileCanHold(std::int32_t lines, int tokens) const {
        if (lines < 0)
            return false;
        const std::size_t perLine = 2 * static_cast<std::size_t>(tokens);
        return static_cast<std::size_t>(lines) <= (source_.remaining() + 1) / perLine;
    }
    // The rest of the file cannot hold the lines a count announces: they run out, or one of them
    // has the wrong number of tokens first. Reading on without storing tells which, and
    // allocates nothing.
    Message runOut(int tokens) {
        for (;;) {
            if (Message m = line(tokens))
                return m;
        }
    }
    int intToken(int i) const { return parseInt(tokenizer_.token(i)); }
    float floatToken(int i) const { return parseFloat(tokenizer_.token(i)); }

    Mesh& mesh_;
    CountingSource source_;
    LineTokenizer tokenizer_;
};

Message SknParser::run() {
    Mesh& mesh = mesh_;
    const Skeleton& skeleton = *mesh.skeleton;
    if (Message m = nameLine(mesh.skinName))
        return m;
    if (Message m = nameLine(mesh.textureName))
        return m;

    std::int32_t boneCount = 0;
    if (Message m = countLine(boneCount))
        return m;
    if (boneCount < 0 || boneCount > kMaxBindings)
        return kInvalidData;
    mesh.bindingCount = boneCount;
    for (std::int32_t i = 0; i < boneCount; ++i) {
        if (Message m = line(1))
            return m;
        const int bone = skeleton.findBone(tokenizer_.token(0));
        if (bone < 0)
            return kUnknownPart;
        mesh.bindings[static_cast<std::size_t>(i)].skeletonBone = bone;
    }

    std::int32_t faceCount = 0;
    if (Message m = countLine(faceCount))
        return m;
    if (faceCount < 0)
        return kInvalidData;
    if (!fileCanHold(faceCount, 3))
        return runOut(3);
    if (!mesh.reserveFaces(faceCount))
        return kOutOfMemory;
    for (std::int32_t f = 0; f < faceCount; ++f) {
        if (Message m = line(3))
            return m;
        Face& face = mesh.faces[static_cast<std::size_t>(f)];
        for (int c = 0; c < 3; ++c) {
            const int index = intToken(c);
            // Checked against the real vertex count once that is known.
            if (index < 0 || index > kMaxRealVertices)
                return kInvalidData;
            face.index[static_cast<std::size_t>(c)] = static_cast<std::uint16_t>(index);
        }
    }

    std::int32_t recordCount = 0;
    if (Message m = countLine(recordCount))
        return m;
    if (recordCount != 0 && recordCount != boneCount)
        return kUnexpectedName;
    for (std::int32_t i = 0; i < recordCount; ++i) {
        if (Message m = line(5))
            return m;
        BoneBinding& b = mesh.bindings[static_cast<std::size_t>(i)];
        b.fileBone = intToken(0);
        b.firstVertex = intToken(1);
        b.vertexCount = intToken(2);
        b.firstBlend = intToken(3);
        b.blendCount = intToken(4);
        if (recordCount > 1 && b.fileBone != i)
            return kUnexpectedName;
    }

    std::int32_t realCount = 0;
    if (Message m = countLine(realCount))
        return m;
    if (realCount < 0 || realCount > kMaxRealVertices)
        return kInvalidData;
    if (!fileCanHold(realCount, 2))
        return runOut(2);
    if (!mesh.reserveRealVertices(realCount))
        return kOutOfMemory;
    if (recordCount <= 1)
        mesh.useDefaultBindings();
    for (std::int32_t i = 0; i < realCount; ++i) {
        if (Message m = line(2))
            return m;
        RenderVertex& v = mesh.renderVertices[static_cast<std::size_t>(i)];
        v.tu = floatToken(0);
        v.tv = floatToken(1);
    }

    std::int32_t blendCount = 0;
    if (Message m = countLine(blendCount))
        return m;
    if (blendCount < 0)
        return kInvalidData;
    if (!fileCanHold(blendCount, 2))
        return runOut(2);
    if (!mesh.reserveBlends(blendCount))
        return kOutOfMemory;
    for (std::int32_t k = 0; k < blendCount; ++k) {
        if (Message m = line(2))
            return m;
        BlendEntry& entry = mesh.blends[static_cast<std::size_t>(k)];
        entry.vertex = intToken(0);
        entry.weight = static_cast<float>(intToken(1)) / 32768.0f;
    }

    std::int32_t vertexCount = 0;
    if (Message m = countLine(vertexCount))
        return m;
    if (static_cast<std::int64_t>(vertexCount) !=
        static_cast<std::int64_t>(realCount) + blendCount) {
        return kUnexpectedName;
    }
    for (std::int32_t i = 0; i < vertexCount; ++i) {
        if (Message m = line(6))
            return m;
        const auto at = static_cast<std::size_t>(i);
        mesh.positions[at] = {floatToken(0), floatToken(1), floatToken(2)};
        mesh.normals[at] = {floatToken(3), floatToken(4), floatToken(5)};
        if (i < realCount)
            mesh.vertexBinding[at] = -1;
    }

    // A face or blend entry naming a vertex that does not exist, or bone runs that do not add up
    // to the vertices, would make drawing and skinning leave the arrays.
    if (!mesh.indicesInRange())
        return kInvalidData;
    if (!mesh.runsCoverVertices())
        return kUnexpectedName;
    mesh.invalidateBindingMap();
    return std::nullopt;
}

}  // namespace

Message readSkn(Mesh& mesh, const std::filesystem::path& path) {
    GameFileReader file;
    if (!file.open(resolveGamePath(path)))
        return kFailedToOpen;
    SknParser parser(mesh, file.bytes());
    return parser.run();
}

}  // namespace kinemor
