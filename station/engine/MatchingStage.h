#pragma once

#include "station/engine/EngineStage.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <vector>

// Diagnosis matching against the knowledge base, and the three weights of the matches.
class MatchingStage : public EngineStage {
public:
    explicit MatchingStage(EngineContext& context) : EngineStage(context) {}

    void matching(double onko, double sred);

    // The condition statement of one knowledge-base rule, and its WHERE part.
    static QString conditionSql(const db::Result& rule);
    static QString conditionWhere(const db::Result& rule);

private:
    struct RuleCount {
        int count = 0;
        std::optional<double> max;
    };
    // Every rule's count of readings within its bounds and their largest smoothed value.
    std::vector<RuleCount> conditionCounts(db::Result& rules);
    // A rule matches on its count and marker, then its age, sex and organ filters may drop it.
    static bool matches(const db::Result& rule, int count, double onko);
    bool filteredOut(const db::Result& rule, int sexCode) const;
    // A matched rule's row of the temp_d insert.
    QString insertValues(const db::Result& rule, const QString& mx) const;
    void insertMatches(const QStringList& rows);
    void removeDuplicates();
    // Sets a column of temp_d row by row from (id, value) pairs.
    void updateById(const QString& column, const QList<QPair<QString, QString>>& values);
    void weights(double sred);
    void loadIndicator(double sred);
};
