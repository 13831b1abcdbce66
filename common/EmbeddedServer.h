#pragma once

#include <QString>

namespace db {

// The in-process database server. It serves the program folder (database `data` is the folder
// data/) and can be started once per process; it stops when the process ends. Starting takes
// an exclusive lock on data/ so that a second program on the same folder refuses cleanly
// instead of writing the same tables at the same time.
class EmbeddedServer {
public:
    // Throws db::Error when the folder is held by another process or the server cannot start.
    // A second call with the same folder does nothing; another folder is an error.
    static void start(const QString& programFolder);
    static bool isStarted();
    // Whether the process before this one closed the database with a normal exit; false after a
    // crash, a kill or a power cut (the start then checked the tables).
    static bool lastRunClosed();
    static QString folder();
    // Path of the lock file guarding a program folder's data/.
    static QString lockPath(const QString& programFolder);
    // True when another process holds the folder's lock right now.
    static bool isHeldElsewhere(const QString& programFolder);
};

} // namespace db
