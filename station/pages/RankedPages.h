#pragma once

#include "station/pages/PageFamily.h"

class PageFrame;

// The ranked pages centr and delt: the spine sections and the disease groups at their maximum.
class RankedPages : public PageFamily {
public:
    explicit RankedPages(PageContext& context) : PageFamily(context) {}

    void cent_region();
    void delt_treyd();

private:
    void drawRanked(PageFrame& frame, const LayoutRow& row, const QString& table, const QString& ids, bool centre,
                    int& y, int& n);
};
