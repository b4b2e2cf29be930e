#pragma once

#include <QDialog>

#include "platform/Prompts.h"

class QComboBox;

namespace kinemor::ui {

// "Add Mesh": a mesh and a texture for a hand or a prop.
class ChangePropDialog : public QDialog {
    Q_OBJECT
  public:
    explicit ChangePropDialog(const ChangePropRequest& request, QWidget* parent = nullptr);
    ChangePropResult chosen() const;

  private:
    ChangePropRequest request_;
    QComboBox* meshes_;
    QComboBox* textures_;
};

}  // namespace kinemor::ui
