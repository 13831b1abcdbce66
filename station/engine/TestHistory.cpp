/*
 * Saves one test as a row of dan: the operator, patient, complaint, company text, test kind, organ
 * flags, the first five rows of the measurement table column by column, and the archive file name.
 * It then returns the largest id in dan as the new row's id.
 */
#include "station/engine/TestHistory.h"

#include "common/SqlText.h"
#include "station/data/DataModule.h"
#include "station/data/PointCodes.h"

int TestHistory::store(const QString& archiveFile)
{
    // USB mode 1 reads the measurements from izmerusb, any other mode from izmer.
    db::Result measure =
        query(m_in.usb == 1 ? QStringLiteral("select * from izmerusb") : QStringLiteral("select * from izmer"));
    QStringList lines;
    lines << QStringLiteral("insert into dan(id_pos,id_pac,data_pr, galoba, "
                            "vid_diag,kat_diag,or1,or2,or3,or4,I1,A1,E1,L1,D1,H1,J1,B1,F1,C1,K1,G1,UPR1,ZA1,I2,A2,E2,"
                            "L2,D2,H2,J2,B2,F2,C2,K2,G2,UPR2,ZA2,");
    lines << QStringLiteral("I3,A3,E3,L3,D3,H3,J3,B3,F3,C3,K3,G3,UPR3,ZA3,I4,A4,E4,L4,D4,H4,J4,B4,F4,C4,K4,G4,UPR4,ZA4,"
                            "I5,A5,E5,L5,D5,H5,J5,B5,F5,C5,K5,G5,UPR5,ZA5,prim,file_name)");
    lines << QStringLiteral(" values (") + QString::number(m_data.operatorId) + QStringLiteral(", ");
    lines << QString::number(m_in.patient.id) + QLatin1Char(',');
    lines << QStringLiteral("now(),");
    lines << sql::text(m_in.complaint) + QLatin1Char(',');
    lines << sql::text(m_in.company.historyText()) + QLatin1Char(',');
    lines << QString::number(m_data.session().testKind) + QStringLiteral(", ");
    // A flag is stored as 1 only when it is exactly 1; every other value is stored as 0.
    for (int flag : m_in.organs)
        lines << QString::number(flag == 1 ? 1 : 0) + QLatin1Char(',');
    // Rows 0 to 4 are read by seek, each through the column list of points::columns.
    for (int row = 0; row < 5; ++row) {
        measure.seek(row);
        for (const QString& column : points::columns())
            lines << measure.text(column) + QLatin1Char(',');
    }
    lines << QStringLiteral("'*',") + sql::text(archiveFile) + QLatin1Char(')');
    exec(lines.join(QLatin1Char('\n')));
    // An empty dan, where max is NULL, gives 0.
    return int(scalar(QStringLiteral("select max(id) as id from dan")).value_or(0));
}
