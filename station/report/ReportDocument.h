#pragma once

#include "station/report/ReportTexts.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <stdexcept>

// A report that cannot be made; the message is for the operator and names the file.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The pages of one test in the order the run draws them, with their titles, and who and when
// from its results file: read into memory from a result folder (TD/) or from a stored
// archive, which are left as they are.
class ReportDocument {
public:
    struct Page {
        QString name;     // the bitmap's name without ".bmp" ("lex1")
        QString title;    // from the language file
        QString file;     // full path of the bitmap, or its entry name in an archive
        QByteArray bytes; // the bitmap's file

        // Decodes the bitmap; a null image when it cannot be read.
        QImage decode() const;
        // The bitmap's size from its header, without decoding it.
        QSize size() const;
    };

    // Throws ReportError when the folder holds no page.
    static ReportDocument fromFolder(const QString& folder, const ReportTexts& texts);
    // Throws ReportError when the archive is missing, unreadable or holds no page.
    static ReportDocument fromArchive(const QString& archive, const ReportTexts& texts);

    // Page names in the order of the run's plans (primary, then repeat, then the optional page).
    static const QStringList& planOrder();

    const QList<Page>& pages() const { return m_pages; }
    // The result folder; empty for a document read from an archive.
    QString folder() const { return m_folder; }
    QString patient() const { return m_patient; }
    QString operatorName() const { return m_operator; }
    // When the test was stored: the results file's time.
    QDateTime taken() const { return m_taken; }

    // "patient, dd.MM.yyyy HH:mm" for the PDF's title and the window.
    QString title() const;
    // The PDF's file name: patient, date and time of the test, safe on every file system.
    QString fileName() const;

    // Decodes one page's bitmap; a null image when it cannot be read.
    QImage image(int index) const { return m_pages.value(index).decode(); }

private:
    // A page or the results file, by its lower-case name.
    struct Entry {
        QString file;
        QByteArray bytes;
        QDateTime modified;
    };
    static ReportDocument assemble(const QHash<QString, Entry>& entries, const QString& source,
                                   const ReportTexts& texts);

    QList<Page> m_pages;
    QString m_folder;
    QString m_patient;
    QString m_operator;
    QDateTime m_taken;
};
