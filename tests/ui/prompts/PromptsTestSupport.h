#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "support/ScriptedPrompts.h"
#include "ui/UiTestWindow.h"

namespace kinemor::uitest {

// Shows a dialog without entering its modal loop and gives it the keyboard (see showReady: no
// wait for the window manager's activation).
inline bool showActive(QWidget& dialog) {
    return showReady(dialog);
}

// Replaces an edit's text as typing would, leaving the focus in it.
inline void retype(QLineEdit* edit, const char* text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// The texts of the messages a scripted prompts object showed.
inline std::vector<std::string> messageTexts(const testing::ScriptedPrompts& prompts) {
    std::vector<std::string> texts;
    for (const auto& shown : prompts.messages())
        texts.push_back(shown.text + " / " + shown.caption);
    return texts;
}

// Runs act on the modal window of type T once one is open (polling while a modal loop runs).
// The poll gives up only after a generous time, not after a count of polls that a loaded
// machine may spend before the window is even shown.
template <typename T>
void whenModal(std::function<void(T*)> act,
               QDeadlineTimer deadline = QDeadlineTimer(kStateTimeoutMs)) {
    QTimer::singleShot(10, qApp, [act, deadline] {
        if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
            act(modal);
        } else if (!deadline.hasExpired()) {
            whenModal<T>(act, deadline);
        }
    });
}

}  // namespace kinemor::uitest
