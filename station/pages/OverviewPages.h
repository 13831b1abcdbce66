#pragma once

#include "station/pages/PageFamily.h"

class PageFrame;

// The overview pages lex1 and lex2 of a primary test: the charts of the results and the table of
// the strongest findings.
class OverviewPages : public PageFamily {
public:
    explicit OverviewPages(PageContext& context) : PageFamily(context) {}

    void lexmark();

private:
    void drawLex1(PageFrame& frame);
    void drawLex2(PageFrame& frame);
    void drawLex2Table(PageFrame& frame, const LayoutRow& row, int& s);
    void drawLex1Chart(PageFrame& frame, const LayoutRow& row);
    void drawLex2Chart(PageFrame& frame, const LayoutRow& row);
};
