#pragma once

#include "station/pages/PageFamily.h"

class PageFrame;

// Pages of text items only: the spine pages pozv1 and pozv2 and the recommendations page recom2.
class TextPages : public PageFamily {
public:
    explicit TextPages(PageContext& context) : PageFamily(context) {}

    void spinePages();
    void recom2();

private:
    struct TextPage {
        QString templ;
        QString layout;
        bool ordered;
        QString output;
        DanSource dan;
    };
    void drawTextPage(PageFrame& frame, const TextPage& page);
};
