#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace zip {

// Writes a new archive of the given files, each under its bare name, deflated at level 9 by
// libdeflate and flagged as maximal compression. The files are compressed side by side on every
// core, then written in the given order through a temporary file renamed into place. False with
// the reason in *error; nothing is left behind.
bool writeDeflated(const QString& archivePath, const QStringList& files, QString* error);

// The same archive, with files compressed ahead on threads of their own as soon as they are
// complete: a run's pages are compressed while the next ones are drawn, and what is still queued
// when the archive is written is compressed by the caller beside those threads. A file that
// changed after it was handed over is compressed again when the archive is written.
class DeflateAhead {
public:
    DeflateAhead();
    ~DeflateAhead();
    DeflateAhead(const DeflateAhead&) = delete;
    DeflateAhead& operator=(const DeflateAhead&) = delete;

    void add(const QString& file);
    bool write(const QString& archivePath, const QStringList& files, QString* error);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace zip
