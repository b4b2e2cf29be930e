#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "core/Message.h"

namespace kinemor {

class Prompts;
class Scene;

// The folder unsaved work is kept in while the editor runs: $XDG_STATE_HOME/kinemor/recovery,
// or ~/.local/state/kinemor/recovery when XDG_STATE_HOME is unset, empty or not an absolute path.
// None when neither gives an absolute folder. The environment values are parameters so that the
// choice can be tested; the editor passes getenv("XDG_STATE_HOME") and getenv("HOME").
std::optional<std::filesystem::path> recoveryFolder(const char* stateHome, const char* home);

// What a restore did.
struct RecoveryResult {
    // The folder held work and it is back in the scene.
    bool restored = false;
    // The folder could not be read as a whole and was moved to this sibling; nothing was restored.
    std::optional<std::filesystem::path> setAside;
};

// Unsaved work kept in a recovery folder, so that after an abnormal end the next start can
// bring it back: the animations of both figures that are not saved, the pose library when it is
// modified, and the sequencer trees with both figures' appearance (as a state file). Nothing in
// the folder is the user's own file; restoring writes none of them either. Every file goes
// through SafeFile; the list of what the folder holds is written last, so a folder whose list is
// missing or does not match its files counts as damaged.
class RecoveryStore {
  public:
    static constexpr std::string_view kSaveFailed = "Failed to write recovery data";

    explicit RecoveryStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

    const std::filesystem::path& folder() const { return folder_; }

    // True when any figure animation or the pose library is not saved.
    static bool hasUnsavedWork(const Scene& scene);

    // Writes the scene's unsaved work into the folder (created when missing), replacing what an
    // earlier save left there. kSaveFailed when any part could not be written.
    Message save(Scene& scene);

    // True when the folder is there: the last session did not end cleanly, and a start should
    // offer to recover (restore then brings the work back or sets a damaged folder aside).
    bool hasRecovery() const;

    // Brings the kept work back into the scene: the figures' animations (marked unsaved, keeping
    // the names of the files they belong to), the pose library (modified, with its own path) and
    // the trees and appearance. A folder that cannot be read completely is moved aside to a
    // sibling named "recovery-damaged" (or "recovery-damaged-2", ...) and nothing is changed;
    // the caller reports it. State-file messages go to prompts as a state file read gives them.
    RecoveryResult restore(Scene& scene, Prompts& prompts);

    // Removes the folder and everything in it (a clean exit). False when it could not be removed.
    bool discard();

  private:
    std::filesystem::path folder_;
};

}  // namespace kinemor
