#include "ui/shell/MainWindow.h"

#include <QDesktopServices>
#include <QUrl>

#include "commands/MenuDispatch.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>

#include <algorithm>

#include "platform/Prompts.h"
#include "scene/Scene.h"
#include "ui/prompts/QtPrompts.h"
#include "ui/shell/Autosave.h"
#include "ui/shell/ControlPanel.h"
#include "ui/shell/PanelActions.h"
#include "ui/shell/SceneViewSeam.h"
#include "ui/shell/SequencingPage.h"
#include "ui/shell/SettingsFile.h"
#include "ui/shell/UndoControls.h"

namespace kinemor {

namespace {

const char* const kTitles[] = {"Kinemor v6.3", "Running animation sequence",
                               "Press space bar to continue"};
// The display tick renders at most one frame per 33 ms; a still editor wakes no more often.
constexpr int kFrameMilliseconds = 33;
constexpr int kMinimisedMilliseconds = 250;

}  // namespace

MainWindow::MainWindow(MainWindowOptions options)
    : options_(std::move(options)), scene_(std::make_unique<Scene>()) {
    if (options_.prompts) {
        prompts_ = options_.prompts;
    } else {
        ownPrompts_ = std::make_unique<ui::QtPrompts>(this);
        prompts_ = ownPrompts_.get();
    }
    actions_ = std::make_unique<PanelActions>(*scene_, *prompts_);
    // The help page is installed beside the program (the data folder may be anywhere) and
    // opens in the desktop's browser.
    scene_->programFolder = QCoreApplication::applicationDirPath().toStdString();
    scene_->setDocumentOpener([](const std::filesystem::path& page) {
        return QDesktopServices::openUrl(
            QUrl::fromLocalFile(QString::fromStdString(page.string())));
    });
    if (options_.settingsPath.isEmpty())
        options_.settingsPath = SettingsFile::defaultPath();
    setWindowTitle("Kinemor5");
    menus_ = buildEditorMenus(menuBar(), [this](int id) { dispatchCommand(id); });

    placeWindow();
    createPanes();
    undo_ = new UndoControls(*this, *actions_, [this](const CommandResult& r) { applyRestore(r); });
    loadSkeletons();
    startAutosave();

    idleTimer_.setSingleShot(true);
    idleTimer_.setTimerType(Qt::PreciseTimer);
    connect(&idleTimer_, &QTimer::timeout, this, [this] { runIdlePass(); });
    armIdlePass(0);
}

MainWindow::~MainWindow() {
    // The view releases its device objects against the scene: it goes first, while the scene
    // (a member, destroyed before the widgets it would otherwise outlive) is still there.
    view_ = nullptr;
    panel_ = nullptr;
    delete splitter_;
    splitter_ = nullptr;
}

void MainWindow::placeWindow() {
    settings_ = SettingsFile(options_.settingsPath).read();
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const ScreenRect placed =
        settings_.placeOn({available.x(), available.y(), available.width(), available.height()});
    setGeometry(placed.x, placed.y, placed.width, placed.height);
    settings_.applyTo(*scene_);
}

void MainWindow::createPanes() {
    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setChildrenCollapsible(false);
    // The panel scrolls rather than forcing its height on a small window.
    auto* panelPane = new QScrollArea(splitter_);
    panelPane->setWidgetResizable(true);
    panelPane->setFrameShape(QFrame::NoFrame);
    panelPane->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    panelPane->setMinimumWidth(EditorSettings::kMinPanelWidth);
    panel_ = new ControlPanel(*actions_, *prompts_, panelPane);
    panelPane->setWidget(panel_);
    view_ = createSceneView(*scene_, *prompts_, splitter_);
    splitter_->addWidget(panelPane);
    splitter_->addWidget(view_->widget());
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({settings_.panelWidth, std::max(100, width() - settings_.panelWidth)});
    setCentralWidget(splitter_);
    view_->setCaptureSettings(settings_.capture);
    panel_->attachScene();
}

void MainWindow::loadSkeletons() {
    const Message failed = actions_->loadSkeletons(options_.dataFolder);
    if (!failed)
        return;
    prompts_->message(*failed, "Initialisation failure", PromptIcon::None);
    view_->setInitFailed();
    actions_->setMessage("Load failed - please close program");
    // Nothing but leaving, About and Help works without skeletons.
    initFailed_ = true;
    panel_->setEnabled(false);
    undo_->setEnabled(false);
    for (QAction* action : menus_.actions) {
        const int id = action->data().toInt();
        action->setEnabled(id == command::kExit || id == command::kAbout || id == command::kHelp);
    }
}

void MainWindow::startAutosave() {
    const std::filesystem::path folder = options_.recoveryFolder.empty()
                                             ? Autosave::folderFromEnvironment()
                                             : options_.recoveryFolder;
    const int wait = options_.autosaveMilliseconds > 0 ? options_.autosaveMilliseconds
                                                       : Autosave::intervalFromEnvironment();
    autosave_ = std::make_unique<Autosave>(*scene_, *prompts_, folder, wait);
    // Work left by the last session needs the skeletons; without them it stays for a later start.
    if (!initFailed_ && autosave_->offerRecovery()) {
        panel_->onTabChanged();
        view_->step();
    }
}

void MainWindow::armIdlePass(int milliseconds) {
    idleTimer_.start(std::max(0, milliseconds));
}

void MainWindow::runIdlePass() {
    // Nothing runs in the middle of a command or while a dialog is open; messages shown by a
    // pass hold the next one back.
    if (passRunning_ || QApplication::activeModalWidget()) {
        armIdlePass(kFrameMilliseconds);
        return;
    }
    if (isMinimized()) {
        armIdlePass(kMinimisedMilliseconds);
        return;
    }
    passRunning_ = true;
    panel_->idleUpdate();
    const int nextTick = view_->tick();
    const int status = panel_->sequencerStatus();
    if (status != titleState_) {
        titleState_ = status;
        if (status >= 0 && status <= 2)
            setWindowTitle(kTitles[status]);
    }
    updateMenuStates();
    passRunning_ = false;
    armIdlePass(std::clamp(nextTick, 1, kFrameMilliseconds));
}

void MainWindow::updateMenuStates() {
    const Scene& scene = *scene_;
    if (QAction* speed = menus_.action(command::kSpeedNormal + scene.speedChoice))
        speed->setChecked(true);
    menus_.action(command::kShowBlend)->setChecked(scene.showBlend);
    menus_.action(command::kShowStats)->setChecked(view_ && view_->showStats());
    menus_.action(command::kOldSliderOrder)->setChecked(scene.oldSliderOrder);
    undo_->sync();
    if (initFailed_)
        return;
    menus_.action(command::kStep)
        ->setEnabled(scene.speedChoice == kSpeedSingleStep || scene.sequencer.AwaitingStep());
    for (QAction* a : menus_.ruled)
        a->setEnabled(menuEnabled(scene, a->data().toInt()));
}

void MainWindow::applyResult(const CommandResult& result) {
    if (result.renderNow || result.redrawView)
        view_->step();
    if (result.rebuildPanel)
        panel_->onTabChanged();
    else if (result.change.characterPage)
        panel_->refreshCharacter(result.change.refillLists, true);
    if (result.jointSliders)
        panel_->refreshJointSliders();
}

void MainWindow::applyRestore(const CommandResult& result) {
    applyResult(result);
    if (result.rebuildTree)
        panel_->sequencingPage()->buildTreeView();
    panel_->refreshLightsCamera(true);
    // The parts put back are shown as they are, not chosen again from the filtered lists.
    if (result.change.refillLists)
        panel_->refreshCharacterKeepingParts(true);
    else
        panel_->refreshCharacter(false, true);
    panel_->refreshSequencing(true);
    armIdlePass(0);
}

void MainWindow::dispatchCommand(int id) {
    // A disabled item's shortcut still arrives here when the state changed since the last pass.
    if (initFailed_ && id != command::kExit && id != command::kAbout && id != command::kHelp)
        return;
    // The command and the refills its result brings are one undo step.
    const PanelActions::Gesture gesture(*actions_);
    if (id >= command::kSpeedNormal && id < command::kSpeedNormal + command::kSpeedCount) {
        applyResult(actions_->run(SetSpeedCommand{static_cast<Speed>(id - command::kSpeedNormal)}));
    } else if (id == command::kStep) {
        const Scene& scene = *scene_;
        if (scene.speedChoice == kSpeedSingleStep || scene.sequencer.AwaitingStep())
            applyResult(actions_->run(StepCommand{}));
    } else if (id == command::kShowBlend) {
        applyResult(actions_->run(ToggleShowBlendCommand{}));
    } else if (id == command::kShowStats) {
        view_->setShowStats(!view_->showStats());
    } else if (id == command::kOldSliderOrder) {
        applyResult(actions_->run(ToggleOldSliderOrderCommand{}));
    } else if (id == command::kReloadFileLists) {
        // The Character page refills its lists with the refill flag the scene returns.
        const CommandResult r = actions_->run(ReloadFileListsCommand{});
        panel_->refreshCharacter(r.change.refillLists, true);
    } else if (id == command::kResetDefaults) {
        applyResult(actions_->run(ResetViewDefaultsCommand{}));
    } else if (id == command::kAbout) {
        prompts_->about();
    } else if (id == command::kExit) {
        close();
        return;
    } else if (const std::optional<Command> command = menuCommand(id)) {
        if (menuEnabled(*scene_, id))
            applyResult(actions_->run(*command));
    } else {
        emit commandRequested(id);
    }
    autosave_->noteChange();
    // Load errors and refills show at once, also without a rendered frame.
    armIdlePass(0);
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (view_)
        view_->frameMoved();
}

void MainWindow::writeSettings() {
    const bool placement = !isMinimized();
    if (placement) {
        const QRect r = geometry();
        settings_.x = r.x();
        settings_.y = r.y();
        settings_.width = r.width();
        settings_.height = r.height();
        settings_.maximised = isMaximized();
        if (!splitter_->sizes().isEmpty())
            settings_.panelWidth = splitter_->sizes().first();
    }
    settings_.takeFrom(*scene_);
    settings_.capture = view_->captureSettings();
    SettingsFile(options_.settingsPath).write(settings_, placement);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    idleTimer_.stop();
    if (closePrompts_)
        closePrompts_();
    // Unsaved work is offered for saving; a save the user asked for that did not happen keeps
    // the window open.
    if (!confirmClose(*scene_, *prompts_)) {
        // The prompts committed the figures' pending edits before asking.
        panel_->refreshJointSliders();
        event->ignore();
        armIdlePass(0);
        return;
    }
    actions_->keepLightsCameraEdit();
    writeSettings();
    // Everything the user wanted kept is saved now.
    autosave_->discard();
    event->accept();
}

}  // namespace kinemor
