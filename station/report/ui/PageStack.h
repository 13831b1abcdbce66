#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QWidget>

// The pages of a report one below the other at a zoom factor, drawn from their full bitmaps;
// a page not loaded yet shows as a grey sheet of its size. Sits in a scroll area.
class PageStack : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGap = 16;

    explicit PageStack(QWidget* parent = nullptr);

    // The pages' sizes in pixels, known before their bitmaps are.
    void setPageSizes(const QList<QSize>& sizes);
    void setPage(int index, const QImage& image);
    bool isLoaded(int index) const { return !m_images.value(index).isNull(); }

    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    // The zoom at which the widest page fills the width / the largest page fits the given area.
    double fitWidthZoom(int width) const;
    double fitPageZoom(const QSize& area) const;

    // Top of a page at the current zoom.
    int pageTop(int index) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize scaled(const QSize& size) const;

    QList<QSize> m_sizes;
    QList<QImage> m_images;
    double m_zoom = 1.0;
};
