/*
 * Maps the generator names of a test's page plan to ResultPages calls and runs them in plan order.
 * generatorsFor builds the ordered name list from the test kind and company, draw finds a name in
 * kGenerators and calls its entry, and drawAll chains the two. Every name generatorsFor can return
 * therefore has to stay in the table.
 */
#include "station/pages/ResultPages.h"

#include "station/pages/PageError.h"

#include <QString>
#include <QStringList>

namespace {

// Every page generator by the name the plans and the history use.
struct Generator {
    const char* name;
    // One signature for every entry lets captureless lambdas fill the table; only naznach and
    // Snaznach read the company id.
    void (*draw)(ResultPages& pages, int companyId);
};

const Generator kGenerators[] = {
    {"lexmark", [](ResultPages& p, int) { p.lexmark(); }},
    {"pozvonok", [](ResultPages& p, int) { p.spinePages(); }},
    {"recom", [](ResultPages& p, int) { p.recom(); }},
    {"naznach", [](ResultPages& p, int companyId) { p.naznach(companyId); }},
    {"Dnona", [](ResultPages& p, int) { p.Dnona(); }},
    {"life4", [](ResultPages& p, int) { p.life4(); }},
    {"cent_region", [](ResultPages& p, int) { p.cent_region(); }},
    {"delt_treyd", [](ResultPages& p, int) { p.delt_treyd(); }},
    {"sec_lex", [](ResultPages& p, int) { p.sec_lex(); }},
    {"Snaznach", [](ResultPages& p, int companyId) { p.Snaznach(companyId); }},
    {"recom2", [](ResultPages& p, int) { p.recom2(); }},
};

} // namespace

QStringList ResultPages::generatorsFor(int testKind, int companyId, bool specialistsPage)
{
    QStringList pages;
    if (testKind == 1) {
        pages << "lexmark"
              << "pozvonok"
              << "recom";
        // Example: test kind 1, company 22, specialists page on gives lexmark, pozvonok, recom,
        // life4, recom2. Company 20 adds no company page.
        switch (companyId) {
        case 11: pages << "Dnona"; break;
        case 20: break;
        case 22: pages << "life4"; break;
        case 33: pages << "cent_region"; break;
        case 34: pages << "delt_treyd"; break;
        default: pages << "naznach"; break;
        }
    } else if (testKind == 2) {
        pages << "sec_lex";
        // Company 34 has no case here, so a repeat test gives it Snaznach.
        switch (companyId) {
        case 11: pages << "Dnona"; break;
        case 20: break;
        case 22: pages << "life4"; break;
        case 33: pages << "cent_region"; break;
        default: pages << "Snaznach"; break;
        }
    } else {
        // Any other kind yields an empty list, without recom2 either.
        return pages;
    }
    if (specialistsPage)
        pages << "recom2";
    return pages;
}

void ResultPages::draw(const QString& generator, int companyId)
{
    // The comparison is case-sensitive: "dnona" would not find Dnona and ends in the throw below.
    for (const Generator& g : kGenerators)
        if (generator == QLatin1String(g.name))
            return g.draw(*this, companyId);
    throw PageError(QStringLiteral("unknown page generator %1").arg(generator));
}

void ResultPages::drawAll(int testKind, int companyId, bool specialistsPage)
{
    // An exception from one generator ends the loop, so the later pages of the list are not drawn.
    for (const QString& generator : generatorsFor(testKind, companyId, specialistsPage))
        draw(generator, companyId);
}
