/*
 * Edits the sequencer's command tree: a tree view picks a node, and the widgets below it show and
 * change that node's type, actions or loop numbers. The user's changes become commands run through
 * PanelActions, after which the handlers renew the affected rows and ask the panel for a refresh.
 * selected_ is the node being shown and items_ maps node ids to tree rows, so both have to follow
 * every change to the tree. Lists are filled again only when what they depend on has changed, and
 * their signals are blocked meanwhile, so that showing a node is not taken for a choice.
 */
#include "ui/shell/SequencingPage.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "core/Numbers.h"
#include "sequencer/CommandNode.h"
#include "ui/shell/ControlPanel.h"
#include "ui/shell/PanelActions.h"
#include "ui/shell/PanelWidgets.h"

namespace kinemor {

namespace {

// refresh() recognises the root by this id as well as by its kind.
constexpr int kRootId = 1;
// Tree indexes are the positions of the three radio buttons, which are also the values cast to
// SequencerTree; 0 is Sim1.
constexpr int kSim2Tree = 1;
constexpr int kBothTree = 2;
// Item data of the "<Edit>" action: the figure's own animation.
constexpr int kEditAction = -1;
const char* const kEdit = "<Edit>";

// Node-type list families: 0 anything (an Unset node), 1 containers, 2 leaves.
int kindMode(CommandKind kind) {
    switch (kind) {
        case CommandKind::Loop:
        case CommandKind::RandomLoop:
        case CommandKind::RandomSelect:
            return 1;
        case CommandKind::Action:
        case CommandKind::Wait:
            return 2;
        default:
            // The root gets this family too, but refresh() hides its type list.
            return 0;
    }
}

// These texts must match the entries fillKindList() adds, because refresh() finds the current type
// in the list by its text.
const char* kindText(CommandKind kind) {
    switch (kind) {
        case CommandKind::Loop:
            return "Loop*n";
        case CommandKind::RandomLoop:
            return "Random loop";
        case CommandKind::RandomSelect:
            return "Random select";
        case CommandKind::Action:
            return "Action";
        case CommandKind::Wait:
            return "Wait";
        default:
            return "Unset";
    }
}

// The caption doubles as the object name, so a new caption also changes what a lookup by object
// name finds.
QPushButton* button(const char* text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(text);
    return b;
}

QLabel* rightLabel(const char* text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// The widest value a loop edit holds: any 32-bit count a state file may bring.
const char* const kWidestLoopValue = "-2147483648";

// Wide enough to show the widest value whole, in the edit's own font and style.
int loopEditWidth(const QLineEdit& edit) {
    QStyleOptionFrame option;
    option.initFrom(&edit);
    // A new frame option has a line width of zero, and the style adds the frame from this field;
    // left unset, the edit could come out too narrow for its text.
    option.lineWidth = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit);
    const QMargins margins = edit.textMargins();
    // The line edit keeps 2 pixels on each side of its text, and the cursor needs one more.
    const QSize text(edit.fontMetrics().horizontalAdvance(kWidestLoopValue) + 5 + margins.left() +
                         margins.right(),
                     edit.fontMetrics().height());
    return edit.style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, &edit).width();
}

// Qt reports the main Return key and the keypad's Enter as two different keys.
bool isEnterKey(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

}  // namespace

// Creates the widgets, then the layouts, and connects the signals last, so that building the page
// runs none of its handlers.
SequencingPage::SequencingPage(PanelActions& actions, ControlPanel& panel)
    : QWidget(&panel), actions_(actions), panel_(panel) {
    auto* figuresGroup = new QGroupBox("Figures to be controlled", this);
    auto* figuresLayout = new QHBoxLayout(figuresGroup);
    auto* treeGroup = new QButtonGroup(this);
    const char* const treeTexts[] = {"Sim1", "Sim2", "Both"};
    for (int t = 0; t < 3; ++t) {
        trees_[static_cast<std::size_t>(t)] = new QRadioButton(treeTexts[t], figuresGroup);
        treeGroup->addButton(trees_[static_cast<std::size_t>(t)], t);
        figuresLayout->addWidget(trees_[static_cast<std::size_t>(t)]);
    }

    tree_ = new QTreeWidget(this);
    tree_->setHeaderHidden(true);
    tree_->setRootIsDecorated(true);
    tree_->setDragDropMode(QAbstractItemView::NoDragDrop);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    add_ = button("Add", this);
    addChild_ = button("+Child", this);
    delete_ = button("Delete", this);
    run_ = button("Run", this);
    halt_ = button("Halt", this);
    write_ = button("Write", this);
    load_ = button("Load", this);
    // The space bar is the program's Step key: on a focused Run button it would start the run
    // again instead (while an action plays Step is disabled, and the key reaches the button).
    run_->installEventFilter(this);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {add_, addChild_, delete_, run_, halt_, write_, load_})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* treeRow = new QHBoxLayout;
    treeRow->addWidget(tree_, 1);
    treeRow->addLayout(buttons);

