/*
 * Lays out a page text the way a multi-line edit box would show it. pageFont builds the font,
 * mapping common Windows faces to Liberation ones once per process. wrap splits the text into
 * paragraphs and breaks each greedily to the width less the box border. layout then turns the
 * lines into positions one lineStep apart, each shifted by alignOffset.
 */
#include "station/pages/TextBlock.h"

#include "common/NumberText.h"

#include <QFontMetrics>
#include <QRegularExpression>

namespace textblock {

namespace {

// The sunken border of an edit box takes two pixels on each side of its width.
constexpr int kEditBorder = 4;

void installSubstitutions()
{
    // A function-local static, so the substitutions are installed on the first call only.
    [[maybe_unused]] static const bool done = [] {
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Arial Cyr"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Times New Roman Cyr"), QStringLiteral("Liberation Serif"));
        QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Verdana"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
        QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
        return true;
    }();
}

// Greedy breaking of one paragraph at spaces; a word wider than a line breaks inside.
void wrapParagraph(const QFontMetrics& fm, int width, const QString& paragraph, QStringList& out)
{
    const QStringList words = paragraph.split(QLatin1Char(' '));
    QString line;
    for (const QString& word : words) {
        const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (fm.horizontalAdvance(candidate) <= width || (line.isEmpty() && word.isEmpty())) {
            line = candidate;
            continue;
        }
        if (!line.isEmpty()) {
            out << line;
            line.clear();
        }
        QString rest = word;
        // Example: four letters of 20 pixels at width 50 break into "aa" and "aa", and the last
        // piece starts the next line. Each piece keeps at least one character, so the loop ends.
        while (fm.horizontalAdvance(rest) > width && rest.size() > 1) {
            int n = 1;
            while (n < rest.size() && fm.horizontalAdvance(rest.left(n + 1)) <= width)
                ++n;
            out << rest.left(n);
            rest = rest.mid(n);
        }
        line = rest;
    }
    // An empty paragraph still yields one empty line, so blank lines survive.
    out << line;
}

} // namespace

QFont pageFont(const QString& face, int points, bool bold)
{
    installSubstitutions();
    QFont font(face.isEmpty() ? QStringLiteral("Arial") : face);
    // The pixel size equals the line step, and it is at least 1 for a size of 0.
    font.setPixelSize(qMax(1, lineStep(points)));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// Example: 9 points gives 12 pixels; 10 points gives 13.33, rounded to 13.
int lineStep(int points) { return int(numtext::roundHalfEvenToInt(points * 96.0 / 72.0)); }

QStringList wrap(const QFont& font, int width, const QString& text)
{
    QStringList lines;
    // Returning here keeps lines.last() below from running on an empty list.
    if (text.isEmpty())
        return lines;
    const QFontMetrics fm(font);
    const int inner = qMax(1, width - kEditBorder);
    for (const QString& paragraph : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
        wrapParagraph(fm, inner, paragraph, lines);
    // A trailing line break leaves one empty paragraph, which is dropped here; only one is
    // removed.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

int alignOffset(int width, int lineWidth, int alignment)
{
    if (alignment == Centre)
        return int(numtext::roundHalfEvenToInt((width - lineWidth) / 2.0));
    if (alignment == Right)
        return width - lineWidth;
    return 0;
}

Layout layout(const QFont& font, int points, int x, int y, int width, int alignment, const QString& text)
{
    Layout result;
    // Zero width draws the text unwrapped on one line and leaves count unset.
    if (width == 0) {
        result.lines.push_back({text, x, y});
        return result;
    }
    QStringList lines;
    if (alignment == Vertical) {
        // Vertical puts each character on its own line; alignOffset gives each of them offset 0.
        for (const QChar ch : text)
            lines << QString(ch);
    } else {
        lines = wrap(font, width, text);
    }
    const QFontMetrics fm(font);
    const int step = lineStep(points);
    for (int i = 0; i < lines.size(); ++i) {
        const int offset = alignOffset(width, fm.horizontalAdvance(lines[i]), alignment);
        result.lines.push_back({lines[i], x + offset, y + i * step});
    }
    result.count = int(lines.size());
    return result;
}

} // namespace textblock
