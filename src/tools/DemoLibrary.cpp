/*
 * Fills a pose library for both body types and saves it. The defaults go in first, then each
 * skeleton in turn adds its named poses and three joint subsets. Subsets are strings of '0' and
 * '1' built from spans of joint numbers.
 */
#include "tools/DemoLibrary.h"

#include <string>

#include "skeleton/Skeleton.h"
#include "tools/DemoPoses.h"

namespace kinemor {

namespace {

// A mask with the joints first..last (inclusive) set; positions 1 and 2 are root and pelvis.
std::string jointMask(int bodyType, std::initializer_list<std::pair<int, int>> spans) {
    // Character 0 holds the body type as a digit and joint n sits at 3 + n. Indexing is unchecked,
    // so spans must end before the mask does.
    std::string mask(SubsetMask::kLength, '0');
    mask[0] = static_cast<char>('0' + bodyType);
    for (const auto& [first, last] : spans) {
        for (int joint = first; joint <= last; ++joint)
            mask[static_cast<std::size_t>(3 + joint)] = '1';
    }
    return mask;
}

}  // namespace

void fillDemoLibrary(PoseLibrary& library, const Skeleton& adult, const Skeleton& child) {
    using namespace DemoJoint;
    library.resetToDefaults(adult, child);
    for (const Skeleton* skeleton : {&adult, &child}) {
        // The address tells which skeleton this is, so adult and child must be separate objects.
        const int bodyType = skeleton == &child ? kChild : kAdult;
        for (const NamedPose& named : demoLibraryPoses(*skeleton))
            library.addPose(named.name, named.pose, bodyType, false);
        library.addSubset("Arms", jointMask(bodyType, {{kLeftClavicle, kRightThumb}}));
        std::string legs = jointMask(bodyType, {{kLeftThigh, kRightToes}});
        legs[2] = '1';  // the pelvis height goes with the legs
        library.addSubset("Legs", legs);
        library.addSubset("Upper body", jointMask(bodyType, {{kSpine1, kRightThumb}}));
    }
}

bool writeDemoLibrary(const std::filesystem::path& path, const Skeleton& adult,
                      const Skeleton& child) {
    PoseLibrary library;
    fillDemoLibrary(library, adult, child);
    return !library.save(path).has_value();
}

}  // namespace kinemor