    kindLabel_ = rightLabel("Change node type", this);
    kind_ = makeList(this);
    firstLabels_[0] = rightLabel("Sim1 Action", this);
    firstLabels_[1] = new QLabel("Sim2 Action", this);
    firstLabels_[1]->setAlignment(Qt::AlignCenter);
    first_ = makeList(this);
    randomLabel_ = rightLabel("Random between", this);
    loopLabel_ = rightLabel("Loop count", this);
    // Ten digits: every count a state file may hold can be typed again (parseInt keeps larger
    // values at the 32-bit limits).
    auto* numberValidator =
        new QRegularExpressionValidator(QRegularExpression("-?[0-9]{0,10}"), this);
    minimum_ = new QLineEdit(this);
    count_ = new QLineEdit(this);
    for (QLineEdit* edit : {minimum_, count_}) {
        edit->setAlignment(Qt::AlignRight);
        edit->setValidator(numberValidator);
        edit->setFixedWidth(loopEditWidth(*edit));
        // The filter sees the edit lose the focus or receive Enter, the two moments at which
        // checkLoopEdit() takes over its value.
        edit->installEventFilter(this);
    }
    andLabel_ = new QLabel("and", this);
    andLabel_->setAlignment(Qt::AlignCenter);
    secondLabel_ = rightLabel("Sim2 Action", this);
    second_ = makeList(this);

    auto* nodeGrid = new QGridLayout;
    nodeGrid->addWidget(kindLabel_, 0, 0);
    nodeGrid->addWidget(kind_, 0, 1);
    // Both labels sit in one grid cell, as do the random and loop labels below. That works because
    // refresh() shows at most one of each pair.
    nodeGrid->addWidget(firstLabels_[0], 1, 0);
    nodeGrid->addWidget(firstLabels_[1], 1, 0);
    nodeGrid->addWidget(first_, 1, 1);
    nodeGrid->addWidget(randomLabel_, 2, 0);
    nodeGrid->addWidget(loopLabel_, 2, 0);
    auto* numbers = new QHBoxLayout;
    numbers->addWidget(minimum_);
    numbers->addWidget(andLabel_);
    numbers->addWidget(count_);
    numbers->addStretch(1);
    nodeGrid->addLayout(numbers, 2, 1);
    nodeGrid->addWidget(secondLabel_, 3, 0);
    nodeGrid->addWidget(second_, 3, 1);
    nodeGrid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(figuresGroup);
    layout->addLayout(treeRow, 1);
    layout->addLayout(nodeGrid);

