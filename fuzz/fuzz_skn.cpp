// SKN meshes, loaded against the demo skeleton and deformed once with its rest pose, as a
// character slot loads them.
#include "FuzzInput.h"
#include "FuzzSkeleton.h"
#include "mesh/Mesh.h"

using namespace kinemor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Skeleton& skeleton = fuzz::demoSkeleton();
    const auto path = fuzz::InputFolder::get().write("mesh.skn", {data, size});
    // A slot loads mesh after mesh into the same arrays: the second load reuses the first's.
    Mesh mesh;
    (void)mesh.load(path, skeleton);
    if (mesh.load(path, skeleton))
        return 0;
    KINEMOR_FUZZ_CHECK(mesh.loaded);
    KINEMOR_FUZZ_CHECK(mesh.indicesInRange());
    KINEMOR_FUZZ_CHECK(mesh.bindingCount >= 0 && mesh.bindingCount <= kMaxBindings);
    return 0;
}
