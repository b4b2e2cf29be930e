#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QWidget>

#include <array>
#include <optional>
#include <string>

#include "commands/Command.h"

namespace kinemor {

class ControlPanel;
class PanelActions;
class JointControl;

// "Character": which figures are shown and which one is controlled, the controlled figure's type,
// body and head meshes and textures, and its joint and animation-time controls.
class CharacterPage final : public QWidget {
  public:
    // Part lists in fill order: body mesh, body texture, head mesh, head texture.
    enum PartList { kBodyMesh = 0, kBodyTexture = 1, kHeadMesh = 2, kHeadTexture = 3 };

    CharacterPage(PanelActions& actions, ControlPanel& panel);

    // How a refill of the part lists treats the controlled figure. Dress chooses from the lists:
    // a remembered name they do not hold is replaced by the first entry, and the figure changes
    // to it (a new character type, filter or body mesh). Keep only shows: the figure's own parts
    // are selected, listed even when the filter would leave them out, and the figure changes
    // only where a slot has no part yet (a state file, a recovery, the other figure taking
    // control, the page first shown).
    enum class PartRefill { None, Dress, Keep };

    // Draws the page from the controlled figure; refillLists fills the part lists afresh.
    void refresh(bool refillLists) { refresh(refillLists ? PartRefill::Dress : PartRefill::None); }
    void refresh(PartRefill refill);
    // Fills the keyframe-time list from the controlled figure's animation.
    void refillKeyTimes();

    QComboBox* arrangementList() const { return arrangement_; }
    QRadioButton* simButton(int figure) const { return sim_[static_cast<std::size_t>(figure)]; }
    QComboBox* typeList() const { return type_; }
    QCheckBox* filterBox() const { return filter_; }
    QComboBox* shapeList() const { return shape_; }
    QComboBox* toneList() const { return tone_; }
    QComboBox* partList(int list) const { return parts_[static_cast<std::size_t>(list)]; }
    JointControl* jointControl() const { return joints_; }

  private:
    // figureChoice: the arrangement or the controlled figure, which show another figure as it
    // is rather than dress it from the lists.
    void changeOnRequest(const Command& command, bool figureChoice = false);
    void fillPartList(int list, int characterType, const std::string& currentName, bool keep);

    PanelActions& actions_;
    ControlPanel& panel_;
    QComboBox* arrangement_ = nullptr;
    std::array<QRadioButton*, 2> sim_{};
    QComboBox* type_ = nullptr;
    QCheckBox* filter_ = nullptr;
    QComboBox* shape_ = nullptr;
    QComboBox* tone_ = nullptr;
    std::array<QComboBox*, 4> parts_{};
    JointControl* joints_ = nullptr;
    // Four characters of the last mesh chosen, which pick the textures that belong to it.
    std::string matchKey_;
};

}  // namespace kinemor
