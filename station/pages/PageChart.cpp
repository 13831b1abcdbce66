/*
 * Renders small Qt Charts charts into page images. A PageChart owns a graphics scene holding one
 * QChart of fixed size. Each subclass builds its axes and series in the constructor and exposes
 * setters that change values and rescale the value axis. render activates the layout, paints the
 * scene into a white image, and paints on top of it the subclass's marks (text anchored at chart
 * points), its captions (text placed in boxes) and its extras. look reports the chart as a
 * ChartLook: each bar set or scatter series with its colour and values, the labels of visible
 * axes, the drawn texts, and labels Qt shortened.
 */
#include "station/pages/PageChart.h"

#include "common/NumberText.h"
#include "station/data/PointCodes.h"
#include "station/pages/TextBlock.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QHorizontalBarSeries>
#include <QLegend>
#include <QPainter>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>

namespace {

const QColor kOutline(128, 128, 128);
const QColor kGrid(192, 192, 192);
// Heights of a legend line and of a foot line.
constexpr int kLegendStrip = 16;
constexpr int kFootStrip = 18;

QPen dottedGrid()
{
    QPen pen(kGrid);
    pen.setStyle(Qt::DotLine);
    return pen;
}

// A hidden axis still sets the range that positions the series and that position() maps through.
QValueAxis* hiddenValueAxis(QChart* chart, Qt::Alignment side, double lo, double hi)
{
    auto* axis = new QValueAxis;
    axis->setRange(lo, hi);
    axis->setVisible(false);
    chart->addAxis(axis, side);
    return axis;
}

QBarCategoryAxis* hiddenCategoryAxis(QChart* chart, Qt::Alignment side, const QStringList& categories)
{
    auto* axis = new QBarCategoryAxis;
    axis->append(categories);
    axis->setVisible(false);
    chart->addAxis(axis, side);
    return axis;
}

void attach(QAbstractSeries* series, QAbstractAxis* a, QAbstractAxis* b)
{
    series->attachAxis(a);
    series->attachAxis(b);
}

// Category names "1".."count", e.g. numbered(3) gives 1, 2, 3.
QStringList numbered(int count)
{
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list << QString::number(i);
    return list;
}

// Converts alpha to a 0..100 transparency: alpha 255 gives 0, alpha 128 gives 50.
int transparencyOf(const QColor& colour) { return qRound(100 - colour.alpha() * 100 / 255.0); }

// The alpha is dropped here because look reports it separately as transparency.
QColor opaque(QColor colour)
{
    colour.setAlpha(255);
    return colour;
}

QString markerName(QScatterSeries::MarkerShape shape)
{
    switch (shape) {
    // Any shape other than rectangle or triangle is reported as circle.
    case QScatterSeries::MarkerShapeRectangle: return QStringLiteral("square");
    case QScatterSeries::MarkerShapeTriangle: return QStringLiteral("triangle");
    default: return QStringLiteral("circle");
    }
}

// Blanks and zero-width spaces stand in for empty and repeated category names, which the axis
// cannot hold; the reader sees neither.
QStringList shownLabels(QAbstractAxis* axis)
{
    QStringList labels;
    // Axes of other types report no labels.
    if (auto* categories = qobject_cast<QBarCategoryAxis*>(axis))
        labels = categories->categories();
    else if (auto* ranges = qobject_cast<QCategoryAxis*>(axis))
        labels = ranges->categoriesLabels();
    for (QString& label : labels)
        label = label.remove(QChar(0x200B)).trimmed();
    return labels;
}

} // namespace

