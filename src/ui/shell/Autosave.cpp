#include "ui/shell/Autosave.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "platform/Prompts.h"
#include "scene/Scene.h"

namespace kinemor {

namespace {

const std::filesystem::path kNoFolder;
constexpr int kModalRetryMilliseconds = 1000;

bool isUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyRelease:
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
        case QEvent::Drop:
            return true;
        default:
            return false;
    }
}

}  // namespace

int Autosave::intervalFromEnvironment() {
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("KINEMOR_AUTOSAVE_MS", &ok);
    return ok && ms > 0 ? ms : kDefaultMilliseconds;
}

std::filesystem::path Autosave::folderFromEnvironment() {
    return recoveryFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"))
        .value_or(std::filesystem::path());
}

Autosave::Autosave(Scene& scene, Prompts& prompts, const std::filesystem::path& folder,
                   int milliseconds, QObject* parent)
    : QObject(parent), scene_(scene), prompts_(prompts), milliseconds_(std::max(1, milliseconds)) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { saveNow(); });
    if (folder.empty())
        return;
    std::error_code ec;
    std::filesystem::create_directories(folder.parent_path(), ec);
    // A lock held by a live editor (QLockFile also takes over the lock of one that died).
    auto lock = std::make_unique<QLockFile>(
        QString::fromStdString((folder.parent_path() / "editor.lock").string()));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return;
    lock_ = std::move(lock);
    store_ = std::make_unique<RecoveryStore>(folder);
    QCoreApplication::instance()->installEventFilter(this);
}

Autosave::~Autosave() {
    if (!probe_.empty()) {
        std::error_code ec;
        std::filesystem::remove(probe_, ec);
    }
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

const std::filesystem::path& Autosave::folder() const {
    return store_ ? store_->folder() : kNoFolder;
}

bool Autosave::offerRecovery() {
    if (!store_)
        return false;
    started_ = true;
    startState_ = stateText();
    if (!store_->hasRecovery())
        return false;
    if (!prompts_.askYesNo(kQuestion, kCaption)) {
        store_->discard();
        return false;
    }
    const RecoveryResult result = store_->restore(scene_, prompts_);
    // Restored trees count as unsaved until the editor closes cleanly.
    if (result.restored)
        startState_.clear();
    if (result.setAside) {
        prompts_.message("The unsaved work of the last session could not be read. It was kept in " +
                             result.setAside->string(),
                         kCaption, PromptIcon::Warning);
        return false;
    }
    // The restored work is unsaved again: it is kept anew after the usual wait.
    noteChange();
    return result.restored;
}

void Autosave::noteChange() {
    checkQueued_ = false;
    if (!store_ || !started_)
        return;
    if (!hasUnsavedWork()) {
        timer_.stop();
        sinceFirstChange_.invalidate();
        if (store_->hasRecovery())
            store_->discard();
        return;
    }
    if (!sinceFirstChange_.isValid())
        sinceFirstChange_.start();
    const qint64 latest = 2LL * milliseconds_ - sinceFirstChange_.elapsed();
    timer_.start(static_cast<int>(std::clamp<qint64>(latest, 0, milliseconds_)));
}

void Autosave::saveNow() {
    timer_.stop();
    // A dialog may be open in the middle of a command: the scene is kept once the command is
    // done, as the idle pass waits for it too.
    if (QApplication::activeModalWidget()) {
        timer_.start(kModalRetryMilliseconds);
        return;
    }
    sinceFirstChange_.invalidate();
    if (!store_ || !started_ || !hasUnsavedWork())
        return;
    if (const Message failed = store_->save(scene_)) {
        // Once per run of failures: a full disk must not bring up a box every two minutes.
        if (!failureShown_)
            prompts_.message(*failed, kCaption, PromptIcon::Warning);
        failureShown_ = true;
        return;
    }
    failureShown_ = false;
}

bool Autosave::hasUnsavedWork() {
    return RecoveryStore::hasUnsavedWork(scene_) || stateText() != startState_;
}

std::string Autosave::stateText() {
    // The trees and the appearance as a state file holds them, written where a file costs least.
    if (probe_.empty()) {
        std::error_code ec;
        const bool memory = std::filesystem::is_directory("/dev/shm", ec) &&
                            QFileInfo(QStringLiteral("/dev/shm")).isWritable();
        probe_ = memory
                     ? std::filesystem::path("/dev/shm") /
                           ("kinemor-state-" + std::to_string(QCoreApplication::applicationPid()))
                     : store_->folder().parent_path() / "changes.kms";
    }
    if (scene_.WriteStateFile(probe_))
        return {};
    std::ifstream in(probe_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Autosave::discard() {
    timer_.stop();
    if (store_ && started_)
        store_->discard();
}

bool Autosave::eventFilter(QObject* watched, QEvent* event) {
    // The input is handled first (a command may open dialogs); the scene is looked at after it.
    if (isUserInput(event->type()) && !checkQueued_) {
        checkQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            if (checkQueued_)
                noteChange();
        });
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace kinemor
