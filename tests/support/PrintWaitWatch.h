#pragma once
// Watches, for as long as it lives, what the program shows while it waits for the printing
// system: whether the waiting panel came, after how long, whether the busy pointer showed, whether
// a modal window blocked the panel, and whether a window went on being painted. It can end the
// wait as soon as the panel shows, the way a person does: a click at its Cancel button's place or
// Esc pressed where the keyboard is, each through the application's routing (which drops what a
// blocked window would get), or its close box (a close of its window, which that routing does not
// drop: a panel blocked by a modal window shows in PanelBlocked instead).

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>
#include <utility>

#include "platform/PrintWaitPanel.h"

namespace tavrin::test {

// Runs a command as the window does: from within its event loop, which waits for events again
// once the command has ended (so a command that met a silent printing system has ended when the
// next one runs).
inline void FromTheWindow(const std::function<void()>& command)
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        command();
        loop.quit();
    });
    loop.exec();
}

// Lets an event loop wait for events once, as the window's loop does between two commands.
inline void WaitForEvents()
{
    FromTheWindow([] {});
}

// A left click at the centre of a widget as a person makes it: delivered to the window found
// under that point, through the application.
inline void ClickAt(const QWidget& target)
{
    const QPoint global = target.mapToGlobal(target.rect().center());
    const QWidget* under = QApplication::widgetAt(global);
    QWindow* window = under ? under->window()->windowHandle() : nullptr;
    if (window) QTest::mouseClick(window, Qt::LeftButton, {}, window->mapFromGlobal(global));
}

class PrintWaitWatch final : public QObject {
public:
    enum class End { None, Cancel, Escape, CloseBox };
    // painted: a window to keep asking to paint, counting its paint events (none when null).
    explicit PrintWaitWatch(End end, QWidget* painted = nullptr) : end_(end), painted_(painted)
    {
        clock_.start();
        qApp->installEventFilter(this);
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { Look(); });
        timer_.start();
    }
    ~PrintWaitWatch() override { qApp->removeEventFilter(this); }
    // Ends the wait only once ready() holds (the panel showing is enough when not set), so that a
    // test gives Cancel at the point it means.
    void EndWhen(std::function<bool()> ready) { ready_ = std::move(ready); }

    bool PanelShown() const { return shownAfterMs_ >= 0; }
    qint64 PanelShownAfterMs() const { return shownAfterMs_; }
    QString PanelText() const { return text_; }
    bool BusyPointerSeen() const { return busySeen_; }
    int PaintsWhileWaiting() const { return paints_; }
    // A modal window blocked the panel: the user's clicks, keys and close box would not reach it.
    bool PanelBlocked() const { return blocked_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (painted_ && watched == painted_ && e->type() == QEvent::Paint && Panel()) ++paints_;
        if (e->type() == QEvent::WindowBlocked && dynamic_cast<PrintWaitPanel*>(watched)) blocked_ = true;
        return false;
    }

private:
    static PrintWaitPanel* Panel()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* p = dynamic_cast<PrintWaitPanel*>(w); p && p->isVisible()) return p;
        }
        return nullptr;
    }
    void Look()
    {
        PrintWaitPanel* panel = Panel();
        if (!panel) return;
        if (shownAfterMs_ < 0) {
            shownAfterMs_ = clock_.elapsed();
            text_ = panel->Label1->text();
        }
        if (QApplication::overrideCursor()) busySeen_ = true;
        if (painted_) painted_->update();
        if (ready_ && !ready_()) return;
        switch (end_) {
            case End::None:
                break;
            case End::Cancel:
                ClickAt(*panel->Command1);
                break;
            case End::Escape:
                if (QWindow* keyboard = QGuiApplication::focusWindow()) QTest::keyClick(keyboard, Qt::Key_Escape);
                break;
            case End::CloseBox:
                panel->windowHandle()->close();
                break;
        }
    }

    End end_;
    QWidget* painted_;
    std::function<bool()> ready_;
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 shownAfterMs_ = -1;
    QString text_;
    bool busySeen_ = false;
    bool blocked_ = false;
    int paints_ = 0;
};

}  // namespace tavrin::test
