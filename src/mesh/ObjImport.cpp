#include "mesh/ObjImport.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <vector>

#include "core/ByteSource.h"
#include "core/LineTokenizer.h"
#include "core/Matrix4x4.h"
#include "core/Numbers.h"
#include "mesh/Mesh.h"
#include "mesh/ObjCornerTable.h"
#include "mesh/ObjLineReader.h"
#include "mesh/SkinDeformer.h"
#include "skeleton/Skeleton.h"

namespace kinemor {

namespace {

constexpr Message kFailedToOpen = "Failed to open file";
constexpr Message kNoData = "No data in OBJ file";
constexpr Message kNoNormals = "OBJ must include normal data";
constexpr Message kDataError = "OBJ file data error";
constexpr Message kOutOfMemory = "Out of memory";

std::size_t fileNameStart(const std::string& text) {
    const std::size_t slash = text.find_last_of("/\\");
    return slash == std::string::npos ? 0 : slash + 1;
}

enum class Keyword { kVertex, kTexture, kNormal, kFace, kGroup, kOther };

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

Keyword keywordOf(const char* token) {
    const char a = lower(token[0]);
    if (a == 'v') {
        if (token[1] == '\0')
            return Keyword::kVertex;
        const char b = lower(token[1]);
        // token[1] is not the terminator at this point, so token[2] still lies within the string.
        if (token[2] == '\0' && b == 't')
            return Keyword::kTexture;
        if (token[2] == '\0' && b == 'n')
            return Keyword::kNormal;
        return Keyword::kOther;
    }
    if (token[1] == '\0' && a == 'f')
        return Keyword::kFace;
    if (token[1] == '\0' && a == 'g')
        return Keyword::kGroup;
    return Keyword::kOther;
}

// Lines of each kind met so far; negative corner numbers count back from these.
struct LineCounts {
    std::int32_t positions = 0;
    std::int32_t textures = 0;
    std::int32_t normals = 0;
};

// An OBJ number (1-based, or negative counting back from the lines met so far) as a 0-based
// index; false when it can name no line of the file. A positive number may name a line further
// on, so only `bound` (more than the file can hold) is checked here: the line counts are known
// when the text is done.
bool resolveIndex(int number, std::int32_t metSoFar, std::int64_t bound, std::int32_t& index) {
    std::int64_t i = 0;
    if (number < 0)
        i = static_cast<std::int64_t>(metSoFar) + number;
    else
        i = static_cast<std::int64_t>(number) - 1;
    if (i < 0 || i >= bound)
        return false;
    index = static_cast<std::int32_t>(i);
    return true;
}

// One face corner: the parts between '/' (empty parts do not count); position from the first,
// texture from the second when there are three, normal from the last.
struct CornerNumbers {
    int position = 0;
    int texture = 0;
    bool hasTexture = false;
    int normal = 0;
};

bool parseCorner(const char* token, CornerNumbers& out) {
    const char* parts[3] = {nullptr, nullptr, nullptr};
    const char* last = nullptr;
    int count = 0;
    bool inPart = false;
    // "3//7" has two parts, giving position 3, normal 7 and no texture; "3/5/7" has three. A token
    // with a single part serves as both position and normal, because last then points at the first
    // part.
    for (const char* c = token; *c != '\0'; ++c) {
        if (*c == '/') {
            inPart = false;
        } else if (!inPart) {
            inPart = true;
            if (count < 3)
                parts[count] = c;
            last = c;
            ++count;
        }
    }
    if (count == 0)
        return false;
    // A number stops at the '/' that ends its part.
    out.position = objInt(parts[0]);
    out.hasTexture = count == 3;
    out.texture = out.hasTexture ? objInt(parts[1]) : 0;
    out.normal = objInt(last);
    return true;
}

// What the text's lines hold, kept between imports of a thread like the text itself.
struct ObjScratch {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<std::array<float, 2>> textures;
    ObjCornerTable table;
};

// Reads the text once: every value line is converted and kept, every face corner goes into the
// corner table and every face into the mesh, numbered by corner; once the text is done the corner
// numbers are checked against the line counts, the corners get their vertex numbers and take
// their values. Faults are remembered where a line shows them and reported in the order the
// checks have always run in: a face line of fewer than three corners, then a file without data
// or normals, then a corner that names no line or the vertex limit, then a value line with the
// wrong number of values.
class ObjImporter {
  public:
    ObjImporter(Mesh& mesh, const Skeleton& skeleton, const std::vector<unsigned char>& text,
                ObjScratch& scratch, bool singleGroup)
        : mesh_(mesh),
          skeleton_(skeleton),
          text_(text),
          scratch_(scratch),
          table_(scratch.table),
          singleGroup_(singleGroup) {}

