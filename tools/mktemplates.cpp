// Builds the template archive img/shablon.imz: the page backgrounds described in
// assets/templates/templates.ini, the stamp and the two table pictures, drawn with QPainter
// and packed as BMP files. Usage: mktemplates <templates.ini> <shablon.imz>
#include "common/IniDocument.h"
#include "common/ZipArchive.h"

#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The drawing was laid out for a page 1240 pixels wide; wider pages scale it.
double gScale = 1;
// Rounds to the nearest whole pixel after scaling by gScale: with a page 1860 wide, gScale is 1.5,
// so px(17) = int(25.5 + 0.5) = 26.
int px(double pixels) { return int(pixels * gScale + 0.5); }
constexpr int kMargin = 60;

// Sizes are given for the 1240-wide layout and go through px, so text grows with the page width
// just as the boxes do.
QFont font(int pixels, bool bold = false, const QString& face = QStringLiteral("Liberation Sans"))
{
    QFont f(face);
    f.setPixelSize(px(pixels));
    f.setBold(bold);
    return f;
}

// Moves each channel toward white by the fraction 1 - share: share 1 keeps the colour and share 0
// gives white. A red of 0.2 with share 0.5 becomes 1 - 0.8 × 0.5 = 0.6. The colour's alpha is not
// carried over.
QColor tint(const QColor& colour, double share)
{
    return QColor::fromRgbF(float(1 - (1 - colour.redF()) * share), float(1 - (1 - colour.greenF()) * share),
                            float(1 - (1 - colour.blueF()) * share));
}

// Page-wide values read once from the [report] section and handed to every drawing step; width and
// height are the page size in pixels.
struct Report {
    QString organisation;
    QString footer;
    int width;
    int height;
};

// The band runs from the accent to a lighter tint of it across the full width, with a 4-pixel
// darker rule beneath. Title and subtitle are left-aligned in white, and the organisation is
// right-aligned on the title's row.
void drawHeader(QPainter& p, const Report& r, const QString& title, const QString& subtitle, const QColor& accent)
{
    QLinearGradient band(0, 0, r.width, 0);
    band.setColorAt(0, accent);
    band.setColorAt(1, tint(accent, 0.55));
    p.fillRect(0, 0, r.width, px(110), band);
    p.fillRect(0, px(110), r.width, 4, accent.darker(130));
    p.setPen(Qt::white);
    p.setFont(font(34, true));
    p.drawText(QRect(kMargin, px(14), r.width - 2 * kMargin, px(48)), Qt::AlignLeft | Qt::AlignVCenter, title);
    p.setFont(font(17));
    p.drawText(QRect(kMargin, px(60), r.width - 2 * kMargin, px(30)), Qt::AlignLeft | Qt::AlignVCenter, subtitle);
    p.setFont(font(14, true));
    p.drawText(QRect(kMargin, px(14), r.width - 2 * kMargin, px(30)), Qt::AlignRight | Qt::AlignVCenter,
               r.organisation);
}

void drawFooter(QPainter& p, const Report& r, const QColor& accent)
{
    const int y = r.height - 60;
    p.setPen(QPen(tint(accent, 0.6), 2));
    p.drawLine(kMargin, y, r.width - kMargin, y);
    p.setPen(QColor(110, 110, 110));
    p.setFont(font(13));
    p.drawText(QRect(kMargin, y + 8, r.width - 2 * kMargin, 24), Qt::AlignLeft | Qt::AlignVCenter, r.footer);
}

// The strip reaches 20 pixels into each margin. Each head starts 10 pixels left of its cols entry,
// which is used as written and is not scaled by px; a cols entry that is not a number reads as 0.
// Heads without a matching column, or columns without a head, are not drawn.
void drawTableHeads(QPainter& p, const Report& r, const QStringList& heads, const QStringList& cols,
                    const QColor& accent)
{
    const int y = px(120);
    p.fillRect(kMargin - 20, y, r.width - 2 * (kMargin - 20), px(26), tint(accent, 0.18));
    p.setPen(accent.darker(140));
    p.setFont(font(15, true));
    for (int i = 0; i < heads.size() && i < cols.size(); ++i)
        p.drawText(QRect(cols[i].toInt() - 10, y, px(500), px(26)), Qt::AlignLeft | Qt::AlignVCenter, heads[i]);
}

