#pragma once

#include <QObject>
#include <functional>
#include <string>
#include <vector>

#include "platform/Prompts.h"

class QComboBox;
class QDialog;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

// Pieces every dialog of the editor is built from.
namespace kinemor::ui {

// The OK (default) and, unless okOnly, Cancel buttons at the foot of a dialog, wired to accept
// and reject. The buttons take the focus only by Tab, so clicking them never counts as leaving
// an edit: OK runs the dialog's checks itself and Cancel runs none.
QHBoxLayout* dialogButtons(QDialog* dialog, bool okOnly = false);

// A combo box listing names in the given order, opened at index (limited to the list; no
// selection when the list is empty).
QComboBox* nameCombo(const std::vector<std::string>& names, int index, QWidget* parent);
// The name at a list index; empty when the index is outside the list.
std::string nameAt(const std::vector<std::string>& names, int index);
// Puts a name into the combo at a position and selects it, without emitting signals.
void insertName(QComboBox* combo, int position, const std::string& name);

// The "Add" of a joint subset: asks for the joints and a name the subset list does not hold,
// hands an accepted subset to the hook (it joins the pose library at once) and puts it into
// the sorted names and the combo, selected.
void addNewSubset(Prompts& prompts, const SelectSubsetRequest& request,
                  std::vector<std::string>& subsetNames, const AddSubsetHook& hook,
                  QComboBox* combo);

// An edit for whole numbers (digits, a leading minus).
QLineEdit* numberEdit(QWidget* parent);

// Runs a check when the edit loses the focus to another control of its window; a refused value
// takes the focus back to the edit. The check runs once the focus change has settled, so it may
// open a message box. Focus lost to another window or to a menu is not checked.
class FocusOutCheck : public QObject {
    Q_OBJECT
  public:
    // The check returns false when it refused the text (it reports why itself).
    FocusOutCheck(QLineEdit* edit, std::function<bool()> check);

    // Runs the check now; on refusal the edit gets the focus back with its text selected.
    bool run();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLineEdit* edit_;
    std::function<bool()> check_;
    bool running_ = false;
};

}  // namespace kinemor::ui
