/*
 * Answers the program's prompts with modal Qt dialogs, each of which blocks the caller until it is
 * closed. Texts arrive as UTF-8 and are converted by toQ. Cancelling a file or colour dialog gives
 * an empty optional, so callers can tell it from a choice.
 */
#include "ui/shell/ShellPrompts.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>

#include "ui/shell/PanelWidgets.h"

namespace kinemor {

namespace {

QString toQ(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A value without a case of its own shows no icon.
QMessageBox::Icon toIcon(PromptIcon icon) {
    switch (icon) {
        case PromptIcon::Information:
            return QMessageBox::Information;
        case PromptIcon::Warning:
            return QMessageBox::Warning;
        case PromptIcon::Error:
            return QMessageBox::Critical;
        case PromptIcon::Question:
            return QMessageBox::Question;
        default:
            return QMessageBox::NoIcon;
    }
}

}  // namespace

void ShellPrompts::message(std::string_view text, std::string_view caption, PromptIcon icon) {
    QMessageBox box(toIcon(icon), toQ(caption), toQ(text), QMessageBox::Ok, parent_);
    box.exec();
}

bool ShellPrompts::askYesNo(std::string_view text, std::string_view caption) {
    QMessageBox box(QMessageBox::Question, toQ(caption), toQ(text),
                    QMessageBox::Yes | QMessageBox::No, parent_);
    // Closing the box without pressing Yes counts as no.
    return box.exec() == QMessageBox::Yes;
}

std::optional<std::filesystem::path> ShellPrompts::runFileDialog(const FileRequest& request,
                                                                 bool save) {
    QFileDialog dialog(parent_, toQ(request.title));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving may name a file that does not exist yet; opening requires one that does.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly, false);
    // The filters come as one text with a line for each, and empty lines are dropped.
    dialog.setNameFilters(toQ(request.filters).split('\n', Qt::SkipEmptyParts));
    QString suffix = toQ(request.defaultExtension);
    // The suffix is passed without its dot: ".txt" becomes "txt".
    if (suffix.startsWith('.'))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    if (!request.initialPath.empty()) {
        const QString initial = QString::fromStdString(request.initialPath.string());
        // A folder is where the dialog starts. Any other path, even of a file that does not exist,
        // is preselected as the file name.
        if (QFileInfo(initial).isDir())
            dialog.setDirectory(initial);
        else
            dialog.selectFile(initial);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().first().toStdString());
}

std::optional<std::filesystem::path> ShellPrompts::openFile(const FileRequest& request) {
    return runFileDialog(request, false);
}

std::optional<std::filesystem::path> ShellPrompts::saveFile(const FileRequest& request) {
    return runFileDialog(request, true);
}

std::optional<std::uint32_t> ShellPrompts::chooseColour(std::uint32_t initial) {
    const QColor chosen = QColorDialog::getColor(toQColor(initial), parent_);
    // Qt reports a cancelled colour dialog as an invalid colour.
    if (!chosen.isValid())
        return std::nullopt;
    return fromQColor(chosen);
}

}  // namespace kinemor
