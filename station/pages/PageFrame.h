#pragma once

#include "common/DbResult.h"
#include "common/IniDocument.h"
#include "common/LanguageTexts.h"
#include "station/data/DataModule.h"
#include "station/pages/LayoutRow.h"
#include "station/pages/PageImage.h"

#include <QString>
#include <optional>
#include <vector>

// The frame every page generator shares: the interface texts and results files read into
// memory, the central connection open for the generator's whole call, the company text row,
// the layout rows and the template and output files of the page bitmap.
class PageFrame {
public:
    enum class Files { Current, WithEarlier };
    using DanSource = ::DanSource;

    // Reads the ini files and opens the central connection.
    PageFrame(DataModule& data, PageImage& page, Files files = Files::Current);
    ~PageFrame();
    PageFrame(const PageFrame&) = delete;
    PageFrame& operator=(const PageFrame&) = delete;

    DataModule& data() { return m_data; }
    PageImage& page() { return m_page; }
    const IniDocument& current() const { return m_current; }
    const IniDocument& earlier() const { return m_earlier; }
    QString langText(const QString& key) const;
    // Frees and re-reads the ini files, as the overview pages do between their pages.
    void reloadFiles();

    // Loads img/tmp/<template>.bmp into the page bitmap.
    void loadTemplate(const QString& templateName);
    // The rows of a layout, in the server's order or by grup2.
    std::vector<LayoutRow> layout(const QString& name, bool ordered);
    // The company text row of a product page; an empty result is no error by itself.
    void openCompanyRow(const QString& sql);
    void closeCompanyRow()
    {
        m_companyRow = db::Result();
        m_companyOpen = false;
    }
    // Saves the page bitmap as TD/<output>.bmp.
    void save(const QString& output);

    // The text of a text item, taken from the given results file; with measurementWithKey, a
    // reading of the "izm" section comes from the current one.
    QString itemText(const LayoutRow& row, const IniDocument& results, DanSource dan,
                     bool measurementWithKey = false) const;
    QString itemText(const LayoutRow& row, DanSource dan, bool measurementWithKey = false) const
    {
        return itemText(row, m_current, dan, measurementWithKey);
    }
    // Sets the page font from a row's face, size, weight and colour.
    void useRowFont(const LayoutRow& row);
    // A text item drawn with DrawTextBlock at the row's point plus a running offset.
    void drawItem(const LayoutRow& row, const QString& text, int offset, int& count);

    // Local and central statements of the page.
    db::Result local(const QString& sql);
    db::Result central(const QString& sql);

private:
    QString companyColumn(const QString& column) const;

    DataModule& m_data;
    std::optional<CentralBracket> m_central;
    PageImage& m_page;
    Files m_files;
    LanguageTexts m_lang;
    IniDocument m_current;
    IniDocument m_earlier;
    db::Result m_companyRow;
    bool m_companyOpen = false;
};

// Values of a results file as the pages read them.
namespace results {
// A number, or the default when the key is missing or not a number.
double number(const IniDocument& ini, const QString& section, const QString& key, double def = 0);
QString text(const IniDocument& ini, const QString& section, const QString& key);
// The parasite condition of the product pages.
bool parasiteLine(const IniDocument& ini);
} // namespace results
