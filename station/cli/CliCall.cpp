/*
 * The data module is built lazily, on the first station() call, together with dialogs that write
 * to the call's error stream.
 */
#include "station/cli/CliCall.h"

#include "station/cli/StreamDialogs.h"
#include "station/data/DataModule.h"

CliCall::CliCall(CommandArgs args, QString folder, QTextStream& out, QTextStream& err)
    : m_args(std::move(args)), m_folder(std::move(folder)), m_out(out), m_err(err)
{
}

// The destructor is defined here, where DataModule and StreamDialogs are complete types, so the
// unique_ptr members can delete them.
CliCall::~CliCall() = default;

DataModule& CliCall::station()
{
    if (!m_station) {
        m_dialogs = std::make_unique<StreamDialogs>(m_err);
        m_station = std::make_unique<DataModule>(m_folder, *m_dialogs);
    }
    return *m_station;
}
