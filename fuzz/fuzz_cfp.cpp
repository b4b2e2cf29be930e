// CFP value streams. Four header bytes describe the skill the stream belongs to: frame count
// (16 bits, little-endian), translated channels (0..2) and rotated joints (0..28); the rest is
// the stream. A stream that decodes must give the poses its own values and survive being written
// again and read back.
#include <cstring>
#include <vector>

#include "FuzzInput.h"
#include "animation/CfpCodec.h"
#include "animation/KeyframeAnimation.h"
#include "animation/SkillChannels.h"
#include "animation/SkillReader.h"

using namespace kinemor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4)
        return 0;
    const int frames = data[0] | (data[1] << 8);
    const int translated = data[2] % 3;
    const int rotated = data[3] % 29;
    const std::span<const std::uint8_t> stream(data + 4, size - 4);

    KeyframeAnimation animation;
    animation.reset(0);
    animation.setMode(AnimationMode::PerFrame);
    animation.setForwardFrames(frames);
    animation.setTotalFrames(frames);
    for (int c = 0; c < translated; ++c)
        animation.addTranslatedPart(c);
    for (int j = 0; j < rotated; ++j)
        animation.addRotatedPart(j);
    if (decodeCfp(animation, stream)) {
        KINEMOR_FUZZ_CHECK(animation.poses().size() <= 1);
        return 0;
    }
    KINEMOR_FUZZ_CHECK(animation.poses().size() == frames);

    const std::size_t channels = static_cast<std::size_t>(3 * translated + 4 * rotated);
    const std::size_t slots = channels * static_cast<std::size_t>(frames);
    std::vector<float> values(slots);
    KINEMOR_FUZZ_CHECK(CfpCodec::decode(stream, values));
    // The poses hold the stream's own values, bit for bit, whichever way they were decoded.
    const SkillChannels places(animation.translatedParts(), animation.rotatedParts());
    for (std::size_t c = 0; c < channels; ++c) {
        for (int f = 0; f < frames; ++f) {
            // A translated part other than root and pelvis has no place in a pose.
            const float* got = places.in(*animation.poses().get(f), c);
            if (!got)
                continue;
            const float want =
                values[c * static_cast<std::size_t>(frames) + static_cast<std::size_t>(f)];
            KINEMOR_FUZZ_CHECK(std::memcmp(got, &want, sizeof want) == 0);
        }
    }
    if (frames > 0 && channels > 0) {
        std::vector<std::uint8_t> again;
        CfpCodec::encode(values, static_cast<std::size_t>(frames), again);
        KINEMOR_FUZZ_CHECK(CfpCodec::validate(again, slots));
    }
    return 0;
}
