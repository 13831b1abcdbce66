/*
 * Builds, once, a table that maps each F text key of the main window to a control name and the
 * kind of text that control takes. applyMainTexts walks the table in order, finds each control by
 * object name and sets its caption, tool tip, grid column title, drop-down item or the window
 * title. Controls that are missing, or of the wrong type, are skipped without error. Table order
 * matters for drop-down lists, because their first item clears the list.
 */
#include "station/shell/MainTextTargets.h"

#include "station/session/InterfaceTexts.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QWidget>

namespace {
using Kind = TextTarget::Kind;

// Gives consecutive keys from firstKey, one per name, as plain captions; for example, firstKey 33
// with three names gives keys 33, 34 and 35.
void addRun(std::vector<TextTarget>& list, int firstKey, std::initializer_list<const char*> names)
{
    int key = firstKey;
    for (const char* name : names)
        list.push_back({key++, QString::fromLatin1(name)});
}

// Covers firstKey to lastKey inclusive, so each key sets the column at the same offset from
// firstColumn; for example, 113 to 126 on GLIzm from column 1 sets columns 1 to 14.
void addColumns(std::vector<TextTarget>& list, int firstKey, int lastKey, const char* grid, int firstColumn)
{
    for (int key = firstKey; key <= lastKey; ++key)
        list.push_back({key, QString::fromLatin1(grid), Kind::ColumnTitle, firstColumn + key - firstKey});
}

// Keys are not contiguous, and a key listed here is the only way its text reaches the window; a
// key that is left out is never applied.
std::vector<TextTarget> buildTargets()
{
    std::vector<TextTarget> t;
    t.push_back({1, QString(), Kind::WindowTitle});
    addColumns(t, 2, 10, "DBGridEh2", 0);
    t.push_back({11, QStringLiteral("DBGridEh2"), Kind::ColumnTitle, 79});
    addColumns(t, 12, 16, "DBGridEh1", 1);
    addRun(t, 27, {"RzMenuButton1", "Label49", "Label51", "Label52", "Label53", "Label54"});
    addRun(t, 33, {"Label29", "Label30", "Label31"});
    t.push_back({35, QStringLiteral("Label65")});
    addRun(t, 36, {"Label32", "Label33", "Label34", "Label39", "Label38", "Label37", "Label36", "Label35"});
    addRun(t, 47,
           {"Button7", "GroupBox2", "GroupBox4", "Button10", "Button13", "GroupBox5", "RadioButton1", "RadioButton2",
            "RzGroup1Items0", "RzGroup1Items1", "RzGroup1Items2", "RzGroup1Items3", "RzGroup1", "RzGroup2Items0",
            "RzGroup2Items1", "RzGroup2", "RzGroup3Items0", "RzGroup3Items1"});
    addRun(t, 66, {"RzGroup3Items3", "RzGroup3",  "Label13", "Label22", "GroupBox1", "Label17", "Label18",
                   "Label19",        "GroupBox3", "Label1",  "Label2",  "Label3",    "Label4",  "Label5",
                   "Label11",        "Label12",   "Button1", "Button2", "Label14",   "Label20", "Label21",
                   "Label23",        "Label26",   "Label48", "Label55", "Label56",   "Label57", "Label58",
                   "Label59",        "Label60",   "Label61", "Label62", "Label63",   "Button4", "Button5"});
    // Item 1 of each list comes before item 2, which setListItem relies on; for example, list 2,
    // item 2 gets key 101 + 4 + 1 = 106 on ComboBox3, and the loop fills keys 101 to 108.
    for (int list = 0; list < 4; ++list)
        for (int item = 1; item <= 2; ++item)
            t.push_back({101 + 2 * list + item - 1, QStringLiteral("ComboBox%1").arg(list + 1), Kind::ListItem, item});
    addRun(t, 109, {"Label24", "SpeedButton1", "SpeedButton2", "Button6"});
    addColumns(t, 113, 126, "GLIzm", 1);
    addRun(t, 127, {"Label25", "Label28", "Button9", "Button11", "Label15"});
    addRun(t, 135, {"Label6", "Label7", "Label8"});
    // Label9 and Label10 each take two keys: one for the tool tip and the next for the visible
    // text.
    t.push_back({138, QStringLiteral("Label9"), Kind::Hint});
    t.push_back({139, QStringLiteral("Label9")});
    t.push_back({140, QStringLiteral("Label10"), Kind::Hint});
    t.push_back({141, QStringLiteral("Label10")});
    addRun(t, 142, {"N1", "N2"});
    t.push_back({145, QStringLiteral("Label50")});
    addRun(t, 146,
           {"N4", "Label67", "CheckBox3", "CheckBox1", "CheckBox2", "Label68", "Label70", "Label69", "Button3",
            "CheckBox4"});
    return t;
}

// property() gives an invalid value when the object has no such property, so labels and buttons
// get text, group boxes get title, and anything else is left unchanged.
void setCaption(QObject& target, const QString& text)
{
    if (target.property("text").isValid())
        target.setProperty("text", text);
    else if (target.property("title").isValid())
        target.setProperty("title", text);
}

// A grid with no model yet, or with fewer columns than the index, keeps its header; column 79 of
// DBGridEh2 is set only when its model has at least 80 columns.
void setColumnTitle(QObject& target, int column, const QString& text)
{
    auto* view = qobject_cast<QAbstractItemView*>(&target);
    if (view && view->model() && column < view->model()->columnCount())
        view->model()->setHeaderData(column, Qt::Horizontal, text);
}

// The organ lists are refilled: "---", then their two F texts.
void setListItem(QObject& target, int index, const QString& text)
{
    auto* box = qobject_cast<QComboBox*>(&target);
    if (!box)
        return;
    // Clearing only at item 1 makes a second pass rebuild the list as "---", item 1, item 2
    // instead of appending duplicates.
    if (index == 1) {
        box->clear();
        box->addItem(QStringLiteral("---"));
    }
    box->addItem(text);
}

void apply(QWidget& window, const TextTarget& target, const QString& text)
{
    // The window title target has an empty object name, and findChild with an empty name matches
    // any child, so this case must return before the lookup.
    if (target.kind == Kind::WindowTitle) {
        window.setWindowTitle(text);
        return;
    }
    // findChild searches the whole tree and returns the first match, so each control name must be
    // unique in the window.
    QObject* object = window.findChild<QObject*>(target.object);
    if (!object)
        return;
    switch (target.kind) {
    case Kind::Caption: setCaption(*object, text); break;
    case Kind::Hint: object->setProperty("toolTip", text); break;
    case Kind::ColumnTitle: setColumnTitle(*object, target.index, text); break;
    case Kind::ListItem: setListItem(*object, target.index, text); break;
    // Already handled above; kept so the switch names every kind.
    case Kind::WindowTitle: break;
    }
}
} // namespace

const std::vector<TextTarget>& mainTextTargets()
{
    // Built on the first call only; function-local static initialisation runs once, even with
    // threads.
    static const std::vector<TextTarget> targets = buildTargets();
    return targets;
}

void applyMainTexts(QWidget& window, const MainTexts& texts)
{
    // Each target reads its own key through f(); where two targets share a key, both get the same
    // text.
    for (const TextTarget& target : mainTextTargets())
        apply(window, target, texts.f(target.key));
    // Cleared after all texts are set, whatever the table holds for it.
    if (auto* label = window.findChild<QLabel*>(QStringLiteral("Label44")))
        label->clear();
}
