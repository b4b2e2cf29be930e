// Sequencer state files (.kms) read into a fresh scene, then written back: whatever trees a
// damaged file leaves must still be writable, and a read reports at most one message.
#include <cstdint>
#include <filesystem>
#include <optional>

#include "FuzzInput.h"
#include "platform/Prompts.h"
#include "scene/Scene.h"
#include "platform/SilentPrompts.h"

using namespace kinemor;

namespace {

using CountingPrompts = SilentPrompts;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& folder = fuzz::InputFolder::get();
    const auto path = folder.write("state.kms", {data, size});
    Scene scene;
    CountingPrompts prompts;
    scene.ReadStateFile(path, prompts);
    KINEMOR_FUZZ_CHECK(prompts.messages <= 1);
    scene.WriteStateFile(folder.path() / "back.kms");
    return 0;
}