PageChart::PageChart(QSize size) : m_size(size), m_scene(std::make_unique<QGraphicsScene>()), m_chart(new QChart)
{
    // The scene owns the chart once it is added, and the scene is deleted with m_scene.
    m_scene->addItem(m_chart);
    m_chart->setBackgroundBrush(Qt::white);
    m_chart->setBackgroundPen(Qt::NoPen);
    m_chart->setBackgroundRoundness(0);
    // A 2-pixel margin by default; BalanceChart replaces it to make room for its legend and foot
    // strips.
    m_chart->setMargins(QMargins(2, 2, 2, 2));
    m_chart->layout()->setContentsMargins(0, 0, 0, 0);
    // The chart's own legend stays hidden; charts that need one draw it as captions.
    m_chart->legend()->hide();
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_chart->setGeometry(QRectF(QPointF(0, 0), QSizeF(size)));
}

PageChart::~PageChart() = default;

QColor PageChart::transparent(QColor colour, int percent)
{
    // percent is transparency: transparent(c, 20) gives alpha round(255*0.8) = 204.
    colour.setAlpha(qRound(255.0 * (100 - percent) / 100.0));
    return colour;
}

QFont PageChart::pixelFont(int pixels, bool bold)
{
    QFont font = textblock::pageFont(QStringLiteral("Arial"), 10, bold);
    // The pixel size overrides the point size of 10 passed to pageFont, so only the face and the
    // bold flag come from that call.
    font.setPixelSize(pixels);
    return font;
}

QPointF PageChart::position(QPointF value, QAbstractSeries* series) const
{
    // Maps a value in the series' coordinates to a chart position; it depends on the layout that
    // render activates first.
    return m_chart->mapToPosition(value, series);
}

ChartLook PageChart::look() const
{
    ChartLook look;
    look.name = m_name;
    look.size = m_size;
    for (QAbstractSeries* series : m_chart->series()) {
        if (auto* bars = qobject_cast<QAbstractBarSeries*>(series)) {
            // Each bar set becomes one reported series, carrying the bar width of the series it
            // belongs to.
            for (QBarSet* set : bars->barSets()) {
                ChartLook::Series s;
                s.colour = opaque(set->color());
                s.transparency = transparencyOf(set->color());
                s.barWidth = bars->barWidth();
                for (int i = 0; i < set->count(); ++i)
                    s.values.push_back(set->at(i));
                look.series.push_back(s);
            }
        } else if (auto* points = qobject_cast<QScatterSeries*>(series)) {
            ChartLook::Series s;
            s.colour = opaque(points->color());
            s.transparency = transparencyOf(points->color());
            s.marker = markerName(points->markerShape());
            s.markerSize = int(points->markerSize());
            // Only the y values are reported; the x of a point is its index.
            for (const QPointF& p : points->points())
                s.values.push_back(p.y());
            look.series.push_back(s);
        }
    }
    for (QAbstractAxis* axis : m_chart->axes())
        if (axis->isVisible())
            look.axes.push_back({shownLabels(axis), axis->labelsFont().pixelSize(), axis->labelsFont().bold()});
    for (const Mark& mark : marks())
        look.texts.push_back({mark.text, mark.font.pixelSize(), mark.font.bold(), mark.rotated});
    for (const Caption& caption : captions())
        look.texts.push_back({caption.text, caption.font.pixelSize(), caption.font.bold(), false});
    look.symbolLegend = m_chart->legend()->isVisible();
    for (const QGraphicsItem* item : m_scene->items())
        if (auto* text = qgraphicsitem_cast<const QGraphicsTextItem*>(item); text && text->isVisible()) {
            const QString drawn = text->toPlainText();
            if (drawn.endsWith(QChar(0x2026)) || drawn.endsWith(QLatin1String("...")))
                look.shortenedLabels << drawn;
        }
    return look;
}

