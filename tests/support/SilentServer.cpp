/*
 * Binds loopback sockets to ports that the kernel picks. The server keeps its socket listening and
 * never accepts, and unusedPort binds one and closes it at once, so that nothing listens on its
 * port.
 */
#include "SilentServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A socket bound to a free loopback port; returns the port.
int bindLoopback(int socket)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, and getsockname then reads which one it chose.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (bind(socket, reinterpret_cast<sockaddr*>(&address), length) != 0
        || getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot bind a loopback port");
    // The address holds the port in network byte order.
    return ntohs(address.sin_port);
}

} // namespace

SilentServer::SilentServer() : m_socket(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    if (m_socket < 0)
        throw std::runtime_error("cannot make a socket");
    m_port = bindLoopback(m_socket);
    // Room for every connection a test makes: none is ever accepted.
    if (listen(m_socket, 64) != 0)
        throw std::runtime_error("cannot listen on a loopback port");
}

SilentServer::~SilentServer() { close(m_socket); }

int SilentServer::unusedPort()
{
    const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        throw std::runtime_error("cannot make a socket");
    const int port = bindLoopback(probe);
    // After the close nothing listens there, though another process may bind the port later.
    close(probe);
    return port;
}
