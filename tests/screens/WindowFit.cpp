/*
 * window_fit::problems walks a window and its visible child widgets and collects findings an
 * operator would see as cut or lost. These are a window larger than the screen or off it, a child
 * outside the window, a control smaller than its text needs, and a table column narrower than its
 * title. scrolls leaves out children that move with a scroll area, and neededForText decides which
 * controls have a text size to meet. nameOf and sizeText format each finding, and an empty list
 * means nothing was found.
 */
#include "WindowFit.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTableView>
#include <QWidget>

namespace {

// Uses the object name, or the class name when there is none, and adds the text property in quotes
// for any widget that has a non-empty one.
QString nameOf(const QWidget& w)
{
    QString name = w.objectName().isEmpty() ? QString::fromLatin1(w.metaObject()->className()) : w.objectName();
    const QVariant text = w.property("text");
    if (text.isValid() && !text.toString().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(text.toString());
    return name;
}

QString sizeText(QSize s) { return QStringLiteral("%1×%2").arg(s.width()).arg(s.height()); }

// Widgets inside a scroll area's viewport move with its scrolling: they may lie past its edge.
bool scrolls(const QWidget& w, const QWidget& window)
{
    // Climbs from the widget's parent up to the window. A parent that is the viewport of a scroll
    // area means the widget may rightly lie past the visible edge.
    for (const QWidget* p = w.parentWidget(); p && p != &window; p = p->parentWidget())
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()); area && area->viewport() == p)
            return true;
    return false;
}

// The size the control needs to show its whole text, or an empty size where it shows none.
QSize neededForText(const QWidget& w)
{
    if (auto* label = qobject_cast<const QLabel*>(&w)) {
        // A word-wrapped label can trade width for height, so it has no single size to meet. Other
        // labels must reach their minimumSizeHint.
        if (label->text().isEmpty() || label->wordWrap())
            return {};
        return label->minimumSizeHint();
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(&w))
        return button->text().isEmpty() ? QSize() : button->sizeHint();
    if (auto* box = qobject_cast<const QGroupBox*>(&w))
        return box->title().isEmpty() ? QSize() : box->minimumSizeHint();
    return {};
}

void checkHeader(const QHeaderView& header, const QString& view, QStringList& found)
{
    const QAbstractItemModel* model = header.model();
    // A header with no model, or one not visible, has no titles to check.
    if (!model || !header.isVisible())
        return;
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    for (int section = 0; section < header.count(); ++section) {
        // Hidden and zero-width columns are skipped, as the operator sees neither.
        if (header.isSectionHidden(section) || header.sectionSize(section) == 0)
            continue;
        const QString title = model->headerData(section, header.orientation(), Qt::DisplayRole).toString();
        // A title that may wrap needs its longest word.
        int needed = 0;
        // With word wrap on, only the widest word must fit: a title such as "Date of test" needs
        // the width of "Date". Without wrap the whole title must fit. A header margin is then
        // added on each side.
        for (const QString& part : (int(header.defaultAlignment()) & Qt::TextWordWrap) != 0
                 ? title.split(QLatin1Char(' '), Qt::SkipEmptyParts)
                 : QStringList{title})
            needed = qMax(needed, header.fontMetrics().horizontalAdvance(part));
        needed += 2 * margin;
        if (!title.isEmpty() && header.sectionSize(section) < needed)
            found << QStringLiteral("%1: column \"%2\" is %3 px wide, its title needs %4")
                         .arg(view, title)
                         .arg(header.sectionSize(section))
                         .arg(needed);
    }
}
} // namespace

QStringList window_fit::problems(const QWidget& window, QSize screen)
{
    QStringList found;
    const QRect frame = window.frameGeometry();
    // A frame larger than the screen is one finding. Only a frame that fits is then checked for
    // lying partly off the screen, measured from the point 0,0.
    if (frame.width() > screen.width() || frame.height() > screen.height())
        found
            << QStringLiteral("%1 is %2, the screen %3").arg(nameOf(window), sizeText(frame.size()), sizeText(screen));
    else if (!QRect(QPoint(0, 0), screen).contains(frame))
        found << QStringLiteral("%1 lies partly off the screen at %2,%3")
                     .arg(nameOf(window))
                     .arg(frame.x())
                     .arg(frame.y());

    const QRect inside = window.rect();
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        // Hidden widgets, separate windows and children that scroll are not checked.
        if (!w->isVisibleTo(&window) || w->isWindow() || scrolls(*w, window))
            continue;
        // The child's rectangle in the window's coordinates, from mapping its own origin.
        const QRect placed(w->mapTo(&window, QPoint(0, 0)), w->size());
        if (!inside.contains(placed))
            found << QStringLiteral("%1 lies outside its window (%2 at %3,%4 in %5)")
                         .arg(nameOf(*w), sizeText(placed.size()))
                         .arg(placed.x())
                         .arg(placed.y())
                         .arg(sizeText(inside.size()));
        const QSize needed = neededForText(*w);
        // An empty size is invalid and skips the check. Either a short width or a short height is
        // a finding.
        if (needed.isValid() && (w->width() < needed.width() || w->height() < needed.height()))
            found
                << QStringLiteral("%1 is %2, its text needs %3").arg(nameOf(*w), sizeText(w->size()), sizeText(needed));
        // Tables also have their horizontal header's column titles checked.
        if (auto* table = qobject_cast<const QTableView*>(w))
            checkHeader(*table->horizontalHeader(), nameOf(*w), found);
    }
    return found;
}
