#pragma once

// Windows for the UI suites, which run under Xvfb with no window manager: nothing here waits for
// the X server to hand a window the keyboard, nor for a time to pass.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace kinemor::uitest {

// Generous bounds for waits on a state; a loaded machine may take long, a sound run never does.
inline constexpr int kExposedTimeoutMs = 30000;
inline constexpr int kStateTimeoutMs = 30000;

// Shows a top-level window, waits until it is mapped and makes it Qt's active window directly,
// so that shortcuts, focus changes and focus-out checks work at once. The X server's own focus
// comes late or never without a window manager; the request made here only keeps it from
// disagreeing later. The focus goes to `focus` when given, else to the window's focus widget.
inline bool showReady(QWidget& window, QWidget* focus = nullptr) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, kExposedTimeoutMs))
        return false;
    if (!window.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
        window.activateWindow();
    QApplication::setActiveWindow(&window);
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
    return QApplication::activeWindow() == &window;
}

// Runs the event loop until everything posted before the call has been handled, such as a check
// queued by a focus change. The marker is itself a zero-delay timer, so it fires after the ones
// already queued; the wait ends when it has, not after a fixed time.
inline bool settle() {
    auto done = std::make_shared<bool>(false);
    QTimer::singleShot(0, qApp, [done] { *done = true; });
    return QTest::qWaitFor([done] { return *done; }, kStateTimeoutMs);
}

// A double click as the window system delivers it: press, release, double-click press,
// release. QTest::mouseDClick alone sends only the third, which item views take for a first
// press.
inline void doubleClick(QWidget* widget, QPoint position) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, position);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, position);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, position);
}

}  // namespace kinemor::uitest
