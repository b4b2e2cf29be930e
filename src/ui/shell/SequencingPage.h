#pragma once

#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QWidget>

#include <array>

namespace kinemor {

class CommandNode;
class ControlPanel;
class PanelActions;

// "Sequencing": the command tree of Sim1, Sim2 or both figures, its nodes' kinds, actions, loop
// counts and random bounds, and the buttons that edit, run, halt, write and load the trees.
class SequencingPage final : public QWidget {
  public:
    SequencingPage(PanelActions& actions, ControlPanel& panel);

    // Draws the selected node's controls; builds the tree view the first time.
    void refresh();
    // Clears the tree view and fills it from the selected tree; the Root becomes selected.
    void buildTreeView();
    // Refreshes when the first action list no longer matches the catalog or the first figure.
    void refreshIfListsStale();

    CommandNode* selectedNode() const { return selected_; }
    QTreeWidget* tree() const { return tree_; }
    QRadioButton* treeButton(int tree) const { return trees_[static_cast<std::size_t>(tree)]; }
    QPushButton* addButton() const { return add_; }
    QPushButton* addChildButton() const { return addChild_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* runButton() const { return run_; }
    QPushButton* haltButton() const { return halt_; }
    QPushButton* writeButton() const { return write_; }
    QPushButton* loadButton() const { return load_; }
    QComboBox* kindList() const { return kind_; }
    QLabel* kindLabel() const { return kindLabel_; }
    QComboBox* firstActionList() const { return first_; }
    QComboBox* secondActionList() const { return second_; }
    QLabel* firstActionLabel(int tree) const { return firstLabels_[tree == 1 ? 1 : 0]; }
    QLabel* secondActionLabel() const { return secondLabel_; }
    QLineEdit* countEdit() const { return count_; }
    QLineEdit* minimumEdit() const { return minimum_; }
    QLabel* loopCountLabel() const { return loopLabel_; }
    QLabel* randomLabel() const { return randomLabel_; }
    QLabel* andLabel() const { return andLabel_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void selectItem(QTreeWidgetItem* item);
    QTreeWidgetItem* itemOf(const CommandNode* node) const;
    QTreeWidgetItem* addItem(CommandNode& node, QTreeWidgetItem* parent, QTreeWidgetItem* after);
    void renewItemText(const CommandNode& node);
    void fillKindList(int mode);
    void fillFirstActions();
    void fillSecondActions(int frames);
    void selectAction(QComboBox* list, CommandNode& node, bool first);
    void onAdd(bool child);
    void onDelete();
    void onKindChosen(int index);
    void onActionChosen(bool first, int index);
    // Checks a loop edit that lost the focus; false when its value was refused.
    bool checkLoopEdit(QLineEdit* edit);
    void onRun();
    void onWrite();
    void onLoad();

    PanelActions& actions_;
    ControlPanel& panel_;
    std::array<QRadioButton*, 3> trees_{};
    QTreeWidget* tree_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* addChild_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* run_ = nullptr;
    QPushButton* halt_ = nullptr;
    QPushButton* write_ = nullptr;
    QPushButton* load_ = nullptr;
    QLabel* kindLabel_ = nullptr;
    QComboBox* kind_ = nullptr;
    std::array<QLabel*, 2> firstLabels_{};
    QComboBox* first_ = nullptr;
    QLabel* randomLabel_ = nullptr;
    QLabel* loopLabel_ = nullptr;
    QLineEdit* minimum_ = nullptr;
    QLabel* andLabel_ = nullptr;
    QLineEdit* count_ = nullptr;
    QLabel* secondLabel_ = nullptr;
    QComboBox* second_ = nullptr;

    bool treeNeedsBuild_ = true;
    CommandNode* selected_ = nullptr;
    QHash<int, QTreeWidgetItem*> items_;
    int kindMode_ = -1;
    int secondFrames_ = -1;
    // What the first action list was filled for: whether "<Edit>" was offered, and the tree.
    bool firstOffersEdit_ = false;
    int firstTree_ = -1;
    bool firstFilled_ = false;
    bool checkingEdit_ = false;
};

}  // namespace kinemor
