#pragma once

#include <QString>
#include <functional>

// One file from the package server (FtpDownload): passive FTP on libcurl, blocks of 4096 bytes.
struct FtpRequest {
    QString host; // may carry its own port as "host:port"
    QString user;
    QString password;
    QString localPath;
    QString remoteFile;
    QString remoteFolder;
    int port = 21;
};

struct FtpProgress {
    // After each block written: bytes so far and the file's size.
    std::function<void(qint64 received, qint64 size)> block;
    // Before each read and while waiting for the server, so the window stays responsive.
    std::function<void()> idle;
};

// Returns the error text, empty on success: "Host "%s" is not available", "Cannot set directory
// to %s.", "Cannot find file %s." or a broken-off transfer. A local file that cannot be created
// ends the download without a text, leaving no file.
QString ftpDownload(const FtpRequest& request, const FtpProgress& progress);

// The progress bar's position: received × 100 / size, rounded to the nearest whole number.
int progressPercent(qint64 received, qint64 size);
// "1.23 Mb of 4.56 Mb / 27 %"
QString progressLine(qint64 received, qint64 size);
