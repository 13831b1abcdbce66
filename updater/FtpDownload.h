#pragma once

#include <QString>
#include <functional>

// How the package server's link is protected: explicit TLS (AUTH TLS) whenever the server offers
// it, with its certificate checked against the system's store or the program folder's own CA file.
struct FtpTls {
    // Refuse a server that does not offer TLS instead of going on in the clear.
    bool required = false;
    // Trust only the certificates of this file; empty: the system's store.
    QString caFile;

    // From the program folder: `ftp_tls=require` in [Options] of base/tavrix.ini and the CA
    // file base/ftp-ca.pem when it exists.
    static FtpTls forFolder(const QString& programFolder);
};

// One file from the package server (FtpDownload): passive FTP on libcurl, blocks of 4096 bytes.
struct FtpRequest {
    QString host; // may carry its own port as "host:port"
    QString user;
    QString password;
    QString localPath;
    QString remoteFile;
    QString remoteFolder;
    int port = 21;
    FtpTls tls;
};

struct FtpProgress {
    // After each block written: bytes so far and the file's size.
    std::function<void(qint64 received, qint64 size)> block;
    // Before each read and while waiting for the server, so the window stays responsive.
    std::function<void()> idle;
};

// Returns the error text, empty on success: "Host "%s" is not available", "Cannot set directory
// to %s.", "Cannot find file %s.", a refused TLS link or a broken-off transfer. A local file that cannot be created
// ends the download without a text, leaving no file.
QString ftpDownload(const FtpRequest& request, const FtpProgress& progress);

// The progress bar's position: received × 100 / size, rounded to the nearest whole number.
int progressPercent(qint64 received, qint64 size);
// "1.23 Mb of 4.56 Mb / 27 %"
QString progressLine(qint64 received, qint64 size);
