#include "station/remote/OperatorProfile.h"

#include "common/Cipher.h"
#include "common/NumberText.h"
#include "common/SqlText.h"
#include "station/data/DataModule.h"

OperatorProfile OperatorProfile::fromOperatorRow(DataModule& data)
{
    const db::Result& row = data.operatorRow();
    OperatorProfile p;
    if (!row.atRow())
        return p;
    p.fio = row.text("fio");
    p.birthDate = QDate::fromString(row.text("dat_r"), Qt::ISODate);
    p.email = row.text("email");
    p.user = row.text("user");
    p.password = cipher::decipherText(row.text("pasword"));
    p.extraEmail = row.text("dop_email");
    p.tel1 = row.text("Tel1");
    p.tel2 = row.text("Tel2");
    p.tel3 = row.text("Tel3");
    p.site = row.text("sait");
    p.note = row.text("prim");
    return p;
}

QString OperatorProfile::updateStatement(int operatorId) const
{
    auto assign = [](const char* column, const QString& value) {
        return QStringLiteral(", %1=").arg(QLatin1String(column)) + sql::text(value);
    };
    return QStringLiteral("update posred set fio=") + sql::text(fio) + assign("dat_r", numtext::sqlDate(birthDate))
        + assign("email", email) + assign("user", user) + assign("pasword", cipher::encipherText(password))
        + assign("dop_email", extraEmail) + assign("tel1", tel1) + assign("tel2", tel2) + assign("tel3", tel3)
        + assign("sait", site) + assign("prim", note) + QStringLiteral(", date_update=now() where id='")
        + QString::number(operatorId) + QStringLiteral("';");
}
