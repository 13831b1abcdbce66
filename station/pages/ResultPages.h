#pragma once

#include "common/DbConnection.h"
#include "common/IniDocument.h"
#include "station/pages/ChartSet.h"
#include "station/pages/LayoutRow.h"
#include "station/pages/PageImage.h"

#include <QString>
#include <QStringList>

class DataModule;
class PageFrame;

// The page generators of a test: each draws its pages from the layout rows of the central
// server onto the templates in img/tmp/ and saves them into TD/. They read the run-wide values
// of the data module, base/lang.ini, base/date.ini and base/sdate.ini, and throw db::Error or
// PageError on the failures that end a run. The charts live as long as this object.
class ResultPages {
public:
    explicit ResultPages(DataModule& data) : m_data(data) {}

    void lexmark();
    void spinePages();
    void recom();
    void naznach(int companyId);
    void Dnona();
    void life4();
    void cent_region();
    void delt_treyd();
    void sec_lex();
    void Snaznach(int companyId);
    void recom2();

    // The generators of a test kind and company, in the order they draw.
    static QStringList generatorsFor(int testKind, int companyId, bool specialistsPage);
    // Runs one generator by its name; naznach and Snaznach get the company.
    void draw(const QString& generator, int companyId);
    // Every generator of a test kind and company, in order.
    void drawAll(int testKind, int companyId, bool specialistsPage);

    // The largest weight among the run's matched rules: the group product pages' threshold
    // scales with it.
    void setLargestRuleWeight(double weight) { m_largestRuleWeight = weight; }
    // The patient's sex (1 male, 0 female): the disease groups' products name it.
    void setPatientSex(int sex) { m_patientSex = sex; }
    ChartSet& charts() { return m_charts; }
    const PageImage& page() const { return m_page; }
    // Notes what the generators draw into the record from now on; null switches it off.
    void setRecord(PageRecord* record) { m_page.setRecord(record); }
    // Called with each page file as soon as it is saved; empty switches it off.
    void setPageSaved(std::function<void(const QString& file)> hook) { m_page.setSavedHook(std::move(hook)); }

private:
    struct GroupPage;
    void groupProducts(const GroupPage& settings);
    void drawLex1(PageFrame& frame);
    void drawLex2(PageFrame& frame);
    void drawLex2Table(PageFrame& frame, const LayoutRow& row, int& s);
    void drawLex1Chart(PageFrame& frame, const LayoutRow& row);
    void drawLex2Chart(PageFrame& frame, const LayoutRow& row);
    struct TextPage {
        QString templ;
        QString layout;
        bool ordered;
        QString output;
        DanSource dan;
    };
    void drawTextPage(PageFrame& frame, const TextPage& page);
    void drawRec1(PageFrame& frame, int& s);
    void drawRec2(PageFrame& frame, int& s);
    void drawSlexChart(PageFrame& frame, const LayoutRow& row);
    void drawRanked(PageFrame& frame, const LayoutRow& row, const QString& table, const QString& ids, bool centre,
                    int& y, int& n);
    void paste(PageChart& chart, const LayoutRow& row);
    void fillMeasure(MeasureChart& chart, const IniDocument& results);

    DataModule& m_data;
    ChartSet m_charts;
    double m_largestRuleWeight = 0;
    int m_patientSex = 0;
    PageImage m_page;
};

// The choices of the pages that depend on results-file values alone.
namespace pagerules {
// Ids of the cent_region entries: spine sections at the maximum, then the parasite entry.
QString centreIds(const IniDocument& results);
// Ids of the delt_treyd entries: disease groups at the maximum.
QString deltaIds(const IniDocument& results);
// The language key of a comparison text of slex for a layout row (val = point code,
// nval = prefix + number), overrides for removed organs included. Throws PageError when nval
// has no number after its prefix.
QString comparisonKey(const IniDocument& earlier, const IniDocument& current, const QString& point,
                      const QString& nval);
// The smallest difference of a point's five readings from the mean, capped at 25.
double smallestDeviation(const IniDocument& results, const QString& point);
// The product list of naznach: diagnoses above a third of the average weight with their
// stage ("1-", "2-" or "3-" + the stage text) in column etap; none when temp_d is empty.
db::Result productList(db::Connection& local, const QString& stageText);
// The birthday key MMDD of a dd.mm.yyyy date.
QString birthdayKey(const QString& date);
} // namespace pagerules
