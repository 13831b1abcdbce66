#pragma once

#include <QString>
#include <vector>

class MainTexts;
class QObject;
class QWidget;

// Where each F text of the main window goes: a control found by its name anywhere in the
// window (the pages of every subsystem included), and which of its texts it sets.
struct TextTarget {
    enum class Kind {
        Caption,     // the control's text, or its title for a group
        Hint,        // the tool tip
        ColumnTitle, // a grid's column title
        ListItem,    // an item of a drop-down list (item 0 is always "---")
        WindowTitle, // the window's own caption
    };
    int key;
    QString object;
    Kind kind = Kind::Caption;
    int index = 0; // column or list item
};

const std::vector<TextTarget>& mainTextTargets();

// Sets every target that exists in the window; a control that is not (yet) part of the window
// is left out. Also empties the header label Label44.
void applyMainTexts(QWidget& window, const MainTexts& texts);
