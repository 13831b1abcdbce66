#pragma once

#include "station/pages/PageFamily.h"

class PageFrame;

// The recommendation lists rec1 and rec2: the weighted diagnoses, vitamins and minerals.
class ListPages : public PageFamily {
public:
    explicit ListPages(PageContext& context) : PageFamily(context) {}

    void recom();

private:
    void drawRec1(PageFrame& frame, int& s);
    void drawRec2(PageFrame& frame, int& s);
};