    Message run(std::FILE* companion, const std::filesystem::path& path);

  private:
    Message readText();
    Message checkText();
    void face(const ObjLineReader& line);
    Message makeVertices(const std::filesystem::path& path);
    Message readCompanion(std::FILE* companion);
    void planarTextureCoordinates();

    Mesh& mesh_;
    const Skeleton& skeleton_;
    const std::vector<unsigned char>& text_;
    ObjScratch& scratch_;
    ObjCornerTable& table_;
    bool singleGroup_;
    LineCounts met_;
    std::int64_t triangles_ = 0;
    std::int64_t cornerTokens_ = 0;
    // More lines than the text can hold: no corner number reaches this far.
    std::int64_t lineBound_ = 0;
    // Highest line of each kind that a corner names, -1 for none.
    std::int32_t lastPosition_ = -1;
    std::int32_t lastNormal_ = -1;
    std::int32_t lastTexture_ = -1;
    bool cornerFault_ = false;
    bool tooManyCorners_ = false;
    bool valueFault_ = false;
};

Message ObjImporter::run(std::FILE* companion, const std::filesystem::path& path) {
    if (const Message m = readText())
        return m;
    if (const Message m = checkText())
        return m;
    if (const Message m = makeVertices(path))
        return m;

    deform(mesh_, nullptr, nullptr, true);
    const std::int32_t bindingCount = std::clamp(mesh_.bindingCount, 0, kMaxBindings);
    for (std::int32_t i = 0; i < bindingCount; ++i) {
        identity(mesh_.bindings[static_cast<std::size_t>(i)].transform);
        identity(mesh_.bindings[static_cast<std::size_t>(i)].rotation);
    }
    if (companion) {
        if (const Message m = readCompanion(companion))
            return m;
    }
    if (met_.textures == 0)
        planarTextureCoordinates();

    // The companion's matrices take each vertex from the exported pose back into its bone.
    for (std::int32_t i = 0; i < mesh_.realVertexCount; ++i) {
        const auto v = static_cast<std::size_t>(i);
        const std::int32_t b = std::clamp(mesh_.vertexBinding[v], 0, bindingCount - 1);
        const BoneBinding& binding = mesh_.bindings[static_cast<std::size_t>(b)];
        mesh_.positions[v] = transformPoint(binding.transform, mesh_.positions[v]);
        mesh_.normals[v] = transformPoint(binding.rotation, mesh_.normals[v]);
    }
    return std::nullopt;
}

Message ObjImporter::readText() {
    // Each line takes at least one byte and its end.
    lineBound_ = static_cast<std::int64_t>(text_.size() / 2) + 1;
    table_.setup(singleGroup_);
    scratch_.positions.clear();
    scratch_.normals.clear();
    scratch_.textures.clear();
    mesh_.faces.clear();
    ObjLineReader line(std::span<const unsigned char>(text_.data(), text_.size()));
    try {
        while (line.next() >= 0) {
            switch (keywordOf(line.keyword())) {
                case Keyword::kVertex: {
                    Vector3 p;
                    if (line.split() != 4)
                        valueFault_ = true;
                    else
                        p = {objFloat(line.token(1)), objFloat(line.token(2)),
                             objFloat(line.token(3))};
                    scratch_.positions.push_back(p);
                    ++met_.positions;
                    break;
                }
                case Keyword::kTexture: {
                    std::array<float, 2> uv{};
                    if (line.split() < 3)
                        valueFault_ = true;
                    else
                        uv = {objFloat(line.token(1)), objFloat(line.token(2))};
                    scratch_.textures.push_back(uv);
                    ++met_.textures;
                    break;
                }
                case Keyword::kNormal: {
                    Vector3 n;
                    if (line.split() != 4)
                        valueFault_ = true;
                    else
                        n = {objFloat(line.token(1)), objFloat(line.token(2)),
                             objFloat(line.token(3))};
                    scratch_.normals.push_back(n);
                    ++met_.normals;
                    break;
                }
                case Keyword::kFace: {
                    const int count = line.split();
                    if (count < 4)
                        return kDataError;
                    triangles_ += count - 3;
                    cornerTokens_ += count - 1;
                    if (!cornerFault_ && !tooManyCorners_)
                        face(line);
                    break;
                }
                case Keyword::kGroup:
                    if (line.split() >= 2)
                        table_.currentGroup = skeleton_.findBone(line.token(1));
                    break;
                case Keyword::kOther:
                    break;
            }
        }
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    } catch (const std::length_error&) {
        return kOutOfMemory;
    }
    return std::nullopt;
}

// Adds the face line's corners to the table and its fan of triangles to the mesh, each corner
// by its number in the table (below 2^16 while the mesh can take them).
void ObjImporter::face(const ObjLineReader& line) {
    const int count = line.tokenCount();
    std::uint16_t first = 0;
    std::uint16_t previous = 0;
    for (int k = 1; k < count; ++k) {
        CornerNumbers numbers;
        std::int32_t p = 0;
        std::int32_t n = 0;
        std::int32_t t = -1;
        if (!parseCorner(line.token(k), numbers) ||
            !resolveIndex(numbers.position, met_.positions, lineBound_, p) ||
            !resolveIndex(numbers.normal, met_.normals, lineBound_, n) ||
            (numbers.hasTexture && !resolveIndex(numbers.texture, met_.textures, lineBound_, t))) {
            cornerFault_ = true;
            return;
        }
        lastPosition_ = std::max(lastPosition_, p);
        lastNormal_ = std::max(lastNormal_, n);
        lastTexture_ = std::max(lastTexture_, t);
        const std::int32_t c = table_.findOrAdd(p, n, t, met_.positions);
        if (c < 0) {
            cornerFault_ = true;
            return;
        }
        // The faces cannot index more corners: the file is refused once the text is done.
        if (table_.cornerCount() > kMaxRealVertices) {
            tooManyCorners_ = true;
            return;
        }
        const auto corner = static_cast<std::uint16_t>(c);
        if (k == 1) {
            first = corner;
        } else if (k == 2) {
            previous = corner;
        } else {
            mesh_.faces.push_back(Face{{first, previous, corner}});
            previous = corner;
        }
    }
}

Message ObjImporter::checkText() {
    if (met_.positions == 0 || triangles_ == 0)
        return kNoData;
    if (met_.normals == 0)
        return kNoNormals;
    if (triangles_ > INT32_MAX || cornerTokens_ > INT32_MAX)
        return kDataError;
    if (cornerFault_ || lastPosition_ >= met_.positions || lastNormal_ >= met_.normals ||
        lastTexture_ >= met_.textures) {
        return kDataError;
    }
    // Faces index vertices with 16 bits.
    if (tooManyCorners_)
        return kDataError;
    return std::nullopt;
}

Message ObjImporter::makeVertices(const std::filesystem::path& path) {
    const std::int32_t vertices = table_.assignOutputIndices();
    if (!mesh_.reserveFaces(static_cast<std::int32_t>(triangles_)) ||
        !mesh_.reserveRealVertices(vertices) || !mesh_.reserveBlends(0)) {
        return kOutOfMemory;
    }
    mesh_.bindingCount = table_.bonesUsed();
    table_.fillBindings(mesh_);
    mesh_.skinName = objMeshName(path);
    mesh_.textureName = mesh_.skinName;
    if (valueFault_)
        return kDataError;
    // Corners without a texture line keep zero coordinates rather than an earlier mesh's.
    std::fill(mesh_.renderVertices.begin(), mesh_.renderVertices.end(), RenderVertex{});
    std::fill(mesh_.vertexBinding.begin(), mesh_.vertexBinding.end(), -1);
    for (const ObjCornerTable::Corner& corner : table_.corners()) {
        const auto v = static_cast<std::size_t>(corner.output);
        mesh_.positions[v] = scratch_.positions[static_cast<std::size_t>(corner.position)];
        mesh_.normals[v] = scratch_.normals[static_cast<std::size_t>(corner.normal)];
        if (corner.texture >= 0) {
            const auto& uv = scratch_.textures[static_cast<std::size_t>(corner.texture)];
            mesh_.renderVertices[v].tu = uv[0];
            mesh_.renderVertices[v].tv = uv[1];
        }
    }
    for (Face& face : mesh_.faces) {
        for (std::uint16_t& i : face.index)
            i = static_cast<std::uint16_t>(table_.corner(i).output);
    }
    return std::nullopt;
}

Message ObjImporter::readCompanion(std::FILE* companion) {
    FileByteSource source(companion);
    LineTokenizer tokens;
    const std::int32_t bindingCount = std::clamp(mesh_.bindingCount, 0, kMaxBindings);
    for (;;) {
        // A record is a line with just the bone's name, followed by the position matrix and then
        // the rotation matrix. The end of the file is accepted only between records.
        const int count = tokens.nextLine(source);
        if (count < 0)
            return std::nullopt;
        if (count != 1)
            return kDataError;
        const int bone = skeleton_.findBone(tokens.token(0));
        Matrix4x4 transform;
        Matrix4x4 rotation;
        if (!read(transform, tokens, source) || !read(rotation, tokens, source))
            return kDataError;
        for (std::int32_t i = 0; i < bindingCount; ++i) {
            BoneBinding& binding = mesh_.bindings[static_cast<std::size_t>(i)];
            // A bone has at most one binding, so the search stops at the first match. A record for
            // a bone that moves no vertices is read and dropped, and when a bone appears twice the
            // later record wins.
            if (binding.skeletonBone == bone) {
                binding.transform = transform;
                binding.rotation = rotation;
                break;
            }
        }
    }
}

void ObjImporter::planarTextureCoordinates() {
    float minX = 1000.0f;
    float minY = 1000.0f;
    float maxX = -1000.0f;
    float maxY = -1000.0f;
    for (std::int32_t i = 0; i < mesh_.realVertexCount; ++i) {
        const Vector3& p = mesh_.positions[static_cast<std::size_t>(i)];
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    float rangeX = maxX - minX;
    float rangeY = maxY - minY;
    // A mesh with no extent along an axis would divide by zero; with a range of 1 its coordinates
    // on that axis come out at about 0.
    if (rangeX < 0.000001f)
        rangeX = 1.0f;
    if (rangeY < 0.000001f)
        rangeY = 1.0f;
    for (std::int32_t i = 0; i < mesh_.realVertexCount; ++i) {
        const auto v = static_cast<std::size_t>(i);
        // With x running from -2 to 6, a vertex at x = 0 gets (0 + 2) / 8 = 0.25.
        mesh_.renderVertices[v].tu = (mesh_.positions[v].x - minX) / rangeX;
        mesh_.renderVertices[v].tv = (mesh_.positions[v].y - minY) / rangeY;
    }
}

// The whole file, read at once into one buffer that the import reads through. The buffer is sized
// from the file's length, so a large file is read in one piece instead of being copied each time
// the buffer grows; the length is only a hint (a folder opened as a stream reports one near 2^63,
// and a file can grow while it is read).
bool readWholeFile(const std::filesystem::path& path, std::vector<unsigned char>& bytes) {
    FilePtr file = openFile(path, "rb");
    if (!file)
        return false;
    std::FILE* f = file.get();
    constexpr long kLargestHint = 1L << 30;
    long length = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        length = std::ftell(f);
        if (std::fseek(f, 0, SEEK_SET) != 0)
            return false;
    }
    bytes.clear();
    bytes.resize(length >= 0 && length < kLargestHint ? static_cast<std::size_t>(length) + 1
                                                      : std::size_t{65536});
    std::size_t used = 0;
    for (;;) {
        const std::size_t wanted = bytes.size() - used;
        const std::size_t n = std::fread(bytes.data() + used, 1, wanted, f);
        used += n;
        if (n < wanted)
            break;
        bytes.resize(2 * bytes.size());
    }
    bytes.resize(used);
    return std::ferror(f) == 0;
}

}  // namespace

std::filesystem::path companionPath(const std::filesystem::path& objPath) {
    std::string text = objPath.string();
    const std::size_t dot = text.find_last_of('.');
    // A dot counts only inside the file name: "a.b/mesh" becomes "a.b/mesh.rev", not "a.rev". Only
    // the last extension is replaced, so "arm.v2.obj" gives "arm.v2.rev".
    if (dot != std::string::npos && dot >= fileNameStart(text))
        text.erase(dot);
    return std::filesystem::path(text + ".rev");
}

std::string objMeshName(const std::filesystem::path& objPath) {
    const std::string text = objPath.string();
    const std::string name = text.substr(fileNameStart(text));
    // Cuts at the first dot, unlike companionPath: "arm.v2.obj" gives "arm". A name without a dot
    // is kept whole, since find then returns npos.
    return name.substr(0, name.find('.'));
}

Message importObj(Mesh& mesh, const std::filesystem::path& path, const Skeleton& skeleton) {
    mesh.texture.reset();
    mesh.skeleton = &skeleton;
    mesh.loaded = false;

    // The file's buffer stays with the thread for its next import: when many files are
    // converted, giving it back and asking again cost page faults worth a third of an import.
    // Buffers of very large files are not kept.
    constexpr std::size_t kLargestKept = std::size_t{64} << 20;
    thread_local std::vector<unsigned char> text;
    thread_local ObjScratch scratch;
    Message message;
    if (!readWholeFile(path, text)) {
        message = kFailedToOpen;
    } else {
        const FilePtr companion = openFile(companionPath(path), "r");
        ObjImporter importer(mesh, skeleton, text, scratch, companion == nullptr);
        message = importer.run(companion.get(), path);
        mesh.loaded = !message;
    }
    if (text.capacity() > kLargestKept) {
        std::vector<unsigned char>().swap(text);
        scratch = ObjScratch{};
    }
    return message;
}

}  // namespace kinemor
