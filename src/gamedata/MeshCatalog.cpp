/*
 * Builds a list of the meshes and textures under GameData and answers which names belong to a
 * group, kind and category. scan() walks the folders, gives each file a class code from its folder
 * or, failing that, its name, then fills one flat list in which every combination owns a
 * contiguous range. Queries look up that range and walk it by index. The ranges, names and folder
 * indexes refer to one another by position, so they are replaced together. nthName() scans on
 * demand while the list is empty; the const queries never do.
 */
#include "gamedata/MeshCatalog.h"

#include <dirent.h>
#include <sys/stat.h>

#include <system_error>
#include <unordered_set>

#include "core/GamePath.h"
#include "gamedata/AnimationCatalog.h"

namespace kinemor {

namespace fs = std::filesystem;

namespace {

// Changes ASCII letters only and ignores the locale, so bytes of a multi-byte character pass
// through unchanged and are compared exactly.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// The letter at pos in lower case, or 0 when pos is past the end: a missing letter matches no
// rule.
char letterAt(std::string_view name, std::size_t pos) {
    return pos < name.size() ? lower(name[pos]) : '\0';
}

// True when the characters at pos equal word (lower case) without regard to case; false when the
// name ends before.
bool wordAt(std::string_view name, std::size_t pos, std::string_view word) {
    // The first test must come first: with pos past the end, the unsigned subtraction would wrap
    // to a huge length and substr would throw.
    if (pos > name.size() || name.size() - pos < word.size()) {
        return false;
    }
    return equalNoCase(name.substr(pos, word.size()), word);
}

bool startsWithNoCase(std::string_view name, std::string_view head) {
    return name.size() >= head.size() && equalNoCase(name.substr(0, head.size()), head);
}

// Sex and age add up to the group: male 0 or female 1, plus adult 0 or child 2. So "ma" is 0, "fa"
// 1, "mc" 2 and "fc" 3. The -1 for another letter must be tested before adding.
int sexOf(char c) {
    return c == 'm' ? 0 : c == 'f' ? 1 : -1;
}

int ageOf(char c) {
    return c == 'a' ? 0 : c == 'c' ? 2 : -1;
}

// Group from a sex letter and an age letter, or -1.
int sexAndAge(std::string_view name, std::size_t sexPos, std::size_t agePos) {
    const int sex = sexOf(letterAt(name, sexPos));
    const int age = ageOf(letterAt(name, agePos));
    return (sex < 0 || age < 0) ? -1 : sex + age;
}

bool isToneWord(std::string_view name, std::size_t pos) {
    return wordAt(name, pos, "lgt") || wordAt(name, pos, "med") || wordAt(name, pos, "drk");
}

// Group of a mesh judged by its base name, or -1 when the name does not fit the category. For
// "xskin-b001fafit_01-pelvis-body" in category 1, position 10 is 'f' and 11 is 'a', which gives
// group 1. Names too short to have those letters end as -1 through letterAt().
int meshGroup(std::string_view name, int category) {
    switch (category) {
        case 0:
            if (name.size() >= 10 && endsWithNoCase(name, "head-head")) {
                return sexAndAge(name, 10, 11);
            }
            return -1;
        case 1:
            if (name.size() >= 15 &&
                (endsWithNoCase(name, "pelvis-body") || endsWithNoCase(name, "pelvis-bodychd"))) {
                return sexAndAge(name, 10, 11);
            }
            return -1;
        default:
            // Two characters may follow "hand-hand", whatever they are. The size test keeps size()
            // - 11 from wrapping below zero.
            if (name.size() >= 12 && equalNoCase(name.substr(name.size() - 11, 9), "hand-hand")) {
                switch (letterAt(name, 7)) {
                    case 'm':
                        return 0;
                    case 'f':
                        return 1;
                    // A mesh for either sex gets group 6, which scan() also lists under the child
                    // groups 2 and 3.
                    case 'u':
                        return 6;
                    default:
                        return -1;
                }
            }
            return -1;
    }
}

// Texture counterpart of meshGroup(), with the letters at other positions. "c001malgt" has 'c' at
// 0, "ma" at 4 and a tone at 6, so it is a head of group 0. A body has its tone at 9, after a
// three-letter build: "b001fafitmed" is group 1.
int textureGroup(std::string_view name, int category) {
    switch (category) {
        case 0:
            if (letterAt(name, 0) == 'c' && isToneWord(name, 6)) {
                return sexAndAge(name, 4, 5);
            }
            return -1;
        case 1:
            if (letterAt(name, 0) == 'b' && isToneWord(name, 9)) {
                return sexAndAge(name, 4, 5);
            }
            return -1;
        default:
            if (letterAt(name, 0) != 'h') {
                return -1;
            }
            switch (letterAt(name, 1)) {
                case 'm':
                    return 0;
                case 'f':
                    return 1;
                case 'u':
                    // Hands for either sex are split by age: "hua" gives 5, shared by the adult
                    // groups, and "huc" gives 6, shared by the child groups.
                    return letterAt(name, 2) == 'a' ? 5 : letterAt(name, 2) == 'c' ? 6 : -1;
                default:
                    return -1;
            }
    }
}

// (group, category) decided by the folder, or group -1 when the folder decides nothing. Mesh and
// texture folders are interchangeable.
std::pair<int, int> folderRule(std::string_view folder) {
    constexpr std::size_t kLength = 18;  // "GameData/ObjM/Head"
    if (folder.size() < kLength) {
        return {-1, 0};
    }
    // Only the last 18 characters count, so the rule holds for the part folder itself and not for
    // folders below it. In "GameData/ObjM/Head" the separators are at 8 and 13, the kind at 9, the
    // group letter at 12 and the part at 14.
    const std::string_view tail = folder.substr(folder.size() - kLength);
    auto isSeparator = [](char c) { return c == '/' || c == '\\'; };
    if (!equalNoCase(tail.substr(0, 8), "gamedata") || !isSeparator(tail[8]) ||
        !isSeparator(tail[13])) {
        return {-1, 0};
    }
    const std::string_view kind = tail.substr(9, 3);
    if (!equalNoCase(kind, "obj") && !equalNoCase(kind, "tex")) {
        return {-1, 0};
    }
    // The position of the letter is the group: m 0, f 1, b 2, g 3. "GameData/TexG/Body" therefore
    // gives (3, 1).
    static constexpr std::string_view kLetters = "mfbg";
    const std::size_t group = kLetters.find(lower(tail[12]));
    if (group == std::string_view::npos) {
        return {-1, 0};
    }
    static constexpr std::array<std::string_view, 3> kParts = {"head", "body", "hand"};
    for (int category = 0; category < 3; ++category) {
        if (equalNoCase(tail.substr(14), kParts[static_cast<std::size_t>(category)])) {
            return {static_cast<int>(group), category};
        }
    }
    return {-1, 0};
}

// 0 mesh, 1 texture, -1 neither.
int kindOf(std::string_view extension) {
    if (equalNoCase(extension, "skn") || equalNoCase(extension, "bmf")) {
        return 0;
    }
    if (equalNoCase(extension, "bmp")) {
        return 1;
    }
    return -1;
}

// The folder outranks the name. Otherwise the categories are tried as head, body, hand and the
// first that yields a group wins; a name that fits none is a prop.
int classifyName(std::pair<int, int> byFolder, std::string_view baseName, int kind) {
    const bool isMesh = kind == 0;
    if (byFolder.first >= 0) {
        return MeshCatalog::classCode(byFolder.first, isMesh, byFolder.second);
    }
    for (int category = 0; category < 3; ++category) {
        const int group = isMesh ? meshGroup(baseName, category) : textureGroup(baseName, category);
        if (group >= 0) {
            return MeshCatalog::classCode(group, isMesh, category);
        }
    }
    return isMesh ? MeshCatalog::kPropMesh : MeshCatalog::kPropTexture;
}

// A folder's identity on its device: two paths reach the same folder exactly when they name the
// same device and node, which one stat per folder tells without resolving every link of the path.
struct FolderId {
    std::uint64_t device;
    std::uint64_t node;
    bool operator==(const FolderId&) const = default;
};

// The multiplication spreads neighbouring node numbers over the hash. A collision costs only time,
// since the set still compares both fields.
struct FolderIdHash {
    std::size_t operator()(const FolderId& id) const {
        return std::hash<std::uint64_t>()(id.node * 0x9E3779B97F4A7C15ull ^ id.device);
    }
};

// Follows links, so a link and the folder it leads to get the same identity. On failure id is left
// as it was.
bool folderId(const std::string& path, FolderId& id) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return false;
    id = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    return true;
}

// One file met by the walk, kept until its place in the catalog is known. The base name is copied
// because the directory entry it comes from does not outlast the next read.
struct FoundFile {
    std::int32_t folder;  // index into the walk's folder list
    std::int32_t code;
    bool isBmf;
    std::string baseName;
};

// Splits a file name into base name (up to the first '.') and extension (after it).
void splitName(std::string_view name, std::string_view& base, std::string_view& extension) {
    // The first dot decides: "a.b.skn" gives the extension "b.skn", which kindOf() does not
    // accept. Without a dot the whole name is the base and the extension is empty.
    const std::size_t dot = name.find('.');
    base = name.substr(0, dot);
    extension = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
}

}  // namespace

