#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// A Windows-style ini file held in memory: sections in square brackets, "key=value" lines.
// Section and key names compare without regard to case; the order of sections and keys is kept;
// lines that are neither (comments, blanks) are kept where they stand. Files are read in
// UTF-16 (LE or BE, by byte-order mark) or UTF-8 (with or without mark) and saved in the
// encoding they were read in, or the one set.
class IniDocument {
public:
    enum class Encoding { Utf8, Utf16Le };

    // A missing or unreadable file gives an empty document.
    static IniDocument load(const QString& path);
    static IniDocument fromBytes(const QByteArray& bytes);

    QByteArray toBytes() const;
    // Writes through a temporary file renamed into place, so a crash never leaves half a file.
    bool save(const QString& path) const;

    Encoding encoding() const { return m_encoding; }
    void setEncoding(Encoding encoding) { m_encoding = encoding; }

    QString readString(const QString& section, const QString& key, const QString& def) const;
    // A value that is not an integer gives the default, as the system's reader does.
    int readInteger(const QString& section, const QString& key, int def) const;
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);

    bool hasSection(const QString& section) const;
    bool hasKey(const QString& section, const QString& key) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;

private:
    struct Line {
        QString key;   // empty for a line that holds no key
        QString value; // the value, or the whole line when there is no key
    };
    struct Section {
        QString name;
        std::vector<Line> lines;
    };

    const Section* findSection(const QString& name) const;
    Section* findSection(const QString& name);
    static const Line* findLine(const Section& section, const QString& key);

    std::vector<Line> m_preamble; // lines before the first section
    std::vector<Section> m_sections;
    Encoding m_encoding = Encoding::Utf8;
};

// One read or write per call, opening and closing the file each time: nothing is cached.
namespace ini {
QString readString(const QString& path, const QString& section, const QString& key, const QString& def);
int readInteger(const QString& path, const QString& section, const QString& key, int def);
bool writeString(const QString& path, const QString& section, const QString& key, const QString& value);
bool writeInteger(const QString& path, const QString& section, const QString& key, int value);
} // namespace ini
