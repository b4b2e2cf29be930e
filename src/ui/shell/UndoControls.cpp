#include "ui/shell/UndoControls.h"

#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QTimer>

#include <utility>

#include "ui/shell/PanelActions.h"
#include "ui/shell/PanelWidgets.h"

namespace kinemor {

namespace {

// The first row of the list stands for the state before the oldest step kept.
constexpr const char* kStartRow = "<start>";
constexpr int kDockWidth = 150;

}  // namespace

UndoControls::UndoControls(QMainWindow& window, PanelActions& actions,
                           std::function<void(const CommandResult&)> apply)
    : QObject(&window), actions_(actions), apply_(std::move(apply)) {
    // The Edit menu goes right after the File menu.
    QMenuBar* bar = window.menuBar();
    auto* edit = new QMenu("&Edit", bar);
    const QList<QAction*> menus = bar->actions();
    if (menus.size() > 1)
        bar->insertMenu(menus[1], edit);
    else
        bar->addMenu(edit);
    undo_ = edit->addAction("&Undo");
    undo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redo_ = edit->addAction("&Redo");
    redo_->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    connect(undo_, &QAction::triggered, this, [this] { undo(); });
    connect(redo_, &QAction::triggered, this, [this] { redo(); });

    dock_ = new QDockWidget("Undo history", &window);
    dock_->setObjectName("undoHistory");
    list_ = new QListWidget(dock_);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    dock_->setWidget(list_);
    window.addDockWidget(Qt::RightDockWidgetArea, dock_);
    // Narrow when shown: the scene view keeps most of the window. It starts hidden, since at
    // the window's default size it would squeeze the view until the figures no longer fit;
    // Edit > Undo history shows it.
    window.resizeDocks({dock_}, {kDockWidth}, Qt::Horizontal);
    dock_->hide();
    edit->addSeparator();
    QAction* showDock = dock_->toggleViewAction();
    showDock->setText("Undo &history");
    edit->addAction(showDock);
    // The list is filled again by the move: it happens once the click is over.
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int row = list_->row(item);
        QTimer::singleShot(0, this, [this, row] { goTo(row); });
    });
    sync();
}

void UndoControls::setEnabled(bool enabled) {
    enabled_ = enabled;
    shownRevision_ = ~std::uint64_t{0};
    list_->setEnabled(enabled);
    sync();
}

void UndoControls::sync() {
    const UndoHistory& history = actions_.history();
    if (history.revision() == shownRevision_)
        return;
    shownRevision_ = history.revision();
    const auto undoName = history.undoName();
    const auto redoName = history.redoName();
    undo_->setText(undoName ? "&Undo " + fromGameText(*undoName) : QString("&Undo"));
    redo_->setText(redoName ? "&Redo " + fromGameText(*redoName) : QString("&Redo"));
    undo_->setEnabled(enabled_ && undoName.has_value());
    redo_->setEnabled(enabled_ && redoName.has_value());
    fillList();
}

void UndoControls::fillList() {
    const UndoHistory& history = actions_.history();
    const QSignalBlocker blocker(list_);
    list_->clear();
    list_->addItem(kStartRow);
    for (std::size_t i = 0; i < history.size(); ++i)
        list_->addItem(fromGameText(history.step(i).name));
    // The row of the state the scene is in now is current; the steps after it can be redone
    // and are shown greyed.
    const int current = static_cast<int>(history.position());
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        QFont font = item->font();
        font.setBold(row == current);
        item->setFont(font);
        if (row > current)
            item->setForeground(list_->palette().brush(QPalette::Disabled, QPalette::Text));
    }
    list_->setCurrentRow(current);
    list_->scrollToItem(list_->item(current));
}

void UndoControls::show(const CommandResult& result) {
    // Refreshing the panel refills lists and picks parts through commands: those only follow
    // the restored scene and must not become steps of their own.
    {
        const UndoHistory::Unrecorded quiet(actions_.history());
        apply_(result);
    }
    sync();
}

void UndoControls::undo() {
    if (enabled_ && actions_.history().canUndo())
        show(actions_.history().undo(actions_.mutableScene()));
}

void UndoControls::redo() {
    if (enabled_ && actions_.history().canRedo())
        show(actions_.history().redo(actions_.mutableScene()));
}

void UndoControls::goTo(int position) {
    if (!enabled_ || position < 0)
        return;
    show(actions_.history().goTo(actions_.mutableScene(), static_cast<std::size_t>(position)));
}

}  // namespace kinemor