// Applies the same rules as scan() to a single file without touching the disk; -1 means the
// extension is neither a mesh's nor a texture's.
int MeshCatalog::classify(std::string_view folder, std::string_view baseName,
                          std::string_view extension) {
    const int kind = kindOf(extension);
    if (kind < 0) {
        return -1;
    }
    return classifyName(folderRule(folder), baseName, kind);
}

void MeshCatalog::scan() {
    // Filled only if it has not been scanned yet, because another scan would rebuild a list whose
    // indexes are stored elsewhere.
    if (animations_ != nullptr && animations_->notScanned()) {
        animations_->scan(dataFolder_);
    }

    // Breadth-first walk; the folder list grows while it is walked.
    std::vector<std::string> walkFolders;
    // The data may come from a system where folder names are case-insensitive.
    walkFolders.push_back(resolveGamePath(dataFolder_ / "GameData").native());
    std::unordered_set<FolderId, FolderIdHash> visited;
    std::vector<FoundFile> files;
    // Walked by index with the size read anew each round, since the body appends subfolders and
    // may move the vector's storage.
    for (std::size_t f = 0; f < walkFolders.size(); ++f) {
        // A folder reached again through a link is not walked twice, so link loops end.
        FolderId id{};
        if (!folderId(walkFolders[f], id) || !visited.insert(id).second) {
            continue;
        }
        // The folder is read with the system's own listing: building a path object for each of
        // tens of thousands of entries cost more than reading them. An entry's path is the
        // folder's and its name joined by '/', as the path of a listed entry is.
        DIR* const dir = ::opendir(walkFolders[f].c_str());
        if (dir == nullptr) {
            continue;
        }
        // A copy, not a reference: the push_back below can reallocate walkFolders while this
        // folder is still being read.
        const std::string folder = walkFolders[f];
        const auto byFolder = folderRule(folder);
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name(entry->d_name);
            // Besides hidden names this drops "." and ".."; following ".." would lead the walk out
            // of GameData.
            if (name.empty() || name.front() == '.') {
                continue;
            }
            // A link or an entry of unknown type is a folder when what it leads to is one.
            bool isFolder = entry->d_type == DT_DIR;
            // The listing already tells the type of ordinary entries, so the extra stat is spent
            // only on links and unknown types.
            if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
                struct stat info {};
                const std::string full = folder + '/' + std::string(name);
                isFolder = ::stat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
            }
            if (isFolder) {
                walkFolders.push_back(folder + '/' + std::string(name));
                continue;
            }
            std::string_view base;
            std::string_view extension;
            splitName(name, base, extension);
            const int kind = kindOf(extension);
            if (kind < 0) {
                continue;  // neither mesh nor texture: never listed
            }
            files.push_back({static_cast<std::int32_t>(f), classifyName(byFolder, base, kind),
                             kind == 0 && equalNoCase(extension, "bmf"), std::string(base)});
        }
        ::closedir(dir);
    }

    catalogNames_.clear();
    folders_.clear();
    folderOf_.clear();
    // Maps a walk folder to its index in folders_, or -1 until one of its files is listed. Folders
    // without listed files thus never enter folders_.
    std::vector<std::int32_t> catalogFolder(walkFolders.size(), -1);

    for (int group = 0; group < kGroups; ++group) {
        // Groups 0 and 1 also list the files of group 5, and groups 2 and 3 those of group 6. One
        // file can therefore appear in several ranges, each time with its own index.
        const int shared = group < 2 ? 5 : group < 4 ? 6 : -1;
        for (int kind = 0; kind < 2; ++kind) {
            for (int category = 0; category < kCategories; ++category) {
                Range& range =
                    ranges_[static_cast<std::size_t>(group)][static_cast<std::size_t>(kind)]
                           [static_cast<std::size_t>(category)];
                // Ranges include both ends, so an empty one has last = first - 1: with 12 names
                // listed so far it is 12 to 11, and loops over it do not run.
                range.first = static_cast<std::int32_t>(catalogNames_.size());
                if (group == 4 && category > 0) {
                    range.last = range.first - 1;
                    continue;
                }
                const int code = classCode(group, kind == 0, category);
                const int sharedCode = shared < 0 ? -1 : classCode(shared, kind == 0, category);
                // Names are appended in the order the walk found them, and that order decides what
                // nthName() counts.
                for (const FoundFile& file : files) {
                    if (file.code != code && file.code != sharedCode) {
                        continue;
                    }
                    std::int32_t& folderIndex =
                        catalogFolder[static_cast<std::size_t>(file.folder)];
                    if (folderIndex < 0) {
                        folderIndex = static_cast<std::int32_t>(folders_.size());
                        folders_.push_back(walkFolders[static_cast<std::size_t>(file.folder)]);
                    }
                    catalogNames_.push_back(file.baseName);
                    // The complement marks a ".bmf" file without a second list. Unlike a minus
                    // sign it also works for folder 0: 0 becomes -1 and 3 becomes -4. pathOf()
                    // reverses it.
                    folderOf_.push_back(file.isBmf ? ~folderIndex : folderIndex);
                }
                range.last = static_cast<std::int32_t>(catalogNames_.size()) - 1;
            }
        }
    }
}

