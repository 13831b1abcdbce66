#pragma once

#include <QString>
#include <QTemporaryDir>

// A Galera cluster of real mariadbd nodes on loopback (scripts/central cluster) with the central
// schema, the demo content and the station account, stopped at the end. Nodes count from 1.
class GaleraCluster {
public:
    explicit GaleraCluster(int nodes);
    ~GaleraCluster();
    GaleraCluster(const GaleraCluster&) = delete;
    GaleraCluster& operator=(const GaleraCluster&) = delete;

    // Whether every node started and synced; the script's output tells why not.
    bool started() const { return m_started; }
    const QString& output() const { return m_output; }

    int nodes() const { return m_nodes; }
    int port(int node) const;
    // The station account and the database.
    QString user() const { return m_user; }
    QString password() const { return m_password; }
    QString database() const { return m_database; }

    // kill -9, SIGSTOP and SIGCONT of the node's server.
    void kill(int node) const;
    void freeze(int node) const;
    void thaw(int node) const;
    // Starts a killed node again from the position it had reached; true when it synced.
    bool rejoin(int node);
    // SHOW STATUS values of a node as the station account sees them; empty when it does not answer.
    QString status(int node, const QString& variable) const;

private:
    bool script(const QStringList& args);
    qint64 pid(int node) const;

    QTemporaryDir m_dir;
    int m_nodes;
    bool m_started = false;
    QString m_output;
    QString m_user, m_password, m_database;
};
