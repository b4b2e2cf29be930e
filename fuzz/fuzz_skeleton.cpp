// Skeleton files, read as an adult and as a child skeleton.
#include "FuzzInput.h"
#include "core/Pose.h"
#include "skeleton/Skeleton.h"

using namespace kinemor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& folder = fuzz::InputFolder::get();
    const auto path = folder.write("skeleton.cmx", {data, size});
    for (int body : {kAdult, kChild}) {
        Skeleton skeleton;
        // A returned message means this body refused the file; the other body still gets its try,
        // with a fresh Skeleton.
        if (skeleton.loadFile(body, path))
            continue;
        KINEMOR_FUZZ_CHECK(skeleton.boneCount() >= 0 &&
                           skeleton.boneCount() <= Skeleton::kMaxBones);
        for (int i = 0; i < skeleton.boneCount(); ++i) {
            const Bone& bone = skeleton.bone(i);
            // A parent comes before its children, so bone 0 can only have -1 and no chain of
            // parents can loop.
            KINEMOR_FUZZ_CHECK(bone.parent >= -1 && bone.parent < i);
            // Only some match is required, so duplicate names pass.
            KINEMOR_FUZZ_CHECK(skeleton.findBone(skeleton.boneName(i)) >= 0);
        }
        Pose pose;
        (void)skeleton.restPose(pose);
    }
    return 0;
}
