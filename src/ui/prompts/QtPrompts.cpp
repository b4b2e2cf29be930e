/*
 * Answers the program's questions with modal Qt dialogs. Each call builds its dialog on the stack,
 * blocks in exec until the user closes it, and reads the answer before the dialog is destroyed; a
 * cancelled dialog gives nullopt. Dialogs that ask further questions receive this object, and
 * owner then puts the inner prompt on top of the dialog that raised it. Text passes through
 * fromModelText and paths through fromPath and toPath.
 */
#include "ui/prompts/QtPrompts.h"

#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "ui/prompts/AboutBox.h"
#include "ui/prompts/AddKeyFrameDialog.h"
#include "ui/prompts/ChangePropDialog.h"
#include "ui/prompts/InputNameDialog.h"
#include "ui/prompts/IntValueDialog.h"
#include "ui/prompts/NewKeyFrameDialog.h"
#include "ui/prompts/QtText.h"
#include "ui/prompts/SelectPoseDialog.h"
#include "ui/prompts/SelectSkillDialog.h"
#include "ui/prompts/SelectSubsetDialog.h"

namespace kinemor::ui {

namespace {

QMessageBox::Icon boxIcon(PromptIcon icon) {
    switch (icon) {
        case PromptIcon::Information:
            return QMessageBox::Information;
        case PromptIcon::Warning:
            return QMessageBox::Warning;
        case PromptIcon::Error:
            return QMessageBox::Critical;
        case PromptIcon::Question:
            return QMessageBox::Question;
        case PromptIcon::None:
            // Leaves the switch for the shared return. There is no default label, so a compiler
            // can warn when a new icon is not handled.
            break;
    }
    return QMessageBox::NoIcon;
}

// Uses Qt's own decoding of file names; toPath applies the matching encoding on the way back, so
// the two must be changed together.
QString fromPath(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

std::filesystem::path toPath(const QString& name) {
    return std::filesystem::path(QFile::encodeName(name).toStdString());
}

}  // namespace

// While a modal dialog is open, the main window is blocked. A message raised by that dialog, such
// as a refused number, must belong to it rather than to the window behind.
QWidget* QtPrompts::owner() const {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return window_;
}

void QtPrompts::message(std::string_view text, std::string_view caption, PromptIcon icon) {
    QMessageBox box(boxIcon(icon), fromModelText(caption), fromModelText(text), QMessageBox::Ok,
                    owner());
    // Returns only when the box is closed, which lets the dialogs' checks change the edit or move
    // the focus right after the call.
    box.exec();
}

bool QtPrompts::askYesNo(std::string_view text, std::string_view caption) {
    QMessageBox box(QMessageBox::Question, fromModelText(caption), fromModelText(text),
                    QMessageBox::Yes | QMessageBox::No, owner());
    box.setDefaultButton(QMessageBox::Yes);
    // Enter means Yes; Escape falls to the No button and gives false.
    return box.exec() == QMessageBox::Yes;
}

std::optional<std::filesystem::path> QtPrompts::runFileDialog(const FileRequest& request,
                                                              bool save) {
    QFileDialog dialog(owner(), fromModelText(request.title));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Opening accepts only a file that exists, while saving also takes a new name.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The filters arrive as one string with a filter on each line. Empty lines are skipped, so "A
    // (*.a)\n\nB (*.b)" gives two filters.
    const QStringList filters =
        fromModelText(request.filters).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    // Set on the dialog itself, so the overwrite question is asked about the final name.
    QString suffix = fromModelText(request.defaultExtension);
    // ".psl" becomes "psl". An extension of nothing but dots ends up empty and sets no suffix.
    while (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    if (!suffix.isEmpty())
        dialog.setDefaultSuffix(suffix);
    if (!request.initialPath.empty()) {
        const QString initial = fromPath(request.initialPath);
        const QFileInfo info(initial);
        // The initial path may be a folder or a file. For "poses/walk.psl" the dialog opens in
        // "poses" if that folder exists and preselects "walk.psl"; if it does not, only the name
        // is used.
        if (info.isDir()) {
            dialog.setDirectory(initial);
        } else {
            // For a bare file name path() is ".", so the dialog starts in the current directory.
            if (!info.path().isEmpty() && QFileInfo(info.path()).isDir())
                dialog.setDirectory(info.path());
            // A pattern such as "*.psl" only repeats the filter.
            if (!info.fileName().contains(QLatin1Char('*')))
                dialog.selectFile(info.fileName());
        }
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return toPath(dialog.selectedFiles().front());
}

std::optional<std::filesystem::path> QtPrompts::openFile(const FileRequest& request) {
    return runFileDialog(request, false);
}

std::optional<std::filesystem::path> QtPrompts::saveFile(const FileRequest& request) {
    return runFileDialog(request, true);
}

std::optional<std::uint32_t> QtPrompts::chooseColour(std::uint32_t initial) {
    const QColor colour = QColorDialog::getColor(colourFromModel(initial), owner());
    // Qt reports a cancelled colour dialog as an invalid colour.
    if (!colour.isValid())
        return std::nullopt;
    return colourToModel(colour);
}

void QtPrompts::about() {
    AboutBox box(owner());
    box.exec();
}

std::optional<SelectPoseResult> QtPrompts::selectPose(const SelectPoseRequest& request) {
    SelectPoseDialog dialog(request, *this, owner());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosen();
}

std::optional<SubsetDefinition> QtPrompts::selectSubset(const SelectSubsetRequest& request) {
    SelectSubsetDialog dialog(request, owner());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosen();
}

std::optional<std::string> QtPrompts::inputName() {
    InputNameDialog dialog(owner());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // An empty name entered with OK is returned as a string, which keeps it apart from cancelling.
    return dialog.name();
}

std::optional<AddKeyFrameResult> QtPrompts::addKeyFrame(const AddKeyFrameRequest& request) {
    AddKeyFrameDialog dialog(request, *this, owner());
    // Cancelling gives up the key frame only. Subsets added while the dialog was open have already
    // gone to the request's hook and are not taken back.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosen();
}

std::optional<NewKeyFrameResult> QtPrompts::newKeyFrame(const NewKeyFrameRequest& request) {
    NewKeyFrameDialog dialog(request, *this, owner());
    // Accepted is reached only when the length check let the dialog close, so the length read
    // below comes from a text that passed.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosen();
}

std::optional<ChangePropResult> QtPrompts::changeProp(const ChangePropRequest& request) {
    ChangePropDialog dialog(request, owner());
    // The request is passed without prompts because this dialog has no check that could refuse a
    // value.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosen();
}

std::optional<int> QtPrompts::inputValue(const IntValueRequest& request) {
    IntValueDialog dialog(request, *this, owner());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The number is read from the edit while the dialog still exists.
    return dialog.value();
}

std::optional<int> QtPrompts::selectSkill(const SelectSkillRequest& request) {
    SelectSkillDialog dialog(request, owner());
    // Cancelling gives nullopt rather than a special number, so 0 or a negative result would still
    // count as an answer.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosen();
}

}  // namespace kinemor::ui
