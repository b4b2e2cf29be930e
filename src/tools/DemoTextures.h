#pragma once

#include <cstdint>
#include <string_view>

#include "tools/BmpWriter.h"

namespace kinemor {

// Skin tones as the texture names spell them.
constexpr int kSkinToneCount = 3;
std::string_view skinToneName(int tone);  // "lgt", "med", "drk"
std::uint32_t skinColour(int tone);

enum class HairStyle { Bald, Short, Long, Bob, Ponytail, Cap };

struct HeadLook {
    std::uint32_t hair = 0x3A2A1C;
    HairStyle style = HairStyle::Short;
    bool beard = false;
    bool lipstick = false;
    std::uint32_t eyes = 0x3B5E8C;
};

struct Outfit {
    std::uint32_t top = 0x3060A0;
    std::uint32_t bottom = 0x303848;
    std::uint32_t shoes = 0x2A1E16;
    std::uint32_t accent = 0xE0E0E0;
    bool skirt = false;
    bool longSleeves = false;
    bool buttons = true;
    bool stripes = false;
};

// Textures painted for the demo meshes' texture coordinates (see DemoMeshes.h). Each uses few
// flat colours, so every one can also be stored with a palette.
Image paintHead(const HeadLook& look, int tone);
Image paintBody(const Outfit& outfit, int tone);
Image paintHand(int tone, int side);
Image paintBall();
Image paintHat();

}  // namespace kinemor
