#include "station/measure/run/RunInput.h"

#include "station/data/DataModule.h"

namespace runinput {

std::optional<PatientRow> patient(DataModule& data, int id)
{
    // Only the first row is read, and no row means the patient is not in the register.
    db::Result row = data.local().query(QStringLiteral("select * from pacient where id=") + QString::number(id));
    if (!row.next())
        return std::nullopt;
    // The birth date is read as an ISO date; text in any other form gives an invalid QDate rather
    // than an error.
    return PatientRow{row.toInt("id"), row.text("fio"), QDate::fromString(row.text("beth"), Qt::ISODate),
                      row.toInt("sex")};
}

EngineInput engineInput(const DataModule& data, const PatientRow& patient, const RunChoices& choices)
{
    EngineInput input;
    input.organs = choices.organs;
    input.complaint = choices.complaint;
    input.patient = patient;
    input.lang = data.lang;
    input.usb = data.usb;
    input.recommendations = choices.recommendations;
    return input;
}

} // namespace runinput
