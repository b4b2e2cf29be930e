// Sequencer state files (.kms) read into a fresh scene, then written back: a read reports at most
// one message, a damaged file leaves the scene as it was, and whatever trees a file gives must
// still be writable.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "FuzzInput.h"
#include "platform/Prompts.h"
#include "platform/SilentPrompts.h"
#include "scene/Scene.h"

using namespace kinemor;

namespace {

using CountingPrompts = SilentPrompts;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& folder = fuzz::InputFolder::get();
    const auto path = folder.write("state.kms", {data, size});
    Scene scene;
    const std::string before = scene.stateText();
    CountingPrompts prompts;
    scene.ReadStateFile(path, prompts);
    KINEMOR_FUZZ_CHECK(prompts.messages <= 1);
    // Without a data folder no action counts as missing: a message is a failed read, and a
    // failed read changes nothing.
    KINEMOR_FUZZ_CHECK(prompts.messages == 0 || scene.stateText() == before);
    scene.WriteStateFile(folder.path() / "back.kms");
    return 0;
}
