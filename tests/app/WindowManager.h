#pragma once
// The close box as the window manager delivers it: a close request from the window system, which
// Qt passes to the window unless a modal dialog blocks it (a QWindow::close() from code is let
// through; a person's click is not).

#include <qpa/qwindowsysteminterface.h>

#include <QWidget>
#include <QWindow>

namespace tavrin::test {

inline void WindowManagerClose(QWidget& window)
{
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(window.windowHandle());
}

}  // namespace tavrin::test
