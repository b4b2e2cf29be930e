/*
 * Edits the scene's viewpoint, turntable and one selected camera, light or background item at a
 * time. Each control sends its change through PanelActions::changeLightsCamera, and the page is
 * then redrawn by way of the ControlPanel, which ends in refresh(). The same sliders, flag and
 * swatch serve whichever item is selected, so refresh() also decides which of them are shown and
 * enabled. It blocks the signals of lists and sliders while setting them, so that showing the
 * scene does not change it.
 */
#include "ui/shell/LightsCameraPage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "platform/Prompts.h"
#include "scene/LightsCameraState.h"
#include "ui/shell/ControlPanel.h"
#include "ui/shell/PanelActions.h"
#include "ui/shell/PanelWidgets.h"

namespace kinemor {

namespace {

// Turntable choices in the order of the scene's rotation values.
const char* const kRotations[] = {"Stopped", "Slow", "Fast"};
// This table and the next four are read with the same index k, and refresh() lists its values in
// that order too. Index 2, for example, is "Zoom": maximum 100, tick spacing 20, start 50,
// ViewSlider::Zoom. A slider added or moved in one place must be changed in all of them.
const char* const kSliderLabels[] = {"Direction", "Elevation", "Zoom", "Offset"};
// Range and tick spacing of the direction, elevation, zoom and offset sliders.
constexpr int kSliderMaximum[] = {360, 180, 100, 100};
constexpr int kSliderTicks[] = {36, 18, 20, 20};
// Each start is half the slider's maximum, as 180 is of 360.
constexpr int kSliderStart[] = {180, 90, 50, 50};
constexpr ViewSlider kSliders[] = {ViewSlider::Direction, ViewSlider::Elevation, ViewSlider::Zoom,
                                   ViewSlider::Offset};

}  // namespace

LightsCameraPage::LightsCameraPage(PanelActions& actions, Prompts& prompts, ControlPanel& panel)
    : QWidget(&panel), actions_(actions), prompts_(prompts), panel_(panel) {
    auto* viewGroup = new QGroupBox("Viewpoint and rotation", this);
    viewpoint_ = makeList(viewGroup);
    for (const auto& preset : kViewpointPresets)
        viewpoint_->addItem(fromGameText(preset.text));
    // Chosen before the signals are connected, so the starting row is not sent to the scene as a
    // user's choice.
    viewpoint_->setCurrentIndex(5);
    rotation_ = makeList(viewGroup);
    for (const char* text : kRotations)
        rotation_->addItem(text);
    auto* viewLayout = new QHBoxLayout(viewGroup);
    viewLayout->addWidget(viewpoint_, 1);
    viewLayout->addWidget(rotation_, 1);

    auto* controlsGroup = new QGroupBox("Camera/Light controls", this);
    item_ = makeList(controlsGroup);
    // The row number is cast to ViewSettingIndex when an item is picked, and refresh() selects the
    // row by the same index, so the names must stay in the order of that enumeration.
    for (const auto& name : kViewSettingNames)
        item_->addItem(fromGameText(name));
    // Both boxes stand for the one flag of the selected item; refresh() shows "Use picture" for
    // the background and "Required" for the others.
    required_ = new QCheckBox("Required", controlsGroup);
    usePicture_ = new QCheckBox("Use picture", controlsGroup);
    auto* itemRow = new QHBoxLayout;
    itemRow->addWidget(item_, 1);
    itemRow->addWidget(required_);
    itemRow->addWidget(usePicture_);

    auto* sliderGrid = new QGridLayout;
    for (int k = 0; k < 4; ++k) {
        auto* label = new QLabel(kSliderLabels[k], controlsGroup);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        sliders_[static_cast<std::size_t>(k)] =
            makeVerticalSlider(kSliderMaximum[k], kSliderTicks[k], kSliderStart[k], controlsGroup);
        sliders_[static_cast<std::size_t>(k)]->setObjectName(kSliderLabels[k]);
        sliderGrid->addWidget(label, 0, k, Qt::AlignHCenter);
        sliderGrid->addWidget(sliders_[static_cast<std::size_t>(k)], 1, k, Qt::AlignHCenter);
    }

    // The swatch sits in a sunken white frame, 2 pixels in from its edges.
    auto* swatchFrame = new QFrame(controlsGroup);
    swatchFrame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Without this the frame would not paint its own background and the white set below would not
    // appear.
    swatchFrame->setAutoFillBackground(true);
    QPalette white = swatchFrame->palette();
    white.setColor(QPalette::Window, Qt::white);
    swatchFrame->setPalette(white);
    swatchFrame->setMinimumSize(48, 28);
    swatch_ = new ui::ColourSwatch(swatchFrame);
    auto* swatchLayout = new QVBoxLayout(swatchFrame);
    swatchLayout->setContentsMargins(2, 2, 2, 2);
    swatchLayout->addWidget(swatch_);
    change_ = new QPushButton("Change", controlsGroup);
    addPicture_ = new QPushButton("Add Picture", controlsGroup);
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(swatchFrame, 1);
    colourRow->addWidget(change_, 1);
    colourRow->addWidget(addPicture_, 1);

    auto* controlsLayout = new QVBoxLayout(controlsGroup);
    controlsLayout->addLayout(itemRow);
    controlsLayout->addLayout(sliderGrid);
    controlsLayout->addLayout(colourRow);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(viewGroup);
    layout->addWidget(controlsGroup);
    layout->addStretch(1);

    connect(rotation_, &QComboBox::currentIndexChanged, this, [this](int i) {
        refreshOnRequest(actions_.changeLightsCamera(SetTurntable{static_cast<Turntable>(i)}));
    });
    connect(viewpoint_, &QComboBox::currentIndexChanged, this,
            [this](int i) { refreshOnRequest(actions_.changeLightsCamera(ChooseViewpoint{i})); });
    connect(item_, &QComboBox::currentIndexChanged, this, [this](int i) {
        refreshOnRequest(
            actions_.changeLightsCamera(ShowViewSetting{static_cast<ViewSettingIndex>(i)}));
    });
    for (QCheckBox* box : {required_, usePicture_}) {
        // Uses clicked, which setChecked() does not emit, so refresh() can set both boxes without
        // blocking them.
        connect(box, &QCheckBox::clicked, this, [this](bool on) {
            refreshOnRequest(actions_.changeLightsCamera(SetViewFlag{on}));
        });
    }
    for (QSlider* slider : sliders_)
        joinDragIntoOneStep(slider, actions_);
    for (int k = 0; k < 4; ++k) {
        connect(sliders_[static_cast<std::size_t>(k)], &QSlider::valueChanged, this,
                [this, k](int value) {
                    // Passes false for repaint, unlike the other controls. The refresh sets the
                    // slider being dragged as well, but with its signals blocked, so the handler
                    // does not call itself.
                    if (actions_.changeLightsCamera(SetViewSlider{kSliders[k], value}))
                        panel_.refreshLightsCamera(false);
                });
    }
    connect(change_, &QPushButton::clicked, this, [this] { chooseColour(); });
    connect(addPicture_, &QPushButton::clicked, this, [this] { addPicture(); });
}

// Redraws only when the change asked for it, and through the panel rather than by calling
// refresh() directly.
void LightsCameraPage::refreshOnRequest(bool asked) {
    if (asked)
        panel_.refreshLightsCamera(true);
}

void LightsCameraPage::chooseColour() {
    // The dialog opens on the colour the swatch shows. If it returns no colour, nothing is sent to
    // the scene.
    if (auto colour = prompts_.chooseColour(swatch_->colour()))
        refreshOnRequest(actions_.changeLightsCamera(SetViewColour{*colour}));
}

void LightsCameraPage::addPicture() {
    FileRequest request;
    request.filters = "Bitmap files (*.bmp)\nAll files (*)";
    request.defaultExtension = "bmp";
    auto path = prompts_.openFile(request);
    // No file was chosen, so the scene and the page stay as they are.
    if (!path)
        return;
    actions_.changeLightsCamera(AddBackdropPicture{path->string()});
    // Redraws whatever the change returned, unlike the handlers that use refreshOnRequest().
    panel_.refreshLightsCamera(true);
}

// Draws the selected item from lights.working, the values being edited. The order of the setting
// indices matters here, since the lights, and the camera together with the lights, are recognised
// as ranges.
void LightsCameraPage::refresh() {
    const LightsCameraState& lights = actions_.scene().lights();
    const int b = lights.selectedSetting;
    const ViewSetting& w = lights.working;
    {
        // All three lists are blocked until the end of this scope; otherwise setting one could
        // send a viewpoint, turntable or item choice back to the scene.
        const QSignalBlocker b1(rotation_), b2(viewpoint_), b3(item_);
        rotation_->setCurrentIndex(lights.rotation);
        // A camera moved off its preset shows no preset, so choosing that preset applies it.
        viewpoint_->setCurrentIndex(shownViewpoint(lights));
        item_->setCurrentIndex(b);
    }
    const bool isLight = b >= kLight1Setting && b <= kLight3Setting;
    required_->setChecked(w.flag);
    // Only the three lights can change this flag. For the other items except the background the
    // box is visible but greyed.
    required_->setEnabled(isLight);
    required_->setVisible(b != kBackgroundSetting);
    usePicture_->setChecked(w.flag);
    // The picture can be switched on or off only once a backdrop has been loaded.
    usePicture_->setEnabled(lights.backdropLoaded);
    usePicture_->setVisible(b == kBackgroundSetting);
    change_->setEnabled(b != kCameraSetting);
    addPicture_->setEnabled(b == kBackgroundSetting);
    addPicture_->setVisible(b == kBackgroundSetting);
    const int values[] = {w.direction, w.elevation, w.zoom, w.offset};
    for (int k = 0; k < 4; ++k) {
        QSlider* s = sliders_[static_cast<std::size_t>(k)];
        const QSignalBlocker blocker(s);
        // QSlider clamps a value outside its range, so a direction of 400 would show as 360. With
        // signals blocked, the clamped number does not reach the scene.
        s->setValue(values[k]);
        // Only the camera and the three lights use the sliders; for other items they show the
        // values but cannot be moved.
        s->setEnabled(b >= kCameraSetting && b <= kLight3Setting);
    }
    swatch_->setColour(w.colour);
}

}  // namespace kinemor
