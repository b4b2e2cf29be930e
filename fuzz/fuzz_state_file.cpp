// Sequencer state files (.kms) read into a fresh scene, then written back: whatever trees a
// damaged file leaves must still be writable, and a read reports at most one message.
#include <cstdint>
#include <filesystem>
#include <optional>

#include "FuzzInput.h"
#include "platform/Prompts.h"
#include "scene/Scene.h"

using namespace kinemor;

namespace {

class CountingPrompts final : public Prompts {
  public:
    void message(std::string_view, std::string_view, PromptIcon) override { ++messages; }
    bool askYesNo(std::string_view, std::string_view) override { return false; }
    std::optional<std::filesystem::path> openFile(const FileRequest&) override {
        return std::nullopt;
    }
    std::optional<std::filesystem::path> saveFile(const FileRequest&) override {
        return std::nullopt;
    }
    std::optional<std::uint32_t> chooseColour(std::uint32_t) override { return std::nullopt; }
    int messages = 0;
};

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
