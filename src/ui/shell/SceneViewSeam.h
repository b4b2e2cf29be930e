#pragma once

#include <QWidget>

#include <array>

namespace kinemor {

class Prompts;
class Scene;

// What the main window needs of the scene view in the right pane: its widget, the display tick
// of the idle pass, Step, the statistics line, the capture settings and the start failure.
// createSceneView is the one place that decides which widget shows the scene.
class ViewPane {
  public:
    virtual ~ViewPane() = default;
    virtual QWidget* widget() = 0;
    // One display tick; returns the milliseconds until the next tick is due.
    virtual int tick() = 0;
    // The next display tick renders.
    virtual void step() = 0;
    virtual bool showStats() const = 0;
    virtual void setShowStats(bool on) = 0;
    // [Capture] D16Form, D16Ordr, D24Form, D24Ordr, D32Form, D32Ordr.
    virtual std::array<int, 6> captureSettings() const = 0;
    virtual void setCaptureSettings(const std::array<int, 6>& values) = 0;
    // The skeletons failed to load: the view draws no figures.
    virtual void setInitFailed() = 0;
    virtual void frameMoved() = 0;
};

// The view's widget belongs to parent, which deletes it (and with it the ViewPane).
ViewPane* createSceneView(Scene& scene, Prompts& prompts, QWidget* parent);

}  // namespace kinemor
