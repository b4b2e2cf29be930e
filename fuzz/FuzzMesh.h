#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "FuzzSkeleton.h"
#include "mesh/Mesh.h"

namespace kinemor::fuzz {

// Loads the input as a mesh file of the given name against the demo skeleton, twice into the
// same mesh, as a character slot loads mesh after mesh into the same arrays; a mesh that loads
// must only index what it holds.
inline int fuzzMeshFile(const std::uint8_t* data, std::size_t size, const std::string& name) {
    const Skeleton& skeleton = demoSkeleton();
    const auto path = InputFolder::get().write(name, {data, size});
    Mesh mesh;
    (void)mesh.load(path, skeleton);
    if (mesh.load(path, skeleton))
        return 0;
    KINEMOR_FUZZ_CHECK(mesh.loaded);
    KINEMOR_FUZZ_CHECK(mesh.indicesInRange());
    KINEMOR_FUZZ_CHECK(mesh.bindingCount >= 0 && mesh.bindingCount <= kMaxBindings);
    return 0;
}

}  // namespace kinemor::fuzz
