// BCF containers: the skill listing and the reading of one selected skill. The first byte picks
// the skill (as a signed number, so negative choices are tried too); the rest is the container.
#include <vector>

#include "FuzzInput.h"
#include "animation/BcfReader.h"

using namespace kinemor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const int k = static_cast<signed char>(data[0]);
    const std::vector<std::uint8_t> bytes(data + 1, data + size);

    BcfReader list;
    const Message listed = list.listSkills(bytes);

    BcfSkill skill;
    const Message read = readBcfSkill(bytes, k, skill);
    if (!read) {
        KINEMOR_FUZZ_CHECK(k >= 0);
        for (const BcfMotion& motion : skill.motions)
            KINEMOR_FUZZ_CHECK(motion.frames == skill.doubleFrames / 2);
        // A skill the reader found must also be counted by the listing of the same container.
        if (!listed)
            KINEMOR_FUZZ_CHECK(static_cast<std::size_t>(k) < list.names().size());
    }
    return 0;
}
