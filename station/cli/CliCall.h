#pragma once

#include "station/cli/CommandArgs.h"

#include <QString>
#include <QTextStream>
#include <memory>

class DataModule;
class StreamDialogs;

// One command being run: its parsed arguments, the program folder it works on, the two output
// streams, and the station's data module, made the first time a command asks for it.
class CliCall {
public:
    CliCall(CommandArgs args, QString folder, QTextStream& out, QTextStream& err);
    ~CliCall();
    CliCall(const CliCall&) = delete;
    CliCall& operator=(const CliCall&) = delete;

    const CommandArgs& args() const { return m_args; }
    const QString& folder() const { return m_folder; }
    QTextStream& out() { return m_out; }
    QTextStream& err() { return m_err; }
    // Messages of the station's logic go to standard error.
    DataModule& station();

private:
    CommandArgs m_args;
    QString m_folder;
    QTextStream& m_out;
    QTextStream& m_err;
    std::unique_ptr<StreamDialogs> m_dialogs;
    std::unique_ptr<DataModule> m_station;
};
