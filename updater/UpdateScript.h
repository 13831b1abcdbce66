#pragma once

#include "common/IniDocument.h"
#include "updater/UpdateLog.h"

#include <QString>
#include <QStringList>

class UpdaterTexts;
class UpdaterView;
namespace db {
class Connection;
}

// The script upd/update.ini that every package carries (RunUpdateScript): its sections run in a
// fixed order, failures go to Jupdate.ini. Every path stays inside the program folder, and a
// new updater is left as tavrix.new for the station to swap in, since the running one cannot be
// replaced.
class UpdateScript {
public:
    UpdateScript(QString programFolder, db::Connection& local, const UpdaterTexts& texts, UpdaterView& view);

    // Runs the script; returns the pass status: 0 success, 1 failed. A missing script is success.
    int run();

    // Where a file of the package lands in the program folder: the updater itself goes to
    // tavrix.new. Empty when the path would leave the folder.
    QString placeInFolder(const QString& relative) const;

private:
    QStringList entries(const QString& section) const;
    void fail(const QString& prefix, const QString& message);
    bool refuseOutside(const QString& prefix, const QString& path, const QString& entry);

    void delFile();
    void delDir();
    void createDir();
    bool extrZip();
    bool extractInto(const QString& archive, QString* error);
    void copyFile();
    void reconnect();
    void execSql();
    void fileSql();

    QString m_folder;
    QString m_upd;
    db::Connection& m_local;
    const UpdaterTexts& m_texts;
    UpdaterView& m_view;
    UpdateLog m_log;
    IniDocument m_script;
    QString m_lastDeleteError;
    int m_status = 0;
};

// The text of an SQL file: a byte-order mark selects UTF-8 or UTF-16, otherwise Windows-1251.
QString sqlFileText(const QByteArray& bytes);