    // An item carries only its node's id, and the node is looked up when the row becomes current.
    // A null item means that the tree has no current row; the page then keeps the node it was
    // showing.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!item)
            return;
        selected_ = actions_.mutableScene().sequencer.FindNode(item->data(0, Qt::UserRole).toInt());
        panel_.refreshSequencing(true);
        panel_.setRepaintCountdown(3);
    });
    connect(add_, &QPushButton::clicked, this, [this] { onAdd(false); });
    connect(addChild_, &QPushButton::clicked, this, [this] { onAdd(true); });
    connect(delete_, &QPushButton::clicked, this, [this] { onDelete(); });
    for (int t = 0; t < 3; ++t) {
        // clicked is sent for the user's own choice but not for setChecked(), so refresh() can set
        // the buttons without selecting a tree again.
        connect(trees_[static_cast<std::size_t>(t)], &QRadioButton::clicked, this, [this, t] {
            actions_.run(SelectTreeCommand{static_cast<SequencerTree>(t)});
            buildTreeView();
        });
    }
    // currentIndexChanged is also sent when code fills a list or sets its index, which is why
    // refresh() blocks the signals of all three lists while it works on them.
    connect(kind_, &QComboBox::currentIndexChanged, this, [this](int i) { onKindChosen(i); });
    connect(first_, &QComboBox::currentIndexChanged, this,
            [this](int i) { onActionChosen(true, i); });
    connect(second_, &QComboBox::currentIndexChanged, this,
            [this](int i) { onActionChosen(false, i); });
    connect(run_, &QPushButton::clicked, this, [this] { onRun(); });
    connect(halt_, &QPushButton::clicked, this, [this] { actions_.run(HaltSequenceCommand{}); });
    connect(write_, &QPushButton::clicked, this, [this] { onWrite(); });
    connect(load_, &QPushButton::clicked, this, [this] { onLoad(); });
}

// Null for no node and also for a node without a row, such as the root, which buildTreeView()
// leaves out.
QTreeWidgetItem* SequencingPage::itemOf(const CommandNode* node) const {
    return node ? items_.value(node->id, nullptr) : nullptr;
}

// Without a parent the row goes to the top level, and without after it goes to the end. When after
// is given it must be a row under the same parent, since the new row is placed directly behind it.
QTreeWidgetItem* SequencingPage::addItem(CommandNode& node, QTreeWidgetItem* parent,
                                         QTreeWidgetItem* after) {
    QTreeWidgetItem* item = nullptr;
    if (parent)
        item = after ? new QTreeWidgetItem(parent, after) : new QTreeWidgetItem(parent);
    else
        item = after ? new QTreeWidgetItem(tree_, after) : new QTreeWidgetItem(tree_);
    item->setText(0, fromGameText(node.label));
    item->setData(0, Qt::UserRole, node.id);
    items_.insert(node.id, item);
    return item;
}

void SequencingPage::renewItemText(const CommandNode& node) {
    if (QTreeWidgetItem* item = itemOf(&node))
        item->setText(0, fromGameText(node.label));
}

// With the tree's signals blocked, the handler that follows the current row does not run, so the
// caller must set selected_ and ask for the refresh itself.
void SequencingPage::selectItem(QTreeWidgetItem* item) {
    const QSignalBlocker blocker(tree_);
    tree_->setCurrentItem(item);
}

// Builds all rows anew and selects the root. As the root has no row, no item is current
// afterwards, and +Child then adds a top-level node.
void SequencingPage::buildTreeView() {
    Sequencer& sequencer = actions_.mutableScene().sequencer;
    {
        const QSignalBlocker blocker(tree_);
        tree_->clear();
        // The tree has just deleted its items, so the pointers kept here would dangle.
        items_.clear();
        // Breadth first, each node's children in order, without recursion: a tree read from a
        // file may be deep.
        std::vector<std::pair<CommandNode*, QTreeWidgetItem*>> work;
        if (CommandNode* root = sequencer.root()) {
            for (CommandNode* c = sequencer.firstChild(*root); c; c = sequencer.nextSibling(*c))
                work.emplace_back(c, nullptr);
        }
        // The list grows while it is walked, so it is read by index and each pair is copied before
        // more are added, which may move the storage. For top-level nodes A and B, where A has a
        // child C, the order is A, B, C; a parent's row therefore exists before its children need
        // it.
        for (std::size_t i = 0; i < work.size(); ++i) {
            auto [node, parent] = work[i];
            QTreeWidgetItem* item = addItem(*node, parent, nullptr);
            for (CommandNode* c = sequencer.firstChild(*node); c; c = sequencer.nextSibling(*c))
                work.emplace_back(c, item);
        }
        tree_->expandAll();
    }
    // The node shown before may be gone from the rebuilt tree, so the old pointer must not be
    // kept.
    selected_ = sequencer.root();
    panel_.refreshSequencing(true);
}

