/*
 * Runs the work synchronously while an indeterminate, cancel-less progress dialog on the stack is
 * shown, relabelling it with each step the work reports.
 */
#include "station/shell/ProgressWindow.h"

#include <QCoreApplication>
#include <QProgressDialog>

void withProgressWindow(QWidget* parent, const QString& name, const QString& title,
                        const std::function<void(const station_backup::Progress&)>& work)
{
    QProgressDialog progress(parent);
    progress.setObjectName(name);
    progress.setWindowTitle(title);
    progress.setAccessibleName(title);
    progress.setLabelText(title);
    progress.setCancelButton(nullptr);
    progress.setRange(0, 0);
    progress.setMinimumDuration(0);
    progress.setWindowModality(Qt::WindowModal);
    progress.show();
    // Each step also pumps the event loop so the dialog repaints; the dialog disappears once the
    // work returns and the dialog goes out of scope.
    work([&](const QString& step) {
        progress.setLabelText(title + QStringLiteral(": ") + step);
        QCoreApplication::processEvents();
    });
}
