#pragma once

#include "station/remote/MessageCenter.h"

#include <QDialog>
#include <QUrl>

class DataModule;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextBrowser;

// The messages window Tmess1: every message and reply of the run, the operator's earlier
// messages kept on the station, the reply field and the read confirmation that releases the
// close button (the only way to close it).
class MessagesWindow : public QDialog {
    Q_OBJECT
public:
    MessagesWindow(DataModule& station, QWidget* parent = nullptr);

    // Fills the window from the central server, as when it is shown, and the earlier messages
    // from the station's archive as they were before this showing.
    void fetchMessages();
    void readConfirmed(bool checked);
    void sendReply();
    void closeWindow();
    void openLink(const QUrl& url);

    // Shows the window modally after filling it.
    int showMessages();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void applyTexts();
    void appendBold(QTextBrowser* text, const QString& line, const QString& colour);
    QString headingOf(const MessageCenter::Message& message) const;
    void showEarlierMessages();

    DataModule& m_data;
    MessageCenter m_center;
    QTabWidget* m_tabs;
    QTextBrowser* m_text;
    QTextBrowser* m_earlier;
    QLineEdit* m_reply;
    QCheckBox* m_read;
    QPushButton* m_send;
    QPushButton* m_close;
    QString m_messageHeading, m_replyHeading;
};