// Offers the types of one family, sorted by text; mode 2, for example, gives Action and Wait. The
// numbers become item data that onKindChosen() casts to CommandKind, so they must agree with that
// enum. The caller blocks the list's signals, as clearing and filling change the current index.
void SequencingPage::fillKindList(int mode) {
    struct Entry {
        const char* text;
        int kind;
    };
    std::vector<Entry> entries;
    if (mode == 0)
        entries.push_back({"Unset", -1});
    if (mode == 0 || mode == 2) {
        entries.push_back({"Action", 4});
        entries.push_back({"Wait", 5});
    }
    if (mode == 0 || mode == 1) {
        entries.push_back({"Loop*n", 1});
        entries.push_back({"Random loop", 2});
        entries.push_back({"Random select", 3});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return QString::compare(a.text, b.text, Qt::CaseInsensitive) < 0;
    });
    kind_->clear();
    for (const Entry& e : entries)
        kind_->addItem(e.text, e.kind);
    kindMode_ = mode;
}

// Lists every catalog action that has a name, with "<Edit>" added while the first figure has an
// animation of its own. Sorting separates a row's position from its catalog index, so the index
// travels as item data.
void SequencingPage::fillFirstActions() {
    const Scene& scene = actions_.scene();
    const AnimationCatalog& catalog = scene.animationCatalog;
    struct Entry {
        QString text;
        int index;
    };
    std::vector<Entry> entries;
    firstOffersEdit_ = scene.AnimationLength(true) > 0;
    if (firstOffersEdit_)
        entries.push_back({kEdit, kEditAction});
    for (int i = 0; i < catalog.count(); ++i) {
        if (auto name = catalog.nameOf(i))
            entries.push_back({fromGameText(*name), i});
    }
    // The stable sort keeps catalog order among names that differ only in case.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return QString::compare(a.text, b.text, Qt::CaseInsensitive) < 0;
    });
    first_->clear();
    for (const Entry& e : entries)
        first_->addItem(e.text, e.index);
    // The tree and the "<Edit>" state used for this fill are remembered, so refresh() can tell
    // when the list is out of date.
    firstTree_ = scene.sequencer.selected();
    firstFilled_ = true;
    // No animation has a negative length, so this makes refresh() fill the second list again too,
    // even if the frame count is the same as before.
    secondFrames_ = -3;
}

// Offers only actions exactly as long as the first one. With a first action of 30 frames and an
// own animation of 25 for the second figure, "<Edit>" is left out and only the catalog's 30-frame
// actions appear.
void SequencingPage::fillSecondActions(int frames) {
    const Scene& scene = actions_.scene();
    const AnimationCatalog& catalog = scene.animationCatalog;
    second_->clear();
    struct Entry {
        QString text;
        int index;
    };
    std::vector<Entry> entries;
    if (scene.AnimationLength(false) == frames)
        entries.push_back({kEdit, kEditAction});
    // k counts the matches, not the catalog entries; a negative index marks the end of them.
    for (int k = 0;; ++k) {
        const int i = catalog.nthWithFrames(k, frames);
        if (i < 0)
            break;
        if (auto name = catalog.nameOf(i))
            entries.push_back({fromGameText(*name), i});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return QString::compare(a.text, b.text, Qt::CaseInsensitive) < 0;
    });
    for (const Entry& e : entries)
        second_->addItem(e.text, e.index);
    secondFrames_ = frames;
}

