#pragma once

#include "common/Dialogs.h"

#include <QTextStream>

// Messages of the command line tool land on standard error; boxes have nobody to answer them,
// so a question is taken as agreed.
class StreamDialogs : public Dialogs {
public:
    explicit StreamDialogs(QTextStream& err) : m_err(err) {}
    void information(const QString& text) override { m_err << text << "\n"; }
    void warning(const QString& text) override { m_err << text << "\n"; }
    void error(const QString& text) override { m_err << text << "\n"; }
    bool question(const QString& text) override
    {
        m_err << text << "\n";
        return true;
    }

private:
    QTextStream& m_err;
};
