#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QPushButton>
#include <QSlider>
#include <QWidget>

#include <array>
#include <cstdint>

#include "ui/prompts/ColourSwatch.h"

namespace kinemor {

class ControlPanel;
class PanelActions;
class Prompts;

// "Lights/Camera": viewpoint and turntable, then one of the seven items (background, ambient,
// camera, three lights, selected frame) with its sliders, flag and colour.
class LightsCameraPage final : public QWidget {
  public:
    LightsCameraPage(PanelActions& actions, Prompts& prompts, ControlPanel& panel);

    // Draws the page from the scene's lights and camera.
    void refresh();

    QComboBox* viewpointList() const { return viewpoint_; }
    QComboBox* rotationList() const { return rotation_; }
    QComboBox* itemList() const { return item_; }
    QCheckBox* requiredBox() const { return required_; }
    QCheckBox* usePictureBox() const { return usePicture_; }
    QPushButton* changeButton() const { return change_; }
    QPushButton* addPictureButton() const { return addPicture_; }
    QSlider* slider(int k) const { return sliders_[static_cast<std::size_t>(k)]; }
    ui::ColourSwatch* swatch() const { return swatch_; }

  private:
    void refreshOnRequest(bool asked);
    void chooseColour();
    void addPicture();

    PanelActions& actions_;
    Prompts& prompts_;
    ControlPanel& panel_;
    QComboBox* viewpoint_ = nullptr;
    QComboBox* rotation_ = nullptr;
    QComboBox* item_ = nullptr;
    QCheckBox* required_ = nullptr;
    QCheckBox* usePicture_ = nullptr;
    std::array<QSlider*, 4> sliders_{};
    ui::ColourSwatch* swatch_ = nullptr;
    QPushButton* change_ = nullptr;
    QPushButton* addPicture_ = nullptr;
};

}  // namespace kinemor
