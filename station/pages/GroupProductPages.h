#pragma once

#include "station/pages/PageFamily.h"

#include <QString>
#include <functional>

// The two product pages of the diagnosis groups (Dnona and life4), drawn on the life4 template.
class GroupProductPages : public PageFamily {
public:
    explicit GroupProductPages(PageContext& context) : PageFamily(context) {}

    void Dnona();
    void life4();

private:
    // What tells the two pages apart.
    struct GroupPage {
        int companyId;
        double factor;          // of the largest weight: the threshold of the listed rows
        QString groupColumn;    // temp_d's group column
        QString wordingsSelect; // base_di2's columns
        int lineStep;
        bool growByLines; // grow by the step times the last line count, or by one step
        std::function<QString(const db::Result&)> wording;
    };
    void groupProducts(const GroupPage& settings);
};
