#pragma once

#include <QTabWidget>
#include <QWidget>

namespace kinemor {

class PanelActions;
class Prompts;
class LightsCameraPage;
class CharacterPage;
class SequencingPage;

// The left pane of the editor window: the pages "Lights/Camera", "Character" and "Sequencing".
// It keeps no model data: every control writes into the scene through PanelActions and is then
// drawn again from the scene. Refreshes set the controls with their signals blocked, so only the
// user's own actions send changes to the scene.
class ControlPanel final : public QWidget {
    Q_OBJECT
  public:
    enum Page { kLightsCameraPage = 0, kCharacterPage = 1, kSequencingPage = 2 };

    ControlPanel(PanelActions& actions, Prompts& prompts, QWidget* parent = nullptr);

    // The scene is there: shows the current page from it.
    void attachScene();
    // One idle pass: backdrop results, load errors, key times, the pending repaint.
    void idleUpdate();
    // Shows the selected page from the scene (also "rebuild the current tab" of the menus).
    void onTabChanged();
    void refreshLightsCamera(bool repaint);
    void refreshCharacter(bool refillLists, bool repaint);
    // Refills the Character page's part lists without dressing the controlled figure from them:
    // its parts are shown as they are (a state file, another figure taking control).
    void refreshCharacterKeepingParts(bool repaint);
    void refreshSequencing(bool repaint);
    // Draws the joint sliders where the controlled figure has them (a command committed its
    // pending edit), whichever page is shown.
    void refreshJointSliders();
    // The sequencer's status for the title: 0 idle, 1 running, 2 waiting.
    int sequencerStatus() const;
    // Repaints the whole panel after count idle passes (-1: none due).
    void setRepaintCountdown(int count) { repaintCountdown_ = count; }
    int currentTab() const { return currentTab_; }

    QTabWidget* tabs() const { return tabs_; }
    LightsCameraPage* lightsCameraPage() const { return lightsCamera_; }
    CharacterPage* characterPage() const { return character_; }
    SequencingPage* sequencingPage() const { return sequencing_; }

  private:
    PanelActions& actions_;
    Prompts& prompts_;
    QTabWidget* tabs_ = nullptr;
    LightsCameraPage* lightsCamera_ = nullptr;
    CharacterPage* character_ = nullptr;
    SequencingPage* sequencing_ = nullptr;
    bool attached_ = false;
    bool firstCharacterShow_ = true;
    int currentTab_ = 0;
    int repaintCountdown_ = -1;
};

}  // namespace kinemor
