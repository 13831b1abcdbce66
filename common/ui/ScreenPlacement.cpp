#include "common/ui/ScreenPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QRect screen_placement::centred(QSize wanted, const QRect& available)
{
    QRect placed(QPoint(0, 0), wanted.boundedTo(available.size()));
    placed.moveCenter(available.center());
    return placed;
}

void screen_placement::place(QWidget& window, QSize wanted)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        window.resize(wanted);
        return;
    }
    // The frame (title bar and borders) comes on top of the window's own size; the platform
    // window must exist to know it.
    window.winId();
    const QSize frame = window.frameGeometry().size() - window.geometry().size();
    const QRect placed = centred(wanted + frame, screen->availableGeometry());
    window.resize(placed.size() - frame);
    window.move(placed.topLeft());
}
