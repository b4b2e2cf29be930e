#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kinemor {

class AnimationCatalog;

// What the character controls choose: whether the lists are filtered, and by which build and
// skin tone.
struct CatalogFilter {
    bool filterOn = true;
    int bodyShape = 1;  // 0 "thin" (spelt "skn" in names), 1 "fit", 2 "fat"
    int skinTone = 0;   // 0 "light" ("lgt"), 1 "medium" ("med"), 2 "dark" ("drk")
};

// The meshes (".skn", ".bmf") and textures (".bmp") of the GameData tree, sorted by character
// type, kind and body part from their folder and file names.
//
// Groups: 0 adult male, 1 adult female, 2 boy, 3 girl, 4 files that fit no rule (the props),
// 5 shared by both adult types, 6 shared by both child types. Categories: 0 head, 1 body,
// 2 hands. Only groups 0..4 have ranges; a shared file is stored in the range of each type it
// serves. Group 4 has only a head range.
//
// Names are kept whole (no length limit), so every name found can be turned back into its path.
// Returned names stay valid until the next scan or clear().
class MeshCatalog {
  public:
    static constexpr int kGroups = 5;
    static constexpr int kCategories = 3;

    // Class code of a file: group * 8 + (4 for a texture) + category.
    static constexpr int classCode(int group, bool isMesh, int category) {
        return group * 8 + (isMesh ? 0 : 4) + category;
    }
    static constexpr int kPropMesh = 32;
    static constexpr int kPropTexture = 36;

    MeshCatalog() = default;
    // The animation catalog is scanned by the first scan of this one; it may be null.
    explicit MeshCatalog(AnimationCatalog* animations) : animations_(animations) {}

    // The folder that holds GameData.
    void setDataFolder(std::filesystem::path folder) { dataFolder_ = std::move(folder); }
    const std::filesystem::path& dataFolder() const { return dataFolder_; }
    void setAnimationCatalog(AnimationCatalog* animations) { animations_ = animations; }

    CatalogFilter& filter() { return filter_; }
    const CatalogFilter& filter() const { return filter_; }

    // Walks the GameData tree breadth first and rebuilds every range. Never throws: folders that
    // cannot be read are passed over, and a folder reached twice (through links) is walked once.
    void scan();
    // Empties the name list; the next nthName scans again.
    void clear();

    // The n-th name (from 0) of range (type, kind, category) that passes the filters, or none.
    // Scans first when the catalog holds no names. matchKey: four characters, or none.
    std::optional<std::string_view> nthName(int n, int type, bool isMesh, int category,
                                            std::optional<std::string_view> matchKey = {});
    // Path of the first name of the range equal to name without regard to case, or none.
    std::optional<std::string> pathOf(std::optional<std::string_view> name, int type, bool isMesh,
                                      int category) const;
    // The side test for hands: side 0 left, 1 right.
    static bool handSideMatches(std::optional<std::string_view> name, int side, bool isMesh);

    // Class code a file gets from its folder and name; -1 when its extension is not that of a
    // mesh or texture.
    static int classify(std::string_view folder, std::string_view baseName,
                        std::string_view extension);

    int nameCount() const { return static_cast<int>(catalogNames_.size()); }
    // First and last stored index of a range; last = first - 1 when empty, (0, -1) when there is
    // no such range.
    std::pair<int, int> range(int type, bool isMesh, int category) const;
    // Stored name i, or none.
    std::optional<std::string_view> nameAt(int i) const;

  private:
    struct Range {
        std::int32_t first = 0;
        std::int32_t last = -1;
    };
    const Range* findRange(int type, bool isMesh, int category) const;
    bool passesFilters(std::string_view name, bool isMesh, int type, int category,
                       std::optional<std::string_view> matchKey) const;

    std::filesystem::path dataFolder_;
    AnimationCatalog* animations_ = nullptr;
    CatalogFilter filter_;

    std::vector<std::string> catalogNames_;
    std::vector<std::string> folders_;
    // Folder index of each stored name; the bitwise complement marks a ".bmf" file.
    std::vector<std::int32_t> folderOf_;
    // [group][kind: 0 mesh, 1 texture][category]
    std::array<std::array<std::array<Range, kCategories>, 2>, kGroups> ranges_{};
};

}  // namespace kinemor
