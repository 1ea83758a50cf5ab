#pragma once
// What the window manager does to a window, as it delivers it through the window system: the
// close box (a close request, which Qt passes to the window unless a modal dialog blocks it; a
// QWindow::close() from code is let through, a person's click is not), a resize and an expose.

#include <qpa/qwindowsysteminterface.h>

#include <QRect>
#include <QSize>
#include <QWidget>
#include <QWindow>

namespace tavrin::test {

inline void WindowManagerClose(QWidget& window)
{
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(window.windowHandle());
}

inline void WindowManagerResize(QWidget& window, QSize size)
{
    QWindow* handle = window.windowHandle();
    QWindowSystemInterface::handleGeometryChange<QWindowSystemInterface::SynchronousDelivery>(
        handle, QRect(handle->geometry().topLeft(), size));
}

// The whole window uncovered again.
inline void WindowManagerExpose(QWidget& window)
{
    QWindowSystemInterface::handleExposeEvent<QWindowSystemInterface::SynchronousDelivery>(
        window.windowHandle(), QRect(QPoint(), window.size()));
}

}  // namespace tavrin::test