// Shows the node's first action (low) or second action (high) in the list. The entry is found by
// its text, so entries with the same name cannot be told apart here.
void SequencingPage::selectAction(QComboBox* list, CommandNode& node, bool first) {
    const AnimationCatalog& catalog = actions_.scene().animationCatalog;
    const int index = first ? node.low : node.high;
    auto name = catalog.nameOf(index);
    // Before the catalog's first scan no index names anything; the node keeps its actions.
    if (!name && !catalog.notScanned() && index != kEditAction) {
        // This goes straight to the scene, so merely showing a node runs no command. The question
        // whether the action is missing is asked only afterwards, below.
        actions_.resetActionIndex(node, first);
        name = std::nullopt;
    }
    // An action the catalog lacks is none of the list's entries, "<Edit>" included.
    const int shown = name                        ? findListText(list, fromGameText(*name))
                      : node.missingAction(first) ? -1
                                                  : list->findData(kEditAction);
    // An action the list does not offer shows no selection rather than some other entry.
    list->setCurrentIndex(shown);
}

// Brings all widgets in line with selected_. It may be repeated at any time, since it blocks the
// lists' signals and refills them only when needed.
void SequencingPage::refresh() {
    if (treeNeedsBuild_) {
        // Cleared before the build, because buildTreeView() asks the panel for another refresh,
        // which could otherwise start the build again.
        treeNeedsBuild_ = false;
        buildTreeView();
        return;
    }
    CommandNode* node = selected_;
    if (!node)
        return;
    const Scene& scene = actions_.scene();
    const int treeIndex = scene.sequencer.selected();
    for (int t = 0; t < 3; ++t)
        trees_[static_cast<std::size_t>(t)]->setChecked(treeIndex == t);
    const CommandKind kind = node->kind;
    const bool isRoot = node->id == kRootId || kind == CommandKind::Root;
    const bool isAction = kind == CommandKind::Action;
    // Leaves take no children, and an Unset node must be given a container type first.
    addChild_->setEnabled(kind != CommandKind::Action && kind != CommandKind::Wait &&
                          kind != CommandKind::Unset);
    add_->setEnabled(!isRoot);
    delete_->setEnabled(!isRoot);

    const bool loop = kind == CommandKind::Loop;
    const bool randomLoop = kind == CommandKind::RandomLoop;
    // high holds a loop's count or a random loop's upper bound, and low the lower bound. A random
    // loop between 2 and 5 shows low 2 in minimum_ and high 5 in count_; a plain loop of 4 shows
    // only high. In an Action node the same two fields hold the action indexes.
    count_->setVisible(loop || randomLoop);
    if (loop || randomLoop)
        count_->setText(QString::number(node->high));
    loopLabel_->setVisible(loop);
    andLabel_->setVisible(randomLoop);
    minimum_->setVisible(randomLoop);
    randomLabel_->setVisible(randomLoop);
    if (randomLoop)
        minimum_->setText(QString::number(node->low));

    kindLabel_->setVisible(!isRoot);
    kind_->setVisible(!isRoot);
    {
        // Without the blocker, selecting the node's type here would reach onKindChosen() and run a
        // command on the node.
        const QSignalBlocker blocker(kind_);
        const int mode = kindMode(kind);
        if (mode != kindMode_)
            fillKindList(mode);
        kind_->setCurrentIndex(kind_->findText(kindText(kind)));
    }

    {
        const QSignalBlocker b1(first_), b2(second_);
        if (isAction) {
            // The catalog's flag is asked first so that it is taken even when another condition
            // alone would cause the fill; left standing, it would cause a second one. It is asked
            // only for Action nodes, so a scan made while another type is shown is still noticed
            // later.
            if (actions_.takeCatalogChanged() || !firstFilled_ ||
                firstOffersEdit_ != (scene.AnimationLength(true) > 0) || firstTree_ != treeIndex)
                fillFirstActions();
            selectAction(first_, *node, true);
        }
        first_->setVisible(isAction);
        firstLabels_[0]->setVisible(isAction && treeIndex != kSim2Tree);
        firstLabels_[1]->setVisible(isAction && treeIndex == kSim2Tree);

        const bool both = isAction && treeIndex == kBothTree;
        if (both) {
            // Read only after the first list is handled, because selectAction() may have just
            // reset low. An own animation has its length in the scene, any other action in the
            // catalog.
            const int frames = node->low == kEditAction
                                   ? scene.AnimationLength(true)
                                   : scene.animationCatalog.framesOf(node->low);
            if (frames != secondFrames_)
                fillSecondActions(frames);
            selectAction(second_, *node, false);
        }
        second_->setVisible(both);
        secondLabel_->setVisible(both);
    }
    renewItemText(*node);
}

