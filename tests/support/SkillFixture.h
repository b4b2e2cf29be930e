#pragma once

// Builders of game skills for tests: text descriptions, CFP streams and a loaded humanoid
// skeleton to read them against.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "animation/CfpCodec.h"
#include "skeleton/Skeleton.h"
#include "support/SkeletonFixture.h"

namespace kinemor::skillfixture {

struct CmxMotion {
    std::string bone;
    int frames = 0;
    int translation = 0;
    int rotation = 1;
    // When not empty: the property flag is 1, followed by the count and 4 lines per property.
    int properties = 0;
};

// A text description: 5 header lines, skill and animation names, 3 lines, the translation value
// count, 1 line, the motion count and the motions.
inline std::string cmxText(const std::string& skill, const std::string& animation,
                           int translationValues, const std::vector<CmxMotion>& motions) {
    std::string t = "// test\nversion 300\n0\n0\n1\n" + skill + "\n" + animation + "\n999\n0\n0\n" +
                    std::to_string(translationValues) + "\n0\n" + std::to_string(motions.size()) +
                    "\n";
    for (const CmxMotion& m : motions) {
        t += m.bone + "\n" + std::to_string(m.frames) + "\n999\n" + std::to_string(m.translation) +
             "\n" + std::to_string(m.rotation) + "\n-1\n0\n0\n";
        if (m.properties > 0) {
            t += "1\n" + std::to_string(m.properties) + "\n";
            for (int i = 0; i < 4 * m.properties; ++i)
                t += "p" + std::to_string(i) + "\n";
        } else {
            t += "0\n";
        }
    }
    return t;
}

// Channel-major values encoded as the writer encodes them.
inline std::string cfpBytes(const std::vector<float>& values, std::size_t frames) {
    std::vector<std::uint8_t> out;
    CfpCodec::encode(values, frames, out);
    return std::string(out.begin(), out.end());
}

// Loads the humanoid adult skeleton (29 bones: root, pelvis, spine1.., l_upperarm is bone 10).
inline void loadSkeleton(Skeleton& skeleton, const std::filesystem::path& folder) {
    const auto path = fixture::writeHumanoidSkeleton(folder / "GameData", kAdult);
    ASSERT_FALSE(skeleton.loadFile(kAdult, path).has_value());
}

}  // namespace kinemor::skillfixture
