#pragma once

#include "common/LanguageTexts.h"
#include "station/data/Message.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>

class Session;

// The station's interface texts of base/lang.ini, read for one language code.
// The login dialog's captions P1-P9 and the login's status texts v1-v5.
struct LoginTexts {
    QString windowTitle;   // P1
    QString passwordLabel; // P2
    QString loginLabel;    // P3
    QString title;         // P4
    QString subtitle;      // P5
    QString okButton;      // P6
    QString cancelButton;  // P7
    QString prompt;        // P8
    QString usbProbe;      // P9

    QString checkingSite;     // v1
    QString connecting;       // v2
    QString checkingPassword; // v3
    QString wrongLogin;       // v4
    QString siteUnreachable;  // v5

    static LoginTexts load(const QString& programFolder, const QString& lang);
};

// The main window's texts: messages U1 to U100 and the F captions of its controls.
class MainTexts {
public:
    static MainTexts load(const QString& programFolder, const QString& lang);

    // Every F key the main window reads, in increasing order.
    static const QList<int>& fKeys();

    QString u(int n) const { return n >= 1 && n <= 100 ? m_u[size_t(n)] : QString(); }
    QString u(Message message) const { return u(int(message)); }
    // Empty for a key that is not read.
    QString f(int key) const { return m_f.value(key); }
    void storeMessages(Session& session) const;
    // A key the window reads by its control's name (picture links, menu entries).
    QString text(const QString& key) const { return m_file.text(key, LanguageTexts::kCaptionMissing); }

private:
    LanguageTexts m_file;
    std::array<QString, 101> m_u;
    QHash<int, QString> m_f;
};
