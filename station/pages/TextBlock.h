#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// How a text item is laid out on a page: the lines a multi-line edit box of the given width
// would show, one font height apart, each shifted by its alignment.
namespace textblock {

// Windows alignment codes of a layout row.
enum Alignment { Vertical = -1, Left = 0, Centre = 1, Right = 2 };

struct Line {
    QString text;
    int x = 0;
    int y = 0;
};

struct Layout {
    std::vector<Line> lines;
    // The line count; unset when the text is drawn as one line without a width.
    std::optional<int> count;
};

// The font of a layout row: face, size in points at 96 pixels per inch, bold or regular.
QFont pageFont(const QString& face, int points, bool bold);
// The line step of a font: its character height in pixels without leading.
int lineStep(int points);
// Lines of a word-wrapped text as a sunken edit box of that total width breaks it.
QStringList wrap(const QFont& font, int width, const QString& text);
// Horizontal shift of a line inside the width for an alignment, halves rounded to even.
int alignOffset(int width, int lineWidth, int alignment);
Layout layout(const QFont& font, int points, int x, int y, int width, int alignment, const QString& text);

} // namespace textblock
