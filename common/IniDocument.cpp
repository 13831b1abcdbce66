/*
 * Parses ini text into a preamble and an ordered list of sections of lines, looks up and changes
 * keys in memory, and writes the text back. fromBytes picks the encoding by byte-order mark,
 * splits on LF with an optional CR, and files each line under the last header seen. toBytes
 * rebuilds every line in the same order with CRLF endings. Lookups scan linearly with
 * case-insensitive names, and where a section or key repeats, the first one wins; the ini
 * functions do one whole load, change and save per call.
 */
#include "common/IniDocument.h"

#include "common/FileOps.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {
bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A two-byte mark selects UTF-16 and a three-byte mark UTF-8, and each mark is cut off before
// decoding; bytes with no mark are read as UTF-8.
QString decode(const QByteArray& bytes, IniDocument::Encoding& encoding)
{
    encoding = IniDocument::Encoding::Utf8;
    if (bytes.startsWith("\xFF\xFE")) {
        encoding = IniDocument::Encoding::Utf16Le;
        QStringDecoder decoder(QStringDecoder::Utf16LE);
        return decoder(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        encoding = IniDocument::Encoding::Utf16Le;
        QStringDecoder decoder(QStringDecoder::Utf16BE);
        return decoder(bytes.mid(2));
    }
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    return QString::fromUtf8(bytes);
}
} // namespace

IniDocument IniDocument::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return IniDocument();
    return fromBytes(file.readAll());
}

IniDocument IniDocument::fromBytes(const QByteArray& bytes)
{
    IniDocument doc;
    const QString text = decode(bytes, doc.m_encoding);
    Section* current = nullptr;
    for (QStringView raw : QStringView(text).split(QLatin1Char('\n'))) {
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        const QStringView line = raw.trimmed();
        // target is taken before the header test: a header pushes to m_sections, which can move
        // every Section, but that branch continues before target is used again.
        std::vector<Line>& target = current ? current->lines : doc.m_preamble;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed().toString();
            // A repeated header reopens the first section of that name, so its later lines are
            // appended there and a save writes one header for both.
            current = doc.findSection(name);
            if (!current) {
                doc.m_sections.push_back(Section{name, {}});
                current = &doc.m_sections.back();
            }
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // eq > 0 makes a line that starts with '=' a non-key line, and a ';' line is kept verbatim
        // even when it holds '='. Key lines keep only the trimmed key and value, so spaces around
        // '=' are lost on save, while other lines keep their untrimmed raw text.
        if (eq > 0 && !line.startsWith(QLatin1Char(';')))
            target.push_back(Line{line.left(eq).trimmed().toString(), line.mid(eq + 1).trimmed().toString()});
        else
            target.push_back(Line{QString(), raw.toString()});
    }
    // A final newline leaves one empty line behind; it is written again on save.
    auto dropTrailingBlank = [](std::vector<Line>& lines) {
        if (!lines.empty() && lines.back().key.isEmpty() && lines.back().value.trimmed().isEmpty())
            lines.pop_back();
    };
    // Only the last list can hold that empty line: splitting "a=1\n" gives "a=1" and "", the "" is
    // dropped, and the save writes "a=1\r\n" once.
    dropTrailingBlank(doc.m_sections.empty() ? doc.m_preamble : doc.m_sections.back().lines);
    return doc;
}

QByteArray IniDocument::toBytes() const
{
    QString text;
    auto writeLines = [&text](const std::vector<Line>& lines) {
        for (const Line& line : lines)
            text +=
                (line.key.isEmpty() ? line.value : line.key + QLatin1Char('=') + line.value) + QLatin1String("\r\n");
    };
    writeLines(m_preamble);
    for (const Section& section : m_sections) {
        text += QLatin1Char('[') + section.name + QLatin1String("]\r\n");
        writeLines(section.lines);
    }
    // UTF-8 output has no byte-order mark even when the input had one; UTF-16 output always starts
    // with the little-endian mark.
    if (m_encoding == Encoding::Utf16Le) {
        QStringEncoder encoder(QStringEncoder::Utf16LE);
        return QByteArray("\xFF\xFE", 2) + QByteArray(encoder(text));
    }
    return text.toUtf8();
}

