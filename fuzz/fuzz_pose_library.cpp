// Pose library files (.psl), old and new form, then every lookup the pose lists make.
#include <string>

#include "FuzzInput.h"
#include "skeleton/PoseLibrary.h"

using namespace kinemor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& folder = fuzz::InputFolder::get();
    const auto path = folder.write("library.psl", {data, size});
    PoseLibrary library;
    // A non-empty result means the file was refused, so the run ends before any lookup.
    if (library.load(path))
        return 0;
    for (int i = 0; i < library.poseCount(); ++i) {
        KINEMOR_FUZZ_CHECK(library.pose(i) != nullptr);
        (void)library.poseName(i).size();
    }
    for (int body : {kAdult, kChild}) {
        // Goes one past the last pose: with 2 poses, k runs 0, 1, 2, so the lookups also get an
        // index no pose has.
        for (int k = 0; k < library.poseCount() + 1; ++k) {
            // A name listed for a body must be found again for that same body; which index it
            // gives is left open.
            if (auto name = library.poseNameFor(k, body))
                KINEMOR_FUZZ_CHECK(library.findPose(std::string(*name), body) >= 0);
            (void)library.poseIndexFor(k, body);
        }
        for (int k = 0; k < library.subsetEntryCount() / 2 + 1; ++k) {
            if (auto name = library.subsetNameFor(k, body))
                (void)library.findSubset(std::string(*name), body);
            const int index = library.subsetIndexFor(k, body);
            // A negative index stands for no subset and must not reach name().
            if (index >= 0) {
                const std::string_view mask = library.subsets().name(index);
                // Channels run from -2 to 28, so negative ones are asked of the mask too.
                for (int channel = -2; channel < 29; ++channel)
                    (void)SubsetMask::includes(mask, channel);
            }
        }
    }
    return 0;
}
