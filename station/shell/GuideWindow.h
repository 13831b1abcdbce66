#pragma once

#include <QWidget>

class QTextBrowser;

// The user guide in a window of the station: its HTML page with the pictures beside it.
class GuideWindow : public QWidget {
    Q_OBJECT
public:
    GuideWindow(const QString& title, QWidget* parent = nullptr);

    // Shows the guide's page; false when it could not be read.
    bool open(const QString& guideFile);
    QTextBrowser* browser() const { return m_browser; }

private:
    QTextBrowser* m_browser;
};
