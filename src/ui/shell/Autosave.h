#pragma once

#include <QElapsedTimer>
#include <QLockFile>
#include <QObject>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "scene/RecoveryStore.h"

namespace kinemor {

class Prompts;
class Scene;

// Keeps the editor's unsaved work in the recovery folder while it runs, and offers it back at the
// next start when a session ended without a clean exit.
//
// Unsaved work is an animation or pose library that is not saved, or sequencer trees and an
// appearance that differ from those at the start: the model keeps no saved flag for them, so
// trees the user did write to a state file are kept as well until the editor closes cleanly.
//
// While anything is unsaved, the work is written a fixed interval (two minutes) after the last
// change: a single-shot timer that every change starts again. A user who never pauses that long
// would never be covered, so the wait never runs past twice the interval after the first change
// that is not yet kept. A change is any user input to the application (keys, clicks, the wheel)
// after which something is unsaved, and every menu command. Once everything is saved, the folder
// goes.
//
// Two editors of the same user share one folder; only the first keeps work in it (a lock file
// beside the folder), so that a second one neither offers the first one's live work as lost nor
// removes it when it closes.
class Autosave final : public QObject {
    Q_OBJECT
  public:
    static constexpr int kDefaultMilliseconds = 2 * 60 * 1000;
    static constexpr std::string_view kQuestion = "Recover unsaved work?";
    static constexpr std::string_view kCaption = "Kinemor5";

    // The wait after the last change: KINEMOR_AUTOSAVE_MS when it holds a positive number (tests
    // wait less than two minutes), else two minutes.
    static int intervalFromEnvironment();
    // The user's recovery folder ($XDG_STATE_HOME/kinemor/recovery); empty when there is none.
    static std::filesystem::path folderFromEnvironment();

    // An empty folder turns autosave off.
    Autosave(Scene& scene, Prompts& prompts, const std::filesystem::path& folder, int milliseconds,
             QObject* parent = nullptr);
    ~Autosave() override;

    // At start, once the skeletons are loaded: when the last session left work behind, asks
    // whether to recover it and brings it back (true then). A damaged folder is reported and set
    // aside; No removes the folder. Until this has run nothing is written or removed, so work
    // left by a session is never lost to one that cannot load it.
    bool offerRecovery();
    // Something may have changed: waits again while work is unsaved, removes the folder once
    // nothing is.
    void noteChange();
    // Writes the unsaved work now (what the timer does); a failed write is reported once.
    void saveNow();
    // A clean exit: the folder goes.
    void discard();

    bool enabled() const { return store_ != nullptr; }
    bool waiting() const { return timer_.isActive(); }
    const std::filesystem::path& folder() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Unsaved animations or library, or trees and appearance other than at the start.
    bool hasUnsavedWork();
    // The trees and appearance as a state file writes them.
    std::string stateText();

    Scene& scene_;
    Prompts& prompts_;
    std::unique_ptr<RecoveryStore> store_;
    std::unique_ptr<QLockFile> lock_;
    QTimer timer_;
    QElapsedTimer sinceFirstChange_;
    // The trees and appearance at the start; the model keeps no saved flag for them.
    std::string startState_;
    std::filesystem::path probe_;
    int milliseconds_;
    bool started_ = false;
    bool checkQueued_ = false;
    bool failureShown_ = false;
};

}  // namespace kinemor
