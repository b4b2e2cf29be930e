// OBJ import with its companion file of inverse bone matrices: the OBJ text, then (after the
// separator line) the companion's text, written as mesh.rev; without a separator there is no
// companion file. Imported against the demo skeleton, then the mesh is loaded with it again.
#include "FuzzInput.h"
#include "FuzzSkeleton.h"
#include "mesh/Mesh.h"
#include "mesh/ObjImport.h"

using namespace kinemor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Skeleton& skeleton = fuzz::demoSkeleton();
    const auto& folder = fuzz::InputFolder::get();
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const auto parts = fuzz::splitInput(data, size);
    const auto path = folder.write("mesh.obj", parts.first);
    if (all.find(fuzz::kPartSeparator) == std::string_view::npos)
        folder.remove("mesh.rev");
    else
        folder.write("mesh.rev", parts.second);

    // A slot imports into a mesh that already holds one: the second import reuses the arrays.
    Mesh mesh;
    (void)importObj(mesh, path, skeleton);
    if (importObj(mesh, path, skeleton)) {
        KINEMOR_FUZZ_CHECK(!mesh.loaded);
        return 0;
    }
    KINEMOR_FUZZ_CHECK(mesh.indicesInRange());
    KINEMOR_FUZZ_CHECK(mesh.bindingCount >= 0 && mesh.bindingCount <= kMaxBindings);
    return 0;
}
