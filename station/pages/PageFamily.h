#pragma once

#include "common/IniDocument.h"
#include "station/pages/ChartSet.h"
#include "station/pages/LayoutRow.h"
#include "station/pages/PageImage.h"

class DataModule;

// What every page generator of a test shares: the connections, the page being drawn, the charts
// (they live for the whole session, so values one page sets are still there on the next page)
// and the two values of the run the pages need besides the results files.
struct PageContext {
    explicit PageContext(DataModule& station) : data(station) {}

    DataModule& data;
    ChartSet charts;
    PageImage page;
    // The largest weight among the run's matched rules.
    double largestRuleWeight = 0;
    // The patient's sex, 1 male, 0 female.
    int patientSex = 0;
};

// A family of result pages drawn alike. The generators read base/lang.ini, base/date.ini and
// base/sdate.ini and throw db::Error or PageError on the failures that end a run.
class PageFamily {
protected:
    explicit PageFamily(PageContext& context)
        : m_data(context.data), m_charts(context.charts), m_page(context.page), m_context(context)
    {
    }

    // The chart rendered and copied onto the page at the row's position.
    void paste(PageChart& chart, const LayoutRow& row);
    // The measurement picture of a results file.
    static void fillMeasure(MeasureChart& chart, const IniDocument& results);

    DataModule& m_data;
    ChartSet& m_charts;
    PageImage& m_page;
    const PageContext& m_context;
};
