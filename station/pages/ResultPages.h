#pragma once

#include "station/pages/GroupProductPages.h"
#include "station/pages/ListPages.h"
#include "station/pages/OverviewPages.h"
#include "station/pages/PageFamily.h"
#include "station/pages/PageRules.h"
#include "station/pages/ProductPages.h"
#include "station/pages/RankedPages.h"
#include "station/pages/RepeatPages.h"
#include "station/pages/TextPages.h"

#include <QString>
#include <QStringList>
#include <functional>

class DataModule;

// The page generators of a test: each draws its pages from the layout rows of the central
// server onto the templates in img/tmp/ and saves them into TD/. The charts live as long as this
// object.
class ResultPages {
public:
    explicit ResultPages(DataModule& data) : m_context(data) {}

    void lexmark() { m_overview.lexmark(); }
    void spinePages() { m_text.spinePages(); }
    void recom() { m_lists.recom(); }
    void naznach(int companyId) { m_products.naznach(companyId); }
    void Dnona() { m_groupProducts.Dnona(); }
    void life4() { m_groupProducts.life4(); }
    void cent_region() { m_ranked.cent_region(); }
    void delt_treyd() { m_ranked.delt_treyd(); }
    void sec_lex() { m_repeat.sec_lex(); }
    void Snaznach(int companyId) { m_repeat.Snaznach(companyId); }
    void recom2() { m_text.recom2(); }

    // The generators of a test kind and company, in the order they draw.
    static QStringList generatorsFor(int testKind, int companyId, bool specialistsPage);
    // Runs one generator by its name; naznach and Snaznach get the company.
    void draw(const QString& generator, int companyId);
    // Every generator of a test kind and company, in order.
    void drawAll(int testKind, int companyId, bool specialistsPage);

    // The largest weight among the run's matched rules: the group product pages' threshold
    // scales with it.
    void setLargestRuleWeight(double weight) { m_context.largestRuleWeight = weight; }
    // The patient's sex (1 male, 0 female): the disease groups' products name it.
    void setPatientSex(int sex) { m_context.patientSex = sex; }
    ChartSet& charts() { return m_context.charts; }
    const PageImage& page() const { return m_context.page; }
    // Notes what the generators draw into the record from now on; null switches it off.
    void setRecord(PageRecord* record) { m_context.page.setRecord(record); }
    // Called with each page file as soon as it is saved; empty switches it off.
    void setPageSaved(std::function<void(const QString& file)> hook) { m_context.page.setSavedHook(std::move(hook)); }

private:
    PageContext m_context;
    OverviewPages m_overview{m_context};
    TextPages m_text{m_context};
    ListPages m_lists{m_context};
    ProductPages m_products{m_context};
    GroupProductPages m_groupProducts{m_context};
    RankedPages m_ranked{m_context};
    RepeatPages m_repeat{m_context};
};
