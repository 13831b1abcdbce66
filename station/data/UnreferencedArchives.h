#pragma once

#include <QStringList>

class DataModule;

// Archives of arh/ that no test of the history names. A run writes its archive before the row
// that names it, so a power cut between the two leaves such an archive: the test was never
// acknowledged, but its pages are there for whoever wants them.
namespace unreferenced_archives {

// File names in arh/, sorted.
QStringList list(DataModule& data);

// The operator's text about them from the interface text whose %1 takes their count: the text,
// then the first few names; empty when there are none.
QString notice(const QString& text, const QStringList& archives);

} // namespace unreferenced_archives
