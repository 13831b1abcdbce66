#pragma once

#include <QHBoxLayout>
#include <QLabel>
#include <initializer_list>

// The language file splits some sentences over two or more captions ("Желчный" "пузырь"): they
// stand on one line, a space apart, left-aligned, so the sentence reads as one.
inline QHBoxLayout* sentenceRow(std::initializer_list<QLabel*> parts)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    if (parts.size() > 0)
        row->setSpacing((*parts.begin())->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    for (QLabel* part : parts)
        row->addWidget(part);
    row->addStretch();
    return row;
}
