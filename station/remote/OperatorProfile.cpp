/*
 * Builds an operator profile from the data module's current operator row and turns an edited
 * profile back into one stored call. The password is deciphered on the way in and enciphered on
 * the way out, so it stays plain only inside the struct.
 */
#include "station/remote/OperatorProfile.h"

#include "common/Cipher.h"
#include "common/NumberText.h"
#include "station/data/DataModule.h"

OperatorProfile OperatorProfile::fromOperatorRow(DataModule& data)
{
    const db::Result& row = data.operatorRow();
    OperatorProfile p;
    // Without a current row, a default profile with empty fields and an invalid date is returned.
    if (!row.atRow())
        return p;
    p.name = row.text("fio");
    // dat_r must be ISO formatted; any other text gives an invalid QDate.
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

QString OperatorProfile::storeStatement(const DataModule& data) const
{
    // The argument order must match the parameters of station_store_profile, from name through
    // note.
    return data.operatorCall(QStringLiteral("station_store_profile"),
                             {name, numtext::sqlDate(birthDate), email, user, cipher::encipherText(password),
                              extraEmail, tel1, tel2, tel3, site, note});
}