// Leaves the list empty, which makes the next nthName() scan again. Views handed out earlier by
// nameAt() or nthName() are no longer valid.
void MeshCatalog::clear() {
    catalogNames_.clear();
    folders_.clear();
    folderOf_.clear();
    ranges_ = {};
}

// Null for a type or category outside the table, so callers must test it. Index 0 for meshes and 1
// for textures matches the kind order in scan().
const MeshCatalog::Range* MeshCatalog::findRange(int type, bool isMesh, int category) const {
    if (type < 0 || type >= kGroups || category < 0 || category >= kCategories) {
        return nullptr;
    }
    return &ranges_[static_cast<std::size_t>(type)][isMesh ? 0 : 1]
                   [static_cast<std::size_t>(category)];
}

// An unknown type or category gives 0 to -1, which a loop from first to last treats as empty.
std::pair<int, int> MeshCatalog::range(int type, bool isMesh, int category) const {
    const Range* r = findRange(type, isMesh, category);
    return r == nullptr ? std::pair<int, int>{0, -1} : std::pair<int, int>{r->first, r->last};
}

std::optional<std::string_view> MeshCatalog::nameAt(int i) const {
    if (i < 0 || i >= nameCount()) {
        return std::nullopt;
    }
    return catalogNames_[static_cast<std::size_t>(i)];
}