// Asks for a refresh when the action lists on show no longer match the catalog or the first
// figure's animation. It only looks at the catalog's flag; refresh() is what takes it. Other node
// types show no action list, so they can wait.
void SequencingPage::refreshIfListsStale() {
    if (!selected_ || selected_->kind != CommandKind::Action)
        return;
    const Scene& scene = actions_.scene();
    if (scene.animationCatalog.changed() || firstOffersEdit_ != (scene.AnimationLength(true) > 0))
        panel_.refreshSequencing(true);
}

// Adds a node as a child of the selected one or as its sibling, and places the one new row by
// hand, so the rest of the tree keeps its rows. When the command names no node, nothing changes on
// the page.
void SequencingPage::onAdd(bool child) {
    if (!selected_)
        return;
    CommandNode* node = actions_.nodeOf(actions_.run(AddNodeCommand{selected_->id, child}));
    if (!node)
        return;
    QTreeWidgetItem* selectedItem = itemOf(selected_);
    // A child goes behind the existing children, a sibling directly behind the selected row. For a
    // top-level row parent() is null, which addItem() takes as the top level.
    QTreeWidgetItem* item =
        child ? addItem(*node, selectedItem, nullptr)
              : addItem(*node, selectedItem ? selectedItem->parent() : nullptr, selectedItem);
    if (selectedItem)
        selectedItem->setExpanded(true);
    selectItem(item);
    selected_ = node;
    panel_.refreshSequencing(true);
}

void SequencingPage::onDelete() {
    if (!selected_)
        return;
    // From here until buildTreeView() resets it, selected_ may point to a node that no longer
    // exists, so nothing may use it in between.
    actions_.run(RemoveNodeCommand{selected_->id});
    buildTreeView();
}

// A negative index means that the list has no current entry, so there is no type to apply.
void SequencingPage::onKindChosen(int index) {
    if (!selected_ || index < 0)
        return;
    // The id is kept because the node is looked up again after the command instead of relying on
    // the old pointer.
    const int id = selected_->id;
    actions_.run(
        ChangeNodeKindCommand{id, static_cast<CommandKind>(kind_->itemData(index).toInt())});
    if (CommandNode* node = actions_.mutableScene().sequencer.FindNode(id))
        selected_ = node;
    renewItemText(*selected_);
    panel_.refreshSequencing(true);
}

void SequencingPage::onActionChosen(bool first, int index) {
    if (!selected_ || index < 0)
        return;
    QComboBox* list = first ? first_ : second_;
    const int i = list->itemData(index).toInt();
    auto name = actions_.scene().animationCatalog.nameOf(i);
    // Both the "<Edit>" entry and an index that names no action end up as kEditAction.
    const int chosen = name ? i : kEditAction;
    CommandNode& node = *selected_;
    // Choosing the action the node already has changes nothing (a loop count stays); "<Edit>"
    // for an action the catalog lacks does replace it.
    if (chosen == (first ? node.low : node.high) && !node.missingAction(first))
        return;
    actions_.run(SetNodeActionCommand{node.id, !first, chosen});
    renewItemText(node);
    // A new first action can change the frame count and with it the choices for the second, so the
    // page is refreshed; a new second action affects no other list, and a repaint is enough.
    if (first)
        panel_.refreshSequencing(true);
    else
        panel_.update();
}

