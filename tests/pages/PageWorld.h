#pragma once

#include "CentralServer.h"
#include "RecordingDialogs.h"
#include "TestApplication.h"
#include "TestFolder.h"
#include "common/Dialogs.h"
#include "common/IniDocument.h"
#include "station/data/DataModule.h"
#include "station/pages/PageRecord.h"
#include "station/pages/ResultPages.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <ostream>
#include <vector>

// A program folder with the templates unpacked into img/tmp/, its local database, a fresh
// central database for layouts and company tables, and the page generators on top.
class PageWorld {
public:
    struct Row {
        QString layout{};
        int kind = 0;
        int order = 0;
        QString source{};
        QString key{};
        QString variant{};
        int x = 100;
        int y = 200;
        int width = 0;
        int alignment = 0;
        int fontSize = 12;
        int boldFlag = 0;
        quint32 colour = 0;
        QString fontFace = QStringLiteral("Arial");
    };

    // withDemo loads the shipped demo content of the central server instead of an empty one.
    explicit PageWorld(bool withDemo = false);

    DataModule& data() { return m_data; }
    CentralDatabase& central() { return *m_central; }
    ResultPages& pages() { return m_pages; }
    TestFolder& folder() { return m_folder; }

    void addRow(const Row& row);
    // Results files, section -> key -> value, saved as the engine saves them (UTF-16).
    using Values = std::map<QString, std::map<QString, QString>>;
    void writeResults(const Values& values, const QString& file = QStringLiteral("base/date.ini"));
    void writeLang(const std::map<QString, QString>& texts);
    void addDiagnosis(int ngrup, const QString& group, double vall4, const QString& name = QStringLiteral("Диагноз"),
                      const QString& product = QStringLiteral("Продукт"), int grDn = 0, int grLife4 = 0);
    void local(const QString& sql) { m_data.local().execute(sql); }

    // What the generators drew, page by page; every world records.
    PageRecord& record() { return m_record; }
    // The page drawn last into TD/<name>.bmp; fails the test and gives an empty page when none was.
    const PageRecord::Page& drawn(const QString& name) const;

    QImage output(const QString& name) const;
    QImage templ(const QString& name) const;
    bool produced(const QString& name) const;

private:
    struct Application {
        Application();
    } m_application; // before the charts, which need it
    TestFolder m_folder;
    RecordingDialogs m_dialogs;
    DataModule m_data;
    std::unique_ptr<CentralDatabase> m_central;
    ResultPages m_pages;
    PageRecord m_record;
};

// QStrings as readable text in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// The text blocks of a page as rows to compare, in drawing order:
// "x,y width/alignment face size[b] colour | text", b for bold, the colour a Windows value.
QStringList textRows(const PageRecord::Page& page);
// The same for the blocks whose text contains the given part.
QStringList textRows(const PageRecord::Page& page, const QString& part);
// The charts and pictures pasted on a page, charts first, each in its drawing order: "name x,y".
QStringList pastedRows(const PageRecord::Page& page);
// The chart of that name as pasted last on the page; fails the test when it was not pasted.
ChartLook pastedChart(const PageRecord::Page& page, const QString& name);
