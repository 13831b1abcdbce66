#pragma once

#include "common/LanguageTexts.h"

#include <QString>
#include <QStringList>

// base/tavrix.ini as the updater reads it at every activation.
struct UpdaterSettings {
    bool installMode = false; // no base/tavrix.ini: the station has not been installed yet
    QString version;          // "instal" in install mode
    QString lang;             // empty in install mode
    QString operatorNumber;

    static UpdaterSettings read(const QString& programFolder);
};

// The status texts upd1..upd20 by what they say; each value is its key's number.
enum class UpdaterStatus {
    CannotDeleteFile = 1,
    Checking = 2,
    Downloading = 3,
    NoFurtherUpdates = 5,
    NotInstalled = 7,
    ContactSupport = 8,
    ServerUnreachable = 9,
    CheckTheConnection = 10,
    Installing = 11,
    UpdatingDatabase = 13,
    SelectingServer = 14,
};

// The updater's texts of base/lang.ini: window captions up1..up9 and the status texts
// upd1..upd<upd_n> (a table of 20).
class UpdaterTexts {
public:
    static constexpr int kStatusCount = 20;

    static UpdaterTexts load(const QString& programFolder, const QString& lang);

    bool fileFound() const { return m_texts.fileFound(); }
    // A status text, empty when not loaded or outside 1..20.
    QString status(int number) const;
    QString status(UpdaterStatus which) const { return status(int(which)); }
    // True when the language's section holds the key upN.
    bool hasCaption(int number) const;
    // The value of upN, or def when the file or the key is missing.
    QString caption(int number, const QString& def) const;
    // Why a package was refused: ups1 no signature, ups2 a signature that does not verify,
    // ups3 a damaged key file.
    QString refusal(int number) const;

private:
    LanguageTexts m_texts;
    QStringList m_status;
};

// The window's captions after the settings and texts of one activation.
struct WindowCaptions {
    QString title = QStringLiteral("Проверка обновлений");
    QString subtitle = QStringLiteral("Энергоинформационное тестирование");
    QString productName = QStringLiteral("ТАВРИКС");
    QString disclaimer = QStringLiteral("(не медицинский вид тестирования)");
    QString updateHeading = QStringLiteral("Обновление программы:");
    QString versionLabel = QStringLiteral("Версия программы:");
    QString version = QStringLiteral("версия");
    QString operatorNumberLabel = QStringLiteral("Ваш номер:");
    QString operatorNumber = QStringLiteral("Label9");
    QString updateButton = QStringLiteral("Обновить (Update)");
    bool versionVisible = true;

    static WindowCaptions make(const UpdaterSettings& settings, const UpdaterTexts& texts);
};