QImage PageChart::render()
{
    // The geometry is re-applied and the layout activated so the plot area, and every position()
    // that marks() computes, match the final size.
    m_chart->setGeometry(QRectF(QPointF(0, 0), QSizeF(m_size)));
    m_chart->layout()->activate();
    QImage image(m_size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The scene is painted 1:1 into the image, with source and target both the full chart size.
    m_scene->render(&painter, QRectF(QPointF(0, 0), QSizeF(m_size)), QRectF(QPointF(0, 0), QSizeF(m_size)));
    for (const Mark& mark : marks()) {
        painter.save();
        painter.setFont(mark.font);
        painter.setPen(Qt::black);
        // The text width is measured to centre a horizontal mark on its point.
        const int width = QFontMetrics(mark.font).horizontalAdvance(mark.text);
        painter.translate(mark.at);
        if (mark.rotated) {
            // A rotated mark reads upward from 2 pixels above its point; shifting it by half the
            // ascent centres the glyphs across the point.
            painter.rotate(-90);
            painter.drawText(QPointF(2, QFontMetrics(mark.font).ascent() / 2.0), mark.text);
        } else {
            // A horizontal mark is centred on its point, with its baseline 3 pixels above it.
            painter.drawText(QPointF(-width / 2.0, -3), mark.text);
        }
        painter.restore();
    }
    painter.setPen(Qt::black);
    for (const Caption& caption : captions()) {
        painter.setFont(caption.font);
        // TextDontClip lets a caption wider than its box still be drawn in full.
        painter.drawText(caption.box, caption.flags | Qt::TextDontClip, caption.text);
    }
    // Subclass extras are painted last, over the chart and the texts.
    drawExtras(painter);
    return image;
}

MeasureChart::MeasureChart(QSize size, int meanMarker, int pointMarker, int labelPixels) : PageChart(size)
{
    auto* axisX = new QCategoryAxis;
    for (int i = 0; i < points::codes().size(); ++i)
        axisX->append(points::codes()[i], i + 0.5);
    axisX->setStartValue(-0.5);
    axisX->setRange(-0.5, points::codes().size() - 0.5);
    axisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
    axisX->setLabelsFont(pixelFont(labelPixels, true));
    axisX->setGridLinePen(QPen(kGrid));
    axisX->setLinePen(QPen(kGrid));
    chart()->addAxis(axisX, Qt::AlignBottom);
    // The initial range is 0..26; fitRange replaces it as soon as a value is set.
    QValueAxis* axisY = hiddenValueAxis(chart(), Qt::AlignLeft, 0, 26);

    struct Marker {
        QScatterSeries::MarkerShape shape;
        QColor colour;
        int transparency;
        bool mean;
    };
    // The first marker is the mean series (m_series[0], sized meanMarker); the other five are
    // reading series sized pointMarker. setReading's row indexes all six, so row 0 is the mean
    // series.
    const Marker markers[] = {
        {QScatterSeries::MarkerShapeRectangle, QColor(134, 202, 89), 53, true},
        {QScatterSeries::MarkerShapeTriangle, QColor(0, 255, 0), 23, false},
        {QScatterSeries::MarkerShapeCircle, QColor(255, 0, 0), 20, false},
        {QScatterSeries::MarkerShapeCircle, QColor(255, 255, 0), 18, false},
        {QScatterSeries::MarkerShapeCircle, QColor(255, 255, 255), 23, false},
        {QScatterSeries::MarkerShapeCircle, QColor(0, 128, 255), 20, false},
    };
    for (const Marker& m : markers) {
        auto* series = new QScatterSeries;
        series->setMarkerShape(m.shape);
        series->setMarkerSize(m.mean ? meanMarker : pointMarker);
        series->setColor(transparent(m.colour, m.transparency));
        series->setBorderColor(transparent(QColor(64, 64, 64), m.transparency));
        for (int i = 0; i < points::codes().size(); ++i)
            series->append(i, m.mean ? 7 : 1);
        chart()->addSeries(series);
        attach(series, axisX, axisY);
        m_series.push_back(series);
    }
}

void MeasureChart::setMean(double mean)
{
    for (int i = 0; i < points::codes().size(); ++i)
        m_series[0]->replace(i, i, mean);
    fitRange();
}

void MeasureChart::setReading(int row, int point, double value)
{
    // The point's index is also its x, so only its height changes.
    m_series[size_t(row)]->replace(point, point, value);
    fitRange();
}

void MeasureChart::fitRange()
{
    // The range always covers at least 0..25 and widens to any value outside it. The 6% margin
    // makes 0..25 show as -1.5..26.5, and a reading of 40 gives -2.4..42.4.
    double lo = 0;
    double hi = 25;
    for (QScatterSeries* series : m_series)
        for (const QPointF& p : series->points()) {
            lo = std::min(lo, p.y());
            hi = std::max(hi, p.y());
        }
    const double margin = (hi - lo) * 0.06;
    // The y axis is the only vertical axis of this chart, so it is taken from the front of the
    // list.
    auto* axis = static_cast<QValueAxis*>(chart()->axes(Qt::Vertical).first());
    axis->setRange(lo - margin, hi + margin);
}

TrackChart::TrackChart(QSize size, int labelPixels, bool boldLabels) : PageChart(size), m_labels(numbered(18))
{
    m_axis = new QBarCategoryAxis;
    // Category names must be unique, so the labels start as blanks of lengths 1 to 18.
    for (int i = 0; i < 18; ++i)
        m_labels[i] = QString(i + 1, QLatin1Char(' '));
    m_axis->append(m_labels);
    m_axis->setLabelsFont(pixelFont(labelPixels, boldLabels));
    m_axis->setGridLinePen(dottedGrid());
    m_axis->setLineVisible(false);
    chart()->addAxis(m_axis, Qt::AlignTop);
    // Each bar stacks its value under a white rest, and the two always add up to 1.
    QValueAxis* axisY = hiddenValueAxis(chart(), Qt::AlignLeft, 0, 1);
    auto* series = new QStackedBarSeries;
    series->setBarWidth(0.95);
    m_value = new QBarSet(QString());
    m_value->setColor(transparent(QColor(138, 250, 135), 18));
    m_value->setBorderColor(kOutline);
    m_rest = new QBarSet(QString());
    m_rest->setColor(Qt::white);
    m_rest->setBorderColor(kOutline);
    for (int i = 0; i < 18; ++i) {
        m_value->append(0);
        m_rest->append(1);
    }
    series->append(m_value);
    series->append(m_rest);
    chart()->addSeries(series);
    attach(series, m_axis, axisY);
}

void TrackChart::setBar(int index, double value, const QString& label)
{
    // A value of 0.3 draws 0.3 filled and 0.7 white; 1.4 is clamped to a full bar.
    const double shown = std::clamp(value, 0.0, 1.0);
    m_value->replace(index, shown);
    m_rest->replace(index, 1 - shown);
    // Category names must be unique; blanks of different lengths stand in for empty labels.
    m_labels[index] = label.isEmpty() ? QString(index + 1, QLatin1Char(' ')) : label;
    if (m_labels.count(m_labels[index]) > 1)
        m_labels[index] += QString(index + 1, QChar(0x200B));
    // The axis is cleared and refilled with all 18 labels to apply the one change.
    m_axis->clear();
    m_axis->append(m_labels);
}

GaugeChart::GaugeChart(QSize size, QColor colour, int markPixels) : PageChart(size), m_markPixels(markPixels)
{
    QBarCategoryAxis* axisX = hiddenCategoryAxis(chart(), Qt::AlignBottom, {QStringLiteral("1")});
    auto* axisY = new QValueAxis;
    axisY->setRange(0, 100);
    // Three ticks on 0..100 give grid lines at 0, 50 and 100, labelled as integers.
    axisY->setTickCount(3);
    axisY->setLabelFormat(QStringLiteral("%d"));
    axisY->setLabelsFont(pixelFont(12, false));
    axisY->setGridLinePen(dottedGrid());
    chart()->addAxis(axisY, Qt::AlignLeft);
    auto* series = new QStackedBarSeries;
    series->setBarWidth(1.0);
    m_value = new QBarSet(QString());
    m_value->append(0);
    m_value->setColor(colour);
    m_value->setBorderColor(kOutline);
    m_rest = new QBarSet(QString());
    m_rest->append(100);
    m_rest->setColor(Qt::white);
    m_rest->setBorderColor(kOutline);
    series->append(m_value);
    series->append(m_rest);
    chart()->addSeries(series);
    attach(series, axisX, axisY);
}

void GaugeChart::setValue(double value, const QString& label)
{
    // The value is clamped to 0..100, and the rest fills the bar up to 100; 130 draws a full bar.
    const double shown = std::clamp(value, 0.0, 100.0);
    m_value->replace(0, shown);
    m_rest->replace(0, 100 - shown);
    m_label = label;
}

void GaugeChart::setColour(QColor colour) { m_value->setColor(colour); }

QColor GaugeChart::colour() const { return m_value->color(); }

std::vector<PageChart::Mark> GaugeChart::marks() const
{
    // The mark follows the top of the bar but never goes below the height of 12, so small values
    // still get room. It is then moved down by the ascent plus 4; render draws the baseline 3
    // above that, which puts the text just inside the bar under its top.
    const double top = std::clamp(m_value->at(0), 12.0, 100.0);
    QPointF at = position(QPointF(0, top), chart()->series().first());
    at.ry() += QFontMetrics(pixelFont(m_markPixels, true)).ascent() + 4;
    return {{at, m_label, pixelFont(m_markPixels, true), false}};
}

PairChart::PairChart(QSize size, const Look& look) : PageChart(size), m_look(look)
{
    QBarCategoryAxis* axisX = hiddenCategoryAxis(chart(), Qt::AlignBottom, {QStringLiteral("1"), QStringLiteral("2")});
    QValueAxis* axisY = hiddenValueAxis(chart(), Qt::AlignLeft, 0, 1);
    // Grouped charts set their bars side by side in each category; ungrouped charts stack them.
    QAbstractBarSeries* series = look.grouped ? static_cast<QAbstractBarSeries*>(new QBarSeries)
                                              : static_cast<QAbstractBarSeries*>(new QStackedBarSeries);
    series->setBarWidth(look.barWidth);
    for (const Bars& bars : look.bars) {
        auto* set = new QBarSet(QString());
        // Each set starts with two zero values, one per category.
        set->append({0, 0});
        set->setColor(transparent(bars.colour, bars.transparency));
        set->setBorderColor(transparent(kOutline, bars.transparency));
        series->append(set);
        m_sets.push_back(set);
    }
    chart()->addSeries(series);
    attach(series, axisX, axisY);
    m_series = series;
}

void PairChart::setBar(int series, int index, double value, const QString& label)
{
    // Ungrouped, each bar is a set of its own holding its value in its own category.
    QBarSet* set = m_look.grouped ? m_sets[size_t(series)] : m_sets[size_t(index)];
    // Grouped, the set is chosen by series and the slot by category. Ungrouped, set i holds a
    // value only in slot i, and its other slot stays 0 in the stack.
    set->replace(index, value);
    m_labels[series][index] = label;
    double hi = 0;
    for (QBarSet* s : m_sets)
        for (int i = 0; i < s->count(); ++i)
            hi = std::max(hi, s->at(i));
    auto* axis = static_cast<QValueAxis*>(chart()->axes(Qt::Vertical).first());
    // The top leaves room above the tallest bar for its mark: 1.3 times it, or 1.15 when rotated,
    // so hi 10 gives 0..13. When all values are 0, the range is 0..1. hi starts at 0, so the lower
    // bound is 0 as well.
    axis->setRange(std::min(0.0, hi), hi > 0 ? hi * (m_look.rotated ? 1.15 : 1.3) : 1);
}

double PairChart::value(int series, int index) const
{
    return (m_look.grouped ? m_sets[size_t(series)] : m_sets[size_t(index)])->at(index);
}

QString PairChart::label(int series, int index) const { return m_labels[series][index]; }

std::vector<PageChart::Mark> PairChart::marks() const
{
    std::vector<Mark> result;
    // Ungrouped, there is one mark per category, read from set i through value(0, i).
    const int seriesCount = m_look.grouped ? 2 : 1;
    for (int s = 0; s < seriesCount; ++s)
        for (int i = 0; i < 2; ++i) {
            // The mark size comes from the bars entry of the series when grouped, and from that of
            // the category otherwise.
            const QFont font = pixelFont(m_look.bars[size_t(m_look.grouped ? s : i)].markPixels, m_look.bold);
            double x = i;
            // Two bars share the series' width of a category: their centres lie a quarter of it
            // off centre.
            if (m_look.grouped)
                x += (s == 0 ? -m_look.barWidth : m_look.barWidth) / 4;
            QPointF at = position(QPointF(x, value(s, i)), m_series);
            if (m_look.rotated)
                at = position(QPointF(x, 0), m_series) + QPointF(0, -4);
            result.push_back({at, label(s, i), font, m_look.rotated});
        }
    return result;
}

GroupChart::GroupChart(QSize size, int count) : PageChart(size), m_labels(numbered(count))
{
    QBarCategoryAxis* axisY = hiddenCategoryAxis(chart(), Qt::AlignLeft, m_labels);
    // Reversed, so category 0 is drawn at the top, in the same order as legendCell's rows.
    axisY->setReverse(true);
    QValueAxis* axisX = hiddenValueAxis(chart(), Qt::AlignBottom, 0, 1);
    auto* series = new QHorizontalBarSeries;
    series->setBarWidth(0.95);
    m_set = new QBarSet(QString());
    for (int i = 0; i < count; ++i)
        m_set->append(0);
    m_set->setColor(QColor(255, 196, 225));
    m_set->setBorderColor(kOutline);
    series->append(m_set);
    chart()->addSeries(series);
    attach(series, axisY, axisX);
    // The plot is placed by hand because the labels are drawn as captions on the left rather than
    // as axis labels.
    placePlot();
}

QFont GroupChart::legendFont() { return pixelFont(12, false); }

int GroupChart::legendWidth() const
{
    const QFontMetrics metrics(legendFont());
    int widest = 0;
    for (const QString& label : m_labels)
        widest = std::max(widest, metrics.horizontalAdvance(label));
    // The bars keep a third of the chart however long the names are.
    return std::min(widest + 14, size().width() * 2 / 3);
}

// The labels form a legend of their own at the left, so the bars start after it.
void GroupChart::placePlot()
{
    // The plot runs from the legend's right edge to 8 pixels short of the chart's right edge, with
    // 4 pixels above and below.
    chart()->setPlotArea(QRectF(legendWidth(), 4, size().width() - legendWidth() - 8, size().height() - 8));
}

void GroupChart::setBar(int index, double value, const QString& label)
{
    m_set->replace(index, value);
    m_labels[index] = label;
    // Placed again because a new label can change the legend width.
    placePlot();
    double hi = 0;
    for (int i = 0; i < m_set->count(); ++i)
        hi = std::max(hi, m_set->at(i));
    // The range reaches 1.05 times the largest bar, or 1 when all bars are 0.
    static_cast<QValueAxis*>(chart()->axes(Qt::Horizontal).first())->setRange(0, hi > 0 ? hi * 1.05 : 1);
}

QRectF GroupChart::legendCell(int index) const
{
    const QRectF plot = chart()->plotArea();
    // The plot height is split evenly among the labels, so cell i lines up with bar i of the
    // reversed axis.
    const double row = plot.height() / m_labels.size();
    return QRectF(4, plot.top() + index * row, legendWidth() - 10, row);
}

std::vector<PageChart::Caption> GroupChart::captions() const
{
    std::vector<Caption> result;
    for (int i = 0; i < m_labels.size(); ++i)
        result.push_back({m_labels[i], legendFont(), legendCell(i), Qt::AlignLeft | Qt::AlignVCenter});
    return result;
}

void GroupChart::drawExtras(QPainter& painter) const
{
    painter.setPen(dottedGrid());
    for (int i = 0; i < m_labels.size(); ++i) {
        const QRectF cell = legendCell(i);
        // A dotted line under each cell runs from the left edge across to the plot's right edge.
        painter.drawLine(QPointF(4, cell.bottom()), QPointF(chart()->plotArea().right(), cell.bottom()));
    }
}

BalanceChart::BalanceChart(QSize size, QColor first, QColor second, bool legendOnTop, bool showMarks)
    : PageChart(size), m_legendOnTop(legendOnTop), m_showMarks(showMarks)
{
    QBarCategoryAxis* axisX = hiddenCategoryAxis(chart(), Qt::AlignBottom, {QStringLiteral("1")});
    QValueAxis* axisY = hiddenValueAxis(chart(), Qt::AlignLeft, 0, 1);
    auto* series = new QBarSeries;
    series->setBarWidth(0.95);
    // The two sets carry fixed labels, and captions() draws those labels as the legend.
    const QString labels[2] = {QStringLiteral("Женский тип"), QStringLiteral("Мужской тип")};
    const QColor colours[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        m_sets[i] = new QBarSet(labels[i]);
        m_sets[i]->append(0);
        m_sets[i]->setColor(colours[i]);
        m_sets[i]->setBorderColor(kOutline);
        series->append(m_sets[i]);
    }
    chart()->addSeries(series);
    attach(series, axisX, axisY);
    m_series = series;
    // The legend line and the foot line are drawn over the margins.
    chart()->setMargins(legendOnTop ? QMargins(2, 2 + kLegendStrip, 2, kFootStrip + 2)
                                    : QMargins(2, 2, 2, kFootStrip + kLegendStrip));
}

QFont BalanceChart::legendFont() { return pixelFont(12, false); }

void BalanceChart::setValues(double first, double second)
{
    m_sets[0]->replace(0, first);
    m_sets[1]->replace(0, second);
    const double hi = std::max({first, second, 0.0});
    // The top is 1.25 times the larger value, or 1 when neither value is positive.
    static_cast<QValueAxis*>(chart()->axes(Qt::Vertical).first())->setRange(0, hi > 0 ? hi * 1.25 : 1);
}

std::vector<PageChart::Mark> BalanceChart::marks() const
{
    if (!m_showMarks)
        return {};
    std::vector<Mark> result;
    for (int i = 0; i < 2; ++i) {
        // ±0.2375 is a quarter of the 0.95 bar width: the centres of the two bars sharing the one
        // category.
        const QPointF at = position(QPointF(i == 0 ? -0.2375 : 0.2375, m_sets[i]->at(0)), m_series);
        result.push_back({at, numtext::pageDecimal(m_sets[i]->at(0)), pixelFont(15, true), false});
    }
    return result;
}

std::vector<PageChart::Caption> BalanceChart::captions() const
{
    // The two labels side by side, centred as one line, a gap between them.
    constexpr int kGap = 16;
    const QFontMetrics metrics(legendFont());
    const int widths[2] = {metrics.horizontalAdvance(m_sets[0]->label()),
                           metrics.horizontalAdvance(m_sets[1]->label())};
    // The legend sits 2 pixels from the top, or directly above the foot strip.
    const double top = m_legendOnTop ? 2 : size().height() - kFootStrip - kLegendStrip;
    // With width 200 and label widths 60 and 70, the first label starts at (200-60-16-70)/2 = 27,
    // and the second at 27+60+16 = 103.
    double x = (size().width() - widths[0] - kGap - widths[1]) / 2.0;
    std::vector<Caption> result;
    for (int i = 0; i < 2; ++i) {
        result.push_back({m_sets[i]->label(), legendFont(), QRectF(x, top, widths[i], kLegendStrip),
                          Qt::AlignLeft | Qt::AlignVCenter});
        x += widths[i] + kGap;
    }
    // The foot text is centred in the bottom 18 pixels, across the full width.
    const QRectF foot(0, size().height() - kFootStrip, size().width(), kFootStrip);
    result.push_back({m_foot, pixelFont(13, false), foot, Qt::AlignHCenter | Qt::AlignVCenter});
    return result;
}
