// BMF meshes, loaded against the demo skeleton as a character slot loads them.
#include "FuzzMesh.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return kinemor::fuzz::fuzzMeshFile(data, size, "mesh.bmf");
}