// Each filter rejects a name only when it carries a word that contradicts the choice; a name
// without such a word passes. With bodyShape 1, "xskin-b001fafit_01-pelvis-body" passes and the
// same name with "fat" does not.
bool MeshCatalog::passesFilters(std::string_view name, bool isMesh, int type, int category,
                                std::optional<std::string_view> matchKey) const {
    if (!filter_.filterOn) {
        return true;
    }
    // Build: a body mesh of an adult names "skn", "fit" or "fat" at position 12.
    if (isMesh && category == 1 && (type == 0 || type == 1)) {
        static constexpr std::array<std::string_view, 3> kBuilds = {"skn", "fit", "fat"};
        for (int shape = 0; shape < 3; ++shape) {
            if (wordAt(name, 12, kBuilds[static_cast<std::size_t>(shape)]) &&
                shape != filter_.bodyShape) {
                return false;
            }
        }
    }
    if (isMesh) {
        return true;
    }
    // Skin tone of a texture.
    const std::size_t tonePos = category == 0              ? 6
                                : category == 1            ? 9
                                : letterAt(name, 1) == 'u' ? 5
                                                           : 4;
    static constexpr std::array<std::string_view, 3> kTones = {"lgt", "med", "drk"};
    for (int tone = 0; tone < 3; ++tone) {
        if (wordAt(name, tonePos, kTones[static_cast<std::size_t>(tone)]) &&
            tone != filter_.skinTone) {
            return false;
        }
    }
    // Match: a head or body texture carrying a catalog code must carry the chosen mesh's code.
    if ((category == 0 || category == 1) && matchKey.has_value()) {
        const char letter = category == 0 ? 'c' : 'b';
        // A code is the category letter and three digits, such as "c012". The key must begin with
        // the code itself; if it or the name does not, the check is skipped and the texture
        // passes.
        auto looksLikeCode = [letter](std::string_view text) {
            if (text.size() < 4 || lower(text[0]) != letter) {
                return false;
            }
            for (std::size_t i = 1; i < 4; ++i) {
                if (text[i] < '0' || text[i] > '9') {
                    return false;
                }
            }
            return true;
        };
        if (looksLikeCode(name) && looksLikeCode(*matchKey) &&
            !equalNoCase(name.substr(0, 4), matchKey->substr(0, 4))) {
            return false;
        }
    }
    return true;
}

