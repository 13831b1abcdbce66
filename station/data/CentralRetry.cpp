#include "station/data/CentralRetry.h"

#include "common/DbError.h"
#include "station/data/DataModule.h"

#include <QScopeGuard>
#include <QThread>

bool CentralRetry::isTransient(unsigned code)
{
    switch (code) {
    case 1047: // the node is not ready (joining, thawed, out of the primary component)
    case 1180: // a commit the node could not replicate: it has just left the primary component
    case 1213: // certification conflict with a write on another node
    case 2003: // no server of the list answers: one may come back
    case 2006: // server gone away
    case 2013: // connection lost during a statement
    case 2055: // connection lost while reading a reply
        return true;
    default: return false;
    }
}

void CentralRetry::run(const std::function<void()>& work)
{
    const bool outer = !m_data.reconnectThrows();
    m_data.setReconnectThrows(true);
    const auto restore = qScopeGuard([&] {
        if (outer)
            m_data.setReconnectThrows(false);
    });
    for (int attempt = 1;; ++attempt) {
        try {
            work();
            return;
        } catch (const db::Error& e) {
            if (!outer || attempt == kAttempts || !isTransient(e.code()))
                throw;
            m_data.closeCentral();
            QThread::sleep(unsigned(attempt));
        }
    }
}

void CentralRetry::runConnected(const std::function<void()>& work)
{
    for (int attempt = 1;; ++attempt) {
        bool connected = false;
        try {
            CentralBracket central(m_data);
            connected = central.connected();
            work();
            return;
        } catch (const db::Error& e) {
            // No server answering has been told already; only work cut off on a server retries.
            if (!connected || attempt == kAttempts || !isTransient(e.code()))
                throw;
            QThread::sleep(unsigned(attempt));
        }
    }
}