bool SequencingPage::eventFilter(QObject* watched, QEvent* event) {
    const bool loopEdit = watched == count_ || watched == minimum_;
    // While a command shows its message the edit may lose the focus again; checkingEdit_ keeps
    // that from checking the same value a second time. The event itself still goes on to the base
    // class.
    if (event->type() == QEvent::FocusOut && loopEdit && !checkingEdit_)
        checkLoopEdit(static_cast<QLineEdit*>(watched));
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (key && watched == run_) {
        const auto& press = static_cast<const QKeyEvent&>(*event);
        // Space never presses Run; Enter does, so the button still works from the keyboard.
        if (press.key() == Qt::Key_Space)
            return true;
        // Only the first press clicks, so holding Enter down starts one run. Repeats and the
        // release are swallowed as well, and the button does not see them.
        if (isEnterKey(press)) {
            if (event->type() == QEvent::KeyPress && !press.isAutoRepeat())
                run_->click();
            return true;
        }
    }
    // Enter commits the value as leaving the edit does.
    if (event->type() == QEvent::KeyPress && loopEdit && !checkingEdit_ &&
        isEnterKey(static_cast<const QKeyEvent&>(*event))) {
        checkLoopEdit(static_cast<QLineEdit*>(watched));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Writes the edit's number to the selected node and returns false only when the command refused
// it. An edit no longer on show may still hold the text of a node selected earlier, so it is
// skipped.
bool SequencingPage::checkLoopEdit(QLineEdit* edit) {
    CommandNode* node = selected_;
    if (!node || !edit->isVisible())
        return true;
    // Ten digits can exceed 32 bits: 9999999999 passes the validator and arrives here as
    // 2147483647.
    const int v = parseInt(edit->text().toLatin1().constData());
    // The command shows the message of a refused value; the focus goes back to the edit.
    checkingEdit_ = true;
    const CommandResult r = actions_.run(SetLoopValueCommand{node->id, edit == minimum_, v});
    if (r.message)
        edit->setFocus();
    // Cleared only after setFocus(), which can take the focus from the other loop edit; that edit
    // would otherwise be checked in the middle of this one.
    checkingEdit_ = false;
    if (r.message)
        return false;
    renewItemText(*node);
    panel_.update();
    return true;
}

void SequencingPage::onRun() {
    const CommandResult r = actions_.run(RunSequenceCommand{});
    // Checking the tree may have put swapped random bounds right: labels follow.
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        if (const CommandNode* node = actions_.mutableScene().sequencer.FindNode(it.key()))
            it.value()->setText(0, fromGameText(node->label));
    }
    // A message may come with a node to select. If it names none, or one without a row, the
    // selection stays as it was.
    if (r.message) {
        CommandNode* bad = actions_.nodeOf(r);
        if (QTreeWidgetItem* item = itemOf(bad)) {
            selectItem(item);
            selected_ = bad;
        }
    }
    panel_.refreshSequencing(true);
}

void SequencingPage::onWrite() {
    actions_.run(WriteStateFileCommand{});
}

void SequencingPage::onLoad() {
    // The part lists the loaded figures refill belong to the load's step.
    const PanelActions::Gesture gesture(actions_);
    // The gesture lasts until the function returns, so commands that the refreshes below run join
    // the load's undo step.
    const CommandResult r = actions_.run(LoadStateFileCommand{});
    // The rows and selected_ may refer to nodes that the load has replaced, and the rebuild renews
    // both.
    if (r.rebuildTree)
        buildTreeView();
    // The figures may have new parts, types and arrangement: shown as the file has them, not
    // dressed again from the lists' filter.
    if (r.change.characterPage)
        panel_.refreshCharacterKeepingParts(true);
}

}  // namespace kinemor
