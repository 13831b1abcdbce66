#pragma once

#include "station/pages/PageFamily.h"

class PageFrame;

// The pages of a repeat test: the comparison slex of the earlier and the current results and
// the product page snazn.
class RepeatPages : public PageFamily {
public:
    explicit RepeatPages(PageContext& context) : PageFamily(context) {}

    void sec_lex();
    void Snaznach(int companyId);

private:
    void drawSlexChart(PageFrame& frame, const LayoutRow& row);
};
