/*
 * Holds the three tabbed pages of the control panel and decides when each is redrawn from the
 * scene. Nothing is drawn until attachScene() has run; from then on a tab change, a refresh call
 * from a page or an idle pass leads to the refresh of a page. idleUpdate() takes the change flags
 * left in the scene since the last pass and turns them into redraws and message boxes.
 */
#include "ui/shell/ControlPanel.h"

#include <QSignalBlocker>
#include <QVBoxLayout>

#include "platform/Prompts.h"
#include "ui/shell/CharacterPage.h"
#include "ui/shell/JointControl.h"
#include "ui/shell/LightsCameraPage.h"
#include "ui/shell/PanelActions.h"
#include "ui/shell/SequencingPage.h"

namespace kinemor {

namespace {

// Caption of the box that lists several load failures at once.
constexpr const char* kLoadErrorsCaption = "Load errors";

}  // namespace

// The pages receive this panel while it is still being built, so they may keep the reference but
// must not count on tabs_ holding any page yet.
ControlPanel::ControlPanel(PanelActions& actions, Prompts& prompts, QWidget* parent)
    : QWidget(parent), actions_(actions), prompts_(prompts) {
    setObjectName("controlPanel");
    tabs_ = new QTabWidget(this);
    lightsCamera_ = new LightsCameraPage(actions, prompts, *this);
    character_ = new CharacterPage(actions, *this);
    sequencing_ = new SequencingPage(actions, *this);
    {
        // Adding the first page selects it and reports a change before the scene is attached.
        const QSignalBlocker blocker(tabs_);
        // The order of these calls gives the tab indexes that onTabChanged() compares with the
        // page constants.
        tabs_->addTab(lightsCamera_, "Lights/Camera");
        tabs_->addTab(character_, "Character");
        tabs_->addTab(sequencing_, "Sequencing");
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(tabs_);
    connect(tabs_, &QTabWidget::currentChanged, this, [this] { onTabChanged(); });
}

// attached_ has to be set first, or onTabChanged() would return before drawing the open page.
void ControlPanel::attachScene() {
    attached_ = true;
    onTabChanged();
}

// Also called without a tab change, to draw the open page again.
void ControlPanel::onTabChanged() {
    // Stored before the switch because refreshLightsCamera() does nothing unless currentTab_ is
    // already its page.
    currentTab_ = tabs_->currentIndex();
    if (!attached_)
        return;
    // Showing a page is no edit: the parts its first showing picks for the figures are not an
    // undo step.
    const UndoHistory::Unrecorded shown(actions_.history());
    switch (currentTab_) {
        case kLightsCameraPage:
            refreshLightsCamera(true);
            break;
        case kCharacterPage:
            // The first showing fills the part lists and keeps the figures' own parts; later ones
            // only select in the lists already filled.
            if (firstCharacterShow_)
                refreshCharacterKeepingParts(true);
            else
                refreshCharacter(false, true);
            firstCharacterShow_ = false;
            break;
        case kSequencingPage:
            refreshSequencing(true);
            break;
        default:
            break;
    }
}

// Skipped while another tab is open, since opening this one refreshes it. The character and
// sequencing refreshes below have no such test and also update a hidden page.
void ControlPanel::refreshLightsCamera(bool repaint) {
    if (currentTab_ != kLightsCameraPage || !attached_)
        return;
    lightsCamera_->refresh();
    if (repaint)
        update();
}

void ControlPanel::refreshCharacter(bool refillLists, bool repaint) {
    if (!attached_)
        return;
    character_->refresh(refillLists);
    if (repaint)
        update();
}

void ControlPanel::refreshCharacterKeepingParts(bool repaint) {
    if (!attached_)
        return;
    character_->refresh(CharacterPage::PartRefill::Keep);
    if (repaint)
        update();
}

void ControlPanel::refreshSequencing(bool repaint) {
    if (!attached_)
        return;
    sequencing_->refresh();
    if (repaint)
        update();
}

void ControlPanel::refreshJointSliders() {
    if (attached_)
        character_->jointControl()->showSliderPositions();
}

void ControlPanel::idleUpdate() {
    if (!attached_)
        return;
    if (actions_.takeChangeFlag(SceneChange::BackdropResult))
        refreshLightsCamera(true);
    if (actions_.takeChangeFlag(SceneChange::LoadError)) {
        // Every failure since the last pass, in one box: one change may fail more than once.
        const auto& failures = actions_.scene().loadFailures;
        if (failures.size() > 1) {
            std::string text;
            for (const Scene::LoadFailure& f : failures) {
                // The line break goes between entries only, so two failures give two lines and no
                // empty one.
                if (!text.empty())
                    text += '\n';
                text += f.subject + ": " + std::string(f.message.value_or(""));
            }
            prompts_.message(text, kLoadErrorsCaption, PromptIcon::Warning);
        } else {
            // With one recorded failure or none, the box shows the last error, with exchangeText
            // as its caption.
            const Scene& scene = actions_.scene();
            prompts_.message(scene.lastError.value_or(""), scene.exchangeText, PromptIcon::Warning);
        }
    }
    // The key times are refilled even while the page is hidden, but the rest of it is redrawn only
    // if it is open.
    if (actions_.takeChangeFlag(SceneChange::KeyTimesChanged)) {
        character_->refillKeyTimes();
        if (currentTab_ == kCharacterPage)
            onTabChanged();
    }
    // The first action list also follows a new first-figure animation and a new catalog.
    if (currentTab_ == kSequencingPage)
        sequencing_->refreshIfListsStale();
    // Repaints once, when the count reaches 0. From 2, this pass makes it 1, the next makes it 0
    // and repaints, and a third makes it -1, where it rests.
    if (repaintCountdown_ >= 0) {
        --repaintCountdown_;
        if (repaintCountdown_ == 0)
            update();
    }
}

int ControlPanel::sequencerStatus() const {
    return actions_.scene().sequencer.Status();
}

}  // namespace kinemor