std::optional<std::string_view> MeshCatalog::nthName(int n, int type, bool isMesh, int category,
                                                     std::optional<std::string_view> matchKey) {
    if (catalogNames_.empty()) {
        scan();
    }
    const Range* r = findRange(type, isMesh, category);
    if (r == nullptr || n < 0) {
        return std::nullopt;
    }
    for (std::int32_t i = r->first; i <= r->last; ++i) {
        const std::string_view name = catalogNames_[static_cast<std::size_t>(i)];
        // n counts down only on names that pass, because && skips the decrement for the others.
        // With n = 1 the first passing name lowers it to 0 and the second is returned.
        if (passesFilters(name, isMesh, type, category, matchKey) && n-- == 0) {
            return name;
        }
    }
    return std::nullopt;
}

std::optional<std::string> MeshCatalog::pathOf(std::optional<std::string_view> name, int type,
                                               bool isMesh, int category) const {
    const Range* r = findRange(type, isMesh, category);
    if (!name.has_value() || r == nullptr) {
        return std::nullopt;
    }
    // The first match wins when several files in the range share a base name, for example in two
    // folders.
    for (std::int32_t i = r->first; i <= r->last; ++i) {
        const std::string& stored = catalogNames_[static_cast<std::size_t>(i)];
        if (!equalNoCase(stored, *name)) {
            continue;
        }
        // The stored spelling is the file's own, which matters on case-sensitive systems.
        const std::int32_t f = folderOf_[static_cast<std::size_t>(i)];
        const std::string& folder = folders_[static_cast<std::size_t>(f < 0 ? ~f : f)];
        const char* extension = f < 0 ? ".bmf" : isMesh ? ".skn" : ".bmp";
        return folder + '/' + stored + extension;
    }
    return std::nullopt;
}

// Tells whether a hand name suits a side, 0 for left and 1 for right. No name, a name not
// recognised as a hand's, and one with neither letter suit both.
bool MeshCatalog::handSideMatches(std::optional<std::string_view> name, int side, bool isMesh) {
    if (!name.has_value()) {
        return true;
    }
    if (isMesh ? (name->size() >= 8 && !startsWithNoCase(*name, "xskin-h"))
               : letterAt(*name, 0) != 'h') {
        return true;
    }
    // The first 'l' or 'r' decides, so the side letter has to precede the tone: "hmrolgt" is right
    // although "lgt" holds an 'l'. The prefix "xskin-h" contains neither letter, so the search can
    // start at the beginning.
    for (const char c : *name) {
        if (lower(c) == 'l') {
            return side == 0;
        }
        if (lower(c) == 'r') {
            return side == 1;
        }
    }
    return true;
}

}  // namespace kinemor