bool IniDocument::save(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(toBytes());
    return fileops::commitDurably(file);
}

const IniDocument::Section* IniDocument::findSection(const QString& name) const
{
    for (const Section& section : m_sections)
        if (sameName(section.name, name))
            return &section;
    return nullptr;
}

IniDocument::Section* IniDocument::findSection(const QString& name)
{
    return const_cast<Section*>(std::as_const(*this).findSection(name));
}

const IniDocument::Line* IniDocument::findLine(const Section& section, const QString& key)
{
    // Lines with an empty key are comments or blanks and never match, even when key itself is
    // empty.
    for (const Line& line : section.lines)
        if (!line.key.isEmpty() && sameName(line.key, key))
            return &line;
    return nullptr;
}

QString IniDocument::readString(const QString& section, const QString& key, const QString& def) const
{
    const Section* s = findSection(section);
    const Line* line = s ? findLine(*s, key) : nullptr;
    return line ? line->value : def;
}

int IniDocument::readInteger(const QString& section, const QString& key, int def) const
{
    bool ok = false;
    // A missing key reads as an empty string, which fails toInt, as does a value such as "12abc",
    // so both give def.
    const int value = readString(section, key, QString()).toInt(&ok);
    return ok ? value : def;
}

void IniDocument::writeString(const QString& section, const QString& key, const QString& value)
{
    Section* s = findSection(section);
    if (!s) {
        m_sections.push_back(Section{section, {}});
        s = &m_sections.back();
    }
    // Only the value of the first line with this key changes; the key keeps the spelling it has in
    // the file.
    if (auto* line = const_cast<Line*>(findLine(*s, key))) {
        line->value = value;
        return;
    }
    // New keys go after the last key of the section, before trailing blank lines.
    auto pos = s->lines.end();
    // Example: with lines a=1, ";c", "" and "", pos steps back over the two blank lines and stops
    // at ";c", whose text is not blank, so the new key goes between ";c" and the blanks.
    while (pos != s->lines.begin() && std::prev(pos)->key.isEmpty() && std::prev(pos)->value.trimmed().isEmpty())
        --pos;
    s->lines.insert(pos, Line{key, value});
}

void IniDocument::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

bool IniDocument::hasSection(const QString& section) const { return findSection(section) != nullptr; }

bool IniDocument::hasKey(const QString& section, const QString& key) const
{
    const Section* s = findSection(section);
    return s && findLine(*s, key);
}

QStringList IniDocument::sections() const
{
    QStringList names;
    for (const Section& section : m_sections)
        names << section.name;
    return names;
}

QStringList IniDocument::keys(const QString& section) const
{
    QStringList names;
    // Keys come in file order and in the file's spelling; a key that repeats is listed as often as
    // it occurs.
    if (const Section* s = findSection(section))
        for (const Line& line : s->lines)
            if (!line.key.isEmpty())
                names << line.key;
    return names;
}

namespace ini {

QString readString(const QString& path, const QString& section, const QString& key, const QString& def)
{
    return IniDocument::load(path).readString(section, key, def);
}

int readInteger(const QString& path, const QString& section, const QString& key, int def)
{
    return IniDocument::load(path).readInteger(section, key, def);
}

bool writeString(const QString& path, const QString& section, const QString& key, const QString& value)
{
    IniDocument doc = IniDocument::load(path);
    doc.writeString(section, key, value);
    return doc.save(path);
}

bool writeInteger(const QString& path, const QString& section, const QString& key, int value)
{
    return writeString(path, section, key, QString::number(value));
}

} // namespace ini
