#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QWidget>

#include <array>

namespace kinemor {

class ControlPanel;
class PanelActions;

// The "Joint control" and "Animation time" groups of the Character page: a joint, a step size
// and three sliders that turn it (a drag shows at once and is kept when the joint, the step, the
// key time or the spread changes), the key time being edited, and the Pre / Edit / Post spread
// of edits on per-frame animations.
class JointControl final : public QWidget {
  public:
    JointControl(PanelActions& actions, ControlPanel& panel, QWidget* parent);

    // Fills the joint list again when the controlled figure's skeleton changed.
    void refillJointsIfNeeded();
    void refillKeyTimes();
    // Draws both groups from the controlled figure and its animation.
    void refresh();
    // Draws the three joint sliders at the controlled figure's positions.
    void showSliderPositions();

    QComboBox* jointList() const { return joint_; }
    QRadioButton* stepButton(int resolution) const {
        return steps_[static_cast<std::size_t>(resolution)];
    }
    QSlider* jointSlider(int k) const { return jointSliders_[static_cast<std::size_t>(k)]; }
    QComboBox* keyTimeList() const { return keyTime_; }
    QSlider* spreadSlider(int k) const { return spreadSliders_[static_cast<std::size_t>(k)]; }
    QLabel* spreadLabel(int k) const { return spreadLabels_[static_cast<std::size_t>(k)]; }
    QGroupBox* timeGroup() const { return timeGroup_; }

  private:
    void centreJointSliders();

    PanelActions& actions_;
    ControlPanel& panel_;
    QComboBox* joint_ = nullptr;
    std::array<QRadioButton*, 3> steps_{};
    std::array<QSlider*, 3> jointSliders_{};
    QGroupBox* timeGroup_ = nullptr;
    QComboBox* keyTime_ = nullptr;
    std::array<QLabel*, 3> spreadLabels_{};
    std::array<QSlider*, 3> spreadSliders_{};
    int jointListSkeleton_ = -1;
};

}  // namespace kinemor
