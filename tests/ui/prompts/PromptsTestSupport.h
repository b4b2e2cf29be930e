#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "support/ScriptedPrompts.h"

namespace kinemor::uitest {

// Shows a dialog without entering its modal loop and waits until it has the keyboard.
inline bool showActive(QWidget& dialog) {
    dialog.show();
    dialog.activateWindow();
    return QTest::qWaitForWindowActive(&dialog);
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
template <typename T>
void whenModal(std::function<void(T*)> act, int attempts = 300) {
    QTimer::singleShot(10, qApp, [act, attempts] {
        if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
            act(modal);
        } else if (attempts > 0) {
            whenModal<T>(act, attempts - 1);
        }
    });
}

}  // namespace kinemor::uitest
