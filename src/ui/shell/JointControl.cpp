/*
 * Lets the user pick a joint, a step size and a key time, and turns slider moves into changes of
 * the controlled figure. User input travels one way, from a widget's signal through
 * PanelActions::changeCharacter into the scene; the refill and refresh methods bring the scene's
 * state back into the widgets. Combo boxes and sliders also signal when code sets them, so those
 * methods block their signals, or drawing the scene would edit it. The joint list has to match the
 * figure's skeleton before refresh() selects a row in it.
 */
#include "ui/shell/JointControl.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ui/shell/ControlPanel.h"
#include "ui/shell/PanelActions.h"
#include "ui/shell/PanelWidgets.h"

namespace kinemor {

namespace {

const char* const kSteps[] = {"Course", "Medium", "Fine"};
const char* const kSpreads[] = {"Pre", "Edit", "Post"};
// The row number is used three ways: for the button's text, for the step size sent, and in
// refresh(), where it is compared with the scene's sliderResolution. All three must keep one
// order.
constexpr StepSize kStepSizes[] = {StepSize::Course, StepSize::Medium, StepSize::Fine};
constexpr JointAxis kAxes[] = {JointAxis::First, JointAxis::Second, JointAxis::Third};
constexpr SpreadPart kSpreadParts[] = {SpreadPart::Pre, SpreadPart::Edit, SpreadPart::Post};

}  // namespace

JointControl::JointControl(PanelActions& actions, ControlPanel& panel, QWidget* parent)
    : QWidget(parent), actions_(actions), panel_(panel) {
    auto* jointGroup = new QGroupBox("Joint control", this);
    joint_ = makeList(jointGroup);
    auto* stepGroup = new QButtonGroup(this);
    auto* stepColumn = new QVBoxLayout;
    for (int r = 0; r < 3; ++r) {
        steps_[static_cast<std::size_t>(r)] = new QRadioButton(kSteps[r], jointGroup);
        stepGroup->addButton(steps_[static_cast<std::size_t>(r)], r);
        stepColumn->addWidget(steps_[static_cast<std::size_t>(r)]);
    }
    stepColumn->addStretch(1);
    auto* sliderRow = new QHBoxLayout;
    sliderRow->addLayout(stepColumn);
    for (int k = 0; k < 3; ++k) {
        jointSliders_[static_cast<std::size_t>(k)] = makeVerticalSlider(100, 10, 50, jointGroup);
        sliderRow->addWidget(jointSliders_[static_cast<std::size_t>(k)]);
    }
    auto* jointLayout = new QVBoxLayout(jointGroup);
    jointLayout->addWidget(joint_);
    jointLayout->addLayout(sliderRow);

    timeGroup_ = new QGroupBox("Animation time", this);
    keyTime_ = makeList(timeGroup_);
    auto* spreadGrid = new QGridLayout;
    for (int k = 0; k < 3; ++k) {
        spreadLabels_[static_cast<std::size_t>(k)] = new QLabel(kSpreads[k], timeGroup_);
        spreadLabels_[static_cast<std::size_t>(k)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        spreadSliders_[static_cast<std::size_t>(k)] =
            makeVerticalSlider(100, k == 1 ? 10 : 20, 50, timeGroup_);
        spreadGrid->addWidget(spreadLabels_[static_cast<std::size_t>(k)], 0, k, Qt::AlignHCenter);
        spreadGrid->addWidget(spreadSliders_[static_cast<std::size_t>(k)], 1, k, Qt::AlignHCenter);
    }
    auto* timeLayout = new QVBoxLayout(timeGroup_);
    timeLayout->addWidget(keyTime_);
    timeLayout->addLayout(spreadGrid);
    timeLayout->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(jointGroup, 1);
    layout->addWidget(timeGroup_, 1);

    connect(joint_, &QComboBox::currentIndexChanged, this, [this](int i) {
        bool refill = false;
        // changeCharacter returns whether the page needs drawing again and sets refill when its
        // lists must be filled again too.
        if (actions_.changeCharacter(ChooseJoint{i}, refill))
            panel_.refreshCharacter(refill, true);
    });
    for (int r = 0; r < 3; ++r) {
        // Listens to clicked, which setChecked() does not emit, so refresh() can set these buttons
        // without blocking them.
        connect(steps_[static_cast<std::size_t>(r)], &QRadioButton::clicked, this, [this, r] {
            bool refill = false;
            if (actions_.changeCharacter(SetStepSize{kStepSizes[r]}, refill))
                panel_.refreshCharacter(refill, true);
        });
    }
    for (QSlider* slider : jointSliders_)
        joinDragIntoOneStep(slider, actions_);
    for (int k = 0; k < 3; ++k) {
        connect(jointSliders_[static_cast<std::size_t>(k)], &QSlider::valueChanged, this,
                [this, k](int value) {
                    // No redraw is asked for here, so the slider stays where the user's drag has
                    // put it.
                    actions_.changeCharacter(SetJointSlider{kAxes[k], value});
                });
        connect(spreadSliders_[static_cast<std::size_t>(k)], &QSlider::valueChanged, this,
                [this, k](int value) {
                    actions_.changeCharacter(SetEditSpread{kSpreadParts[k], value});
                    // The next turn starts from the middle again. The sliders are moved with
                    // signals blocked, so this sends no joint change of its own.
                    centreJointSliders();
                });
    }
    connect(keyTime_, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Declared first so that it lives until the lambda ends: the new edit time and whatever
        // the refresh changes then count as one undo step.
        const PanelActions::Gesture gesture(actions_);
        bool refill = false;
        // With no row selected the index is -1 and the edit time becomes 0.
        actions_.changeCharacter(SetEditTime{i >= 0 ? keyTime_->itemText(i).toInt() : 0}, refill);
        panel_.refreshCharacter(refill, true);
    });
}

// Remembers in jointListSkeleton_ which skeleton the list was filled from and does nothing while
// that stays the same. A negative index, a figure without a skeleton, leaves the old list in
// place.
void JointControl::refillJointsIfNeeded() {
    const Scene& scene = actions_.scene();
    const int skeleton = scene.current().skeletonIndex;
    if (skeleton < 0 || skeleton == jointListSkeleton_)
        return;
    const Skeleton& bones = scene.skeletonOf(scene.current());
    const QSignalBlocker blocker(joint_);
    joint_->clear();
    // The two translate rows come ahead of the bones, so bone i is in row i + 2: bone 0 is row 2.
    // ChooseJoint sends the row number, not the bone number.
    joint_->addItem("root   - translate");
    joint_->addItem("pelvis - translate");
    for (int i = 0; i < bones.boneCount(); ++i)
        joint_->addItem(fromGameText(bones.boneName(i)));
    jointListSkeleton_ = skeleton;
}

void JointControl::refillKeyTimes() {
    const Scene& scene = actions_.scene();
    KeyframeAnimation& animation =
        actions_.mutableScene().CharacterAnimation(scene.currentCharacter == 0);
    QStringList times;
    // The argument true starts the walk at the first key and false moves on from there; a negative
    // time ends it.
    for (int t = animation.nextKeyTime(true); t >= 0; t = animation.nextKeyTime(false))
        times.push_back(QString::number(t));
    // The list sorts its items as text.
    std::sort(times.begin(), times.end());
    {
        const QSignalBlocker blocker(keyTime_);
        keyTime_->clear();
        keyTime_->addItems(times);
        // Row 0 is the first time in text order, which need not be the earliest: keys 5, 10 and
        // 100 are listed as 10, 100, 5, so 10 is selected. Signals are blocked, so the edit time
        // is set separately below to the same entry.
        keyTime_->setCurrentIndex(times.isEmpty() ? -1 : 0);
    }
    // Without keys the edit time goes back to 0, so edits never land on a key the figure lacks.
    actions_.changeCharacter(SetEditTime{times.isEmpty() ? 0 : times.first().toInt()});
}

// Puts the sliders at 50, the middle of their range, without sending that value as a turn of the
// joint.
void JointControl::centreJointSliders() {
    for (QSlider* s : jointSliders_) {
        const QSignalBlocker blocker(s);
        s->setValue(50);
    }
}

void JointControl::showSliderPositions() {
    const Character& c = actions_.scene().current();
    for (int k = 0; k < 3; ++k) {
        QSlider* joint = jointSliders_[static_cast<std::size_t>(k)];
        const QSignalBlocker blocker(joint);
        joint->setValue(c.sliderPositions[static_cast<std::size_t>(k)]);
    }
}

void JointControl::refresh() {
    const Scene& scene = actions_.scene();
    const Character& c = scene.current();
    {
        const QSignalBlocker blocker(joint_);
        // A selected joint beyond the end of the list shows as no selection. With 20 bones there
        // are 22 rows, so 21 is the last valid index and 22 gives -1.
        joint_->setCurrentIndex(c.selectedJoint < joint_->count() ? c.selectedJoint : -1);
    }
    for (int r = 0; r < 3; ++r)
        steps_[static_cast<std::size_t>(r)]->setChecked(scene.sliderResolution == r);
    showSliderPositions();
    for (int k = 0; k < 3; ++k) {
        QSlider* spread = spreadSliders_[static_cast<std::size_t>(k)];
        // Unblocked, a changed value would send SetEditSpread and centre the joint sliders that
        // were drawn just above.
        const QSignalBlocker blocker(spread);
        spread->setValue(c.editSpread[static_cast<std::size_t>(k)]);
    }
    const AnimationMode mode = c.animation.mode();
    // Static figures show no time group at all, keyframed ones only the key time list, and
    // per-frame ones only the three spread sliders.
    timeGroup_->setVisible(mode != AnimationMode::Static);
    keyTime_->setVisible(mode == AnimationMode::Keyframed);
    for (int k = 0; k < 3; ++k) {
        spreadLabels_[static_cast<std::size_t>(k)]->setVisible(mode == AnimationMode::PerFrame);
        spreadSliders_[static_cast<std::size_t>(k)]->setVisible(mode == AnimationMode::PerFrame);
    }
}

}  // namespace kinemor