// Draws the background for one ini section on a white page: the side rule, the header, table heads
// only when frame=table, and the footer. heads and cols are split on '|'. A missing accent falls
// back to #2f6f9f, and a missing title or subtitle to empty text.
QImage page(const Report& r, const IniDocument& ini, const QString& name)
{
    QImage image(r.width, r.height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor accent(ini.readString(name, QStringLiteral("accent"), QStringLiteral("#2f6f9f")));
    // A faint side rule frames the body like the margin of a printed form.
    p.fillRect(kMargin - 30, px(150), 3, r.height - px(150) - 80, tint(accent, 0.25));
    drawHeader(p, r, ini.readString(name, QStringLiteral("title"), QString()),
               ini.readString(name, QStringLiteral("subtitle"), QString()), accent);
    if (ini.readString(name, QStringLiteral("frame"), QString()) == QLatin1String("table"))
        drawTableHeads(p, r, ini.readString(name, QStringLiteral("heads"), QString()).split(QLatin1Char('|')),
                       ini.readString(name, QStringLiteral("cols"), QString()).split(QLatin1Char('|')), accent);
    drawFooter(p, r, accent);
    return image;
}

// The stamp has a fixed 220×220 size. The organisation, upper-cased, is set one letter at a time
// around the centre, spread over 300 degrees from -150. Ten letters give a step of 30, placing
// them at -150, -120, … 120 degrees. Each letter sits at radius 83, between the rings of radius
// 100 and 78. qMax keeps an empty name from dividing by zero.
QImage stamp(const Report& r)
{
    QImage image(220, 220, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 70, 170, 200);
    p.setPen(QPen(ink, 5));
    p.drawEllipse(QPointF(110, 110), 100, 100);
    p.setPen(QPen(ink, 2));
    p.drawEllipse(QPointF(110, 110), 78, 78);
    p.setFont(font(13, true));
    const QString text = r.organisation.toUpper();
    const double step = 300.0 / qMax(1, int(text.size()));
    for (int i = 0; i < text.size(); ++i) {
        p.save();
        p.translate(110, 110);
        p.rotate(-150 + i * step);
        p.drawText(QPointF(-5, -83), QString(text[i]));
        p.restore();
    }
    p.setFont(font(22, true));
    p.drawText(QRect(40, 85, 140, 50), Qt::AlignCenter, QStringLiteral("Су-Джок"));
    return image;
}

// bands.first() is the caption and must exist; up to three further entries label the coloured
// boxes. With width 1100 each cell is (1100 - 4) / 3 = 365, so the boxes start at 2, 367 and 732
// and are 359 wide.
QImage scaleTable(int width, const QStringList& bands, const QColor& accent)
{
    QImage image(width, 90, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(accent.darker(130));
    p.setFont(font(15, true));
    p.drawText(QRect(0, 0, width, 26), Qt::AlignLeft | Qt::AlignVCenter, bands.first());
    const QColor colours[] = {QColor(125, 255, 158), QColor(227, 227, 17), QColor(253, 150, 111)};
    const int cell = (width - 4) / 3;
    for (int i = 0; i < 3 && i + 1 < bands.size(); ++i) {
        const QRect box(2 + i * cell, 32, cell - 6, 50);
        p.fillRect(box, colours[i]);
        p.setPen(QColor(90, 90, 90));
        p.drawRect(box);
        p.setFont(font(14));
        p.drawText(box, Qt::AlignCenter, bands[i + 1]);
    }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: mktemplates <templates.ini> <shablon.imz>\n");
        return 2;
    }
    // A page 1240×1754 is assumed when [report] gives no size.
    const IniDocument ini = IniDocument::load(QString::fromLocal8Bit(argv[1]));
    const Report report{ini.readString(QStringLiteral("report"), QStringLiteral("organisation"), QString()),
                        ini.readString(QStringLiteral("report"), QStringLiteral("footer"), QString()),
                        ini.readInteger(QStringLiteral("report"), QStringLiteral("width"), 1240),
                        ini.readInteger(QStringLiteral("report"), QStringLiteral("height"), 1754)};
    // The scale for the pages only: width 2480 gives 2, doubling every px value.
    gScale = report.width / 1240.0;
    // The BMP files live here only until main returns, after zip::create has packed them.
    QTemporaryDir dir;
    QStringList files;
    // Saves the picture as <name>.bmp and records its path for the archive; it returns false when
    // the save fails, and the path is then left out.
    auto write = [&](const QImage& image, const QString& name) {
        const QString file = QDir(dir.path()).filePath(name + QStringLiteral(".bmp"));
        if (!image.save(file, "BMP"))
            return false;
        files << file;
        return true;
    };
    // Once ok is false, the && chains skip every later drawing, and no archive is written.
    bool ok = dir.isValid();
    // Every section except [report] becomes a page named after it, so [lex1] gives lex1.bmp.
    for (const QString& name : ini.sections())
        if (ok && name != QLatin1String("report"))
            ok = write(page(report, ini, name), name);
    // The small pictures keep their own size whatever the page width.
    gScale = 1;
    // The same colour as the pages' default accent #2f6f9f.
    const QColor accent(47, 111, 159);
    ok = ok && write(stamp(report), QStringLiteral("pech"));
    ok = ok
        && write(scaleTable(1100,
                            {QStringLiteral("Шкала веса нарушения"), QStringLiteral("до 10% — норма"),
                             QStringLiteral("10–50% — умеренное"), QStringLiteral("более 50% — выраженное")},
                            accent),
                 QStringLiteral("lex2tab1"));
    ok = ok
        && write(scaleTable(540,
                            {QStringLiteral("Шкала нагрузки"), QStringLiteral("норма"), QStringLiteral("умеренная"),
                             QStringLiteral("высокая")},
                            accent),
                 QStringLiteral("lex2tab2"));
    QString error;
    // A drawing failure leaves error empty, which gives the general message; only a failure of
    // zip::create fills in its own text.
    if (!ok || !zip::create(QString::fromLocal8Bit(argv[2]), files, &error)) {
        std::fprintf(stderr, "mktemplates: %s\n",
                     qPrintable(error.isEmpty() ? QStringLiteral("cannot draw the pictures") : error));
        return 1;
    }
    return 0;
}
