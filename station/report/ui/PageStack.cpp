/*
 * Lays report pages out one below another at a zoom factor and paints them. setPageSizes supplies
 * the sizes and resets every bitmap; setPage then fills the bitmaps in one at a time. Every layout
 * value comes from the sizes, the zoom and kGap. pageTop sums scaled heights plus gaps, and
 * sizeHint adds the widest scaled page plus gaps. After each change the widget resizes itself to
 * that hint, so the scroll area's range follows.
 */
#include "station/report/ui/PageStack.h"

#include <QPaintEvent>
#include <QPainter>

PageStack::PageStack(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Dark);
}

void PageStack::setPageSizes(const QList<QSize>& sizes)
{
    m_sizes = sizes;
    // One null image per page: new sizes drop all bitmaps, and each page is a placeholder until
    // setPage.
    m_images = QList<QImage>(sizes.size());
    resize(sizeHint());
    update();
}

void PageStack::setPage(int index, const QImage& image)
{
    if (index < 0 || index >= m_images.size())
        return;
    m_images[index] = image;
    // A decoded bitmap's real size replaces the announced one, so the layout matches what is
    // drawn; a null image keeps the announced size.
    if (!image.isNull() && image.size() != m_sizes[index]) {
        m_sizes[index] = image.size();
        resize(sizeHint());
    }
    update();
}

void PageStack::setZoom(double zoom)
{
    // A fit computed for a view narrower than two gaps comes out negative and is raised to 0.05
    // here.
    m_zoom = qBound(0.05, zoom, 4.0);
    resize(sizeHint());
    update();
}

double PageStack::fitWidthZoom(int width) const
{
    int widest = 0;
    for (const QSize& size : m_sizes)
        widest = qMax(widest, size.width());
    // Example: width 832 and widest page 1600 give (832 - 32) / 1600 = 0.5; with no pages, or only
    // zero widths, 1.0.
    return widest > 0 ? double(width - 2 * kGap) / widest : 1.0;
}

double PageStack::fitPageZoom(const QSize& area) const
{
    // The largest page decides, so every page fits.
    QSize largest;
    for (const QSize& size : m_sizes)
        largest = largest.expandedTo(size);
    if (largest.isEmpty())
        return 1.0;
    // The smaller ratio wins so the page fits both ways, e.g. area 1000×800 and largest 1600×2000
    // give min(968/1600, 768/2000) = 0.384.
    return qMin(double(area.width() - 2 * kGap) / largest.width(), double(area.height() - 2 * kGap) / largest.height());
}

QSize PageStack::scaled(const QSize& size) const
{
    return QSize(qRound(size.width() * m_zoom), qRound(size.height() * m_zoom));
}

int PageStack::pageTop(int index) const
{
    int top = kGap;
    // An index at or past the page count gives the bottom of the last page plus one gap, which
    // sizeHint uses as the total height.
    for (int i = 0; i < index && i < m_sizes.size(); ++i)
        top += scaled(m_sizes[i]).height() + kGap;
    return top;
}

QSize PageStack::sizeHint() const
{
    int width = 0;
    for (const QSize& size : m_sizes)
        width = qMax(width, scaled(size).width());
    return QSize(width + 2 * kGap, pageTop(int(m_sizes.size())));
}

void PageStack::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < m_sizes.size(); ++i) {
        const QSize size = scaled(m_sizes[i]);
        const QRect target(QPoint((width() - size.width()) / 2, pageTop(i)), size);
        // Pages outside the region being repainted are skipped.
        if (!target.intersects(event->rect()))
            continue;
        if (m_images[i].isNull())
            painter.fillRect(target, palette().color(QPalette::Mid));
        else
            painter.drawImage(target, m_images[i]);
    }
}
