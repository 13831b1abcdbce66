#pragma once

#include <functional>

class DataModule;

// Runs a piece of central work again when its server went away or refused it for a moment: a
// lost connection (client errors 2006, 2013, 2055), a Galera certification conflict (1213), a
// node not ready yet (1047) or one that could not replicate a commit (1180), or no server of the
// list answering (2003). The work reconnects
// through the server list, so the next attempt runs on the next server that answers. While it
// runs, a failed reconnect throws instead of showing its box: when the attempts are spent, the
// last error reaches the caller, which shows that one message.
class CentralRetry {
public:
    // With the pauses between them (1 s, 2 s, ...) the attempts span the few seconds in which a
    // cluster that lost a node forms its new primary component.
    static constexpr int kAttempts = 6;

    explicit CentralRetry(DataModule& data) : m_data(data) {}

    // The work must be safe to run again from its start. Other errors pass at once.
    void run(const std::function<void()>& work);

    // A window's central work: runs it in a central bracket, as windows always have (a server
    // list that does not answer shows its box and the work meets a closed connection, which the
    // caller reports). A statement that lost its server or met a conflict after the connect
    // runs the work again, from its start, on the next server that answers.
    void runConnected(const std::function<void()>& work);

    static bool isTransient(unsigned code);

private:
    DataModule& m_data;
};
