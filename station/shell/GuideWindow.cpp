/*
 * Shows an HTML guide file in its own top-level window, filled edge to edge by a text browser.
 */
#include "station/shell/GuideWindow.h"

#include "common/ui/ScreenPlacement.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

GuideWindow::GuideWindow(const QString& title, QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("GuideWindow"));
    setWindowTitle(title);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("GuideText"));
    m_browser->setAccessibleName(title);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    screen_placement::place(*this, QSize(860, 680));
}

bool GuideWindow::open(const QString& guideFile)
{
    const QFileInfo info(guideFile);
    if (!info.isReadable())
        return false;
    // The file's folder becomes the search path, so relative picture links in the page resolve.
    m_browser->setSearchPaths({info.absolutePath()});
    m_browser->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    // A readable file that yields an empty document still counts as failure.
    return !m_browser->document()->isEmpty();
}
