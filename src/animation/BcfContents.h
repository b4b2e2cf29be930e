#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kinemor {

// The content of a BCF container as BcfWriter writes it; readBcfSkill fills one BcfSkill from a
// container. Fields the program never looks at are kept so that any container can be described.
struct BcfProperties {
    bool present = false;  // written as the hasProps flag
    std::vector<std::pair<std::string, std::string>> pairs;

    bool operator==(const BcfProperties&) const = default;
};

struct BcfBone {
    std::string name;
    std::string parent;
    BcfProperties props;
    std::array<float, 3> translation{};
    std::array<float, 4> rotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::int32_t canTranslate = 0;
    std::int32_t canRotate = 1;
    std::int32_t canBlend = 0;
    std::int32_t canWiggle = 0;
    float wigglePower = 0.0f;
};

struct BcfSkeleton {
    std::string name;
    std::vector<BcfBone> bones;
};

struct BcfSkin {
    std::string bone;
    std::string mesh;
    std::int32_t flags = 0;
    BcfProperties props;
};

struct BcfSuit {
    std::string name;
    std::int32_t type = 0;
    BcfProperties props;
    std::vector<BcfSkin> skins;
};

struct BcfTimeProperty {
    std::int32_t time = 0;
    std::vector<std::pair<std::string, std::string>> pairs;

    bool operator==(const BcfTimeProperty&) const = default;
};

struct BcfMotion {
    std::string bone;
    std::int32_t frames = 0;
    bool hasTranslation = false;
    bool hasRotation = true;
    std::int32_t translationOffset = -1;
    std::int32_t rotationOffset = 0;
    BcfProperties props;
    bool hasTimeProperties = false;
    std::vector<BcfTimeProperty> timeProperties;

    bool operator==(const BcfMotion&) const = default;
};

struct BcfSkill {
    std::string name;
    std::string animation;          // the data file's name without folder and extension
    std::int32_t doubleFrames = 0;  // twice the frame count, as the container stores it
    float duration = 0.0f;
    std::vector<BcfMotion> motions;

    bool operator==(const BcfSkill&) const = default;
};

struct BcfContents {
    std::vector<BcfSkeleton> skeletons;
    std::vector<BcfSuit> suits;
    std::vector<BcfSkill> skills;
};

}  // namespace kinemor
