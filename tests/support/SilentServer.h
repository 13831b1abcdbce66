#pragma once

// A TCP port on loopback that takes connections and never answers, as a frozen database server
// does: the kernel completes each handshake, and nothing ever reads or writes.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    int port() const { return m_port; }

    // A loopback port where nothing listens: a dead server.
    static int unusedPort();

private:
    int m_socket = -1;
    int m_port = 0;
};
