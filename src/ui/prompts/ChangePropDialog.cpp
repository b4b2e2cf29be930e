/*
 * Offers a mesh list and a texture list, each in its own titled box, opened at the indices of the
 * request. The dialog keeps a copy of the request, so chosen can return each selected index
 * together with its name from the same list.
 */
#include "ui/prompts/ChangePropDialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QVBoxLayout>

#include "platform/DialogRules.h"
#include "ui/prompts/DialogParts.h"
#include "ui/prompts/QtText.h"

namespace kinemor::ui {

namespace {

// Takes over a combo that was created as a child of the dialog. From here on the box owns it,
// while the caller's pointer stays valid.
QGroupBox* group(const QString& title, QComboBox* combo, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    combo->setParent(box);
    auto* inner = new QVBoxLayout(box);
    inner->addWidget(combo);
    return box;
}

}  // namespace

ChangePropDialog::ChangePropDialog(const ChangePropRequest& request, QWidget* parent)
    : QDialog(parent), request_(request) {
    setWindowTitle(fromModelText(dialog::kChangePropTitle));
    // nameCombo limits the index to the list: 7 with three names opens at 2, and -1 opens at 0.
    meshes_ = nameCombo(request_.meshNames, request_.meshIndex, this);
    meshes_->setObjectName(QStringLiteral("meshes"));
    textures_ = nameCombo(request_.textureNames, request_.textureIndex, this);
    textures_->setObjectName(QStringLiteral("textures"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group(QStringLiteral("Mesh"), meshes_, this));
    layout->addWidget(group(QStringLiteral("Texture"), textures_, this));
    layout->addLayout(dialogButtons(this));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    meshes_->setFocus();
}

ChangePropResult ChangePropDialog::chosen() const {
    ChangePropResult result;
    // An empty list leaves the index at -1, and nameAt then gives an empty name.
    result.meshIndex = meshes_->currentIndex();
    result.meshName = nameAt(request_.meshNames, result.meshIndex);
    result.textureIndex = textures_->currentIndex();
    result.textureName = nameAt(request_.textureNames, result.textureIndex);
    return result;
}

}  // namespace kinemor::ui
