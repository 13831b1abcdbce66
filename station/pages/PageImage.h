#pragma once

#include "station/pages/ChartLook.h"
#include "station/pages/PageRecord.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// The page bitmap a generator draws on: loaded from a template, drawn on with texts, pictures
// and rules, grown at the bottom, saved as a Windows bitmap. Texts have no background. With a
// record switched on it also notes everything it draws.
class PageImage {
public:
    // Windows colour value 0x00BBGGRR.
    static QColor windowsColor(quint32 value);

    void load(const QString& file);       // throws PageError
    void save(const QString& file) const; // throws PageError
    void clear()
    {
        m_image = QImage();
        m_pixels.reset();
        m_capacityRows = 0;
    }
    const QImage& image() const { return m_image; }
    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }

    void setFont(const QString& face, int points, bool bold, quint32 colour);
    void setBold(bool bold);
    void setColour(quint32 colour) { m_colour = colour; }
    // DrawTextBlock: the line count, unset when the width is 0.
    std::optional<int> drawTextBlock(int x, int y, int width, int alignment, const QString& text);
    // The same, keeping a running line count: it changes only when a count is returned.
    void drawTextBlock(int x, int y, int width, int alignment, const QString& text, int& count);

    void growPage(int pixels);
    void dottedRule(int y);
    void paste(const QImage& picture, int x, int y);
    void pastePicture(const QString& file, int x, int y); // throws PageError
    // A chart rendered at its design size, copied 1:1 onto the page at (x, y).
    void pasteChart(const QImage& chart, const ChartLook& look, int x, int y);

    // Notes every drawing into the record from now on; null switches it off.
    void setRecord(PageRecord* record) { m_record = record; }
    // Called with each page file once it is saved whole; empty switches it off.
    void setSavedHook(std::function<void(const QString& file)> hook) { m_saved = std::move(hook); }

private:
    static QImage readPicture(const QString& file); // throws PageError

    QImage m_image;
    // After the first growth m_image works on these pixels, which have room for m_capacityRows.
    std::shared_ptr<uchar[]> m_pixels;
    int m_capacityRows = 0;
    QString m_face = QStringLiteral("Arial");
    int m_points = 10;
    bool m_bold = false;
    quint32 m_colour = 0;
    PageRecord* m_record = nullptr;
    std::function<void(const QString& file)> m_saved;
};
