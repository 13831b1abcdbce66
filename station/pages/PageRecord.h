#pragma once

#include "station/pages/ChartLook.h"

#include <QString>
#include <vector>

// What the page generators drew, page by page, while a record is switched on: every text block
// with its place and font, the pictures and charts pasted, the rules and the growth. Drawing
// goes on as usual; the record only lets a test compare a page with the content it expects.
struct PageRecord {
    struct Text {
        QString text;
        int x = 0;
        int y = 0;
        int width = 0;
        int alignment = 0;
        QString face;
        int points = 0;
        bool bold = false;
        quint32 colour = 0; // Windows colour value
    };
    struct Picture {
        QString file; // the file name, without its folder
        int x = 0;
        int y = 0;
    };
    struct Chart {
        ChartLook look;
        int x = 0;
        int y = 0;
    };
    // One page, from its template to its output.
    struct Page {
        QString templ; // file names, without their folders
        QString output;
        std::vector<Text> texts;
        std::vector<Picture> pictures;
        std::vector<Chart> charts;
        std::vector<int> rules;  // y of each dotted rule
        std::vector<int> growth; // pixels of each growth
    };

    std::vector<Page> pages;

    // The page being drawn; drawing before any template starts a page without one.
    Page& current()
    {
        if (pages.empty())
            pages.emplace_back();
        return pages.back();
    }
};
