#pragma once

#include "station/pages/PageFamily.h"

// The product page nazn1 of the chosen company: the products of the diagnoses with their stages.
class ProductPages : public PageFamily {
public:
    explicit ProductPages(PageContext& context) : PageFamily(context) {}

    void naznach(int companyId);
};
