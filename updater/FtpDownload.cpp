/*
 * Downloads one named file from an FTP folder with libcurl and reports progress. ftpDownload runs
 * all of its work on one handle. First listFolder fetches a name-only listing of the folder, and
 * listed checks that the file is in it. Then the same handle is pointed at the file, and
 * writeBlock streams each block into the local QFile and calls the progress hooks.
 * FtpTls::forFolder sets TLS to required or opportunistic and picks an optional CA file from
 * base/. Failures come back as text, and success as an empty text.
 */
#include "updater/FtpDownload.h"

#include "common/NumberText.h"
#include "common/StationSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {

// Passed as libcurl's receive buffer size, which sets how much data writeBlock gets in one call.
constexpr long kBlockSize = 4096;
constexpr long kConnectTimeoutSeconds = 15;
// A transfer slower than one byte a second for a minute has stalled.
constexpr long kStallSeconds = 60;

// Easy owns the handle, so curl_easy_cleanup runs on every return from ftpDownload.
struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;

// curl_global_init must run before any handle is made and is not thread-safe; call_once makes one
// call even when several threads download.
void initialiseCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Cuts ":port" only when the text after the last colon is a number: "srv:2121" gives "srv", while
// "srv" stays as it is. A colon in first place is never taken as a separator.
QString hostOnly(const QString& host)
{
    const int colon = host.lastIndexOf(QLatin1Char(':'));
    bool isPort = false;
    if (colon > 0)
        host.mid(colon + 1).toInt(&isPort);
    return isPort ? host.left(colon) : host;
}

// A port written in the host text wins over the given one: ("srv:2121", 21) gives 2121, and
// ("srv", 21) gives 21.
int portOf(const QString& host, int port)
{
    const int colon = host.lastIndexOf(QLatin1Char(':'));
    bool isPort = false;
    const int own = colon > 0 ? host.mid(colon + 1).toInt(&isPort) : 0;
    return isPort ? own : port;
}

// ftp://host:port/<folder>/ with the folder as one CWD; an absolute folder keeps its root.
QByteArray folderUrl(const FtpRequest& r)
{
    // Trailing slashes are dropped, so "/pub/upd/" and "/pub/upd" give the same URL.
    QString folder = r.remoteFolder;
    while (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    QByteArray path = QUrl::toPercentEncoding(folder, "/");
    if (path.startsWith('/'))
        path = "%2F" + path.mid(1);
    QByteArray url = "ftp://" + QUrl::toPercentEncoding(hostOnly(r.host), ":[]") + ':'
        + QByteArray::number(portOf(r.host, r.port)) + '/' + path;
    if (!path.isEmpty())
        url += '/';
    return url;
}

// Returning the full byte count tells libcurl the chunk was taken, so the listing continues.
size_t collectListing(char* data, size_t size, size_t count, void* target)
{
    static_cast<QByteArray*>(target)->append(data, qsizetype(size * count));
    return size * count;
}

// Shared with writeBlock through CURLOPT_WRITEDATA. writeFailed separates a local write failure
// from a network one in ftpDownload's final message.
struct Transfer {
    CURL* curl = nullptr;
    QFile* file = nullptr;
    const FtpProgress* progress = nullptr;
    qint64 received = 0;
    bool writeFailed = false;
};

// Falls back to the bytes received when the size is unknown (-1) or smaller than what has arrived,
// so progressPercent then gives 100 rather than more.
qint64 remoteSize(CURL* curl, qint64 received)
{
    curl_off_t size = -1;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size) != CURLE_OK || size < received)
        return received;
    return size;
}

// Returning 0 instead of size × count makes libcurl abort the transfer with a write error;
// writeFailed then makes ftpDownload report the file's error.
size_t writeBlock(char* data, size_t size, size_t count, void* target)
{
    auto* t = static_cast<Transfer*>(target);
    const qint64 length = qint64(size * count);
    if (length > 0 && t->file->write(data, length) != length) {
        t->writeFailed = true;
        return 0;
    }
    t->received += length;
    if (t->progress->block)
        t->progress->block(t->received, remoteSize(t->curl, t->received));
    return size * count;
}

// libcurl calls this during a transfer even while no data arrives; returning 0 lets the transfer
// go on.
int idleCallback(void* target, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* progress = static_cast<const FtpProgress*>(target);
    if (progress->idle)
        progress->idle();
    return 0;
}

// libcurl's own account of the last failure, kept beside the handle that fills it.
struct ErrorBuffer {
    char text[CURL_ERROR_SIZE] = {};
    // The buffer libcurl filled is more specific; when it is empty, the generic text for the code
    // is used.
    QString detail(CURLcode code) const
    {
        return text[0] ? QString::fromUtf8(text) : QString::fromUtf8(curl_easy_strerror(code));
    }
};

void setTlsOptions(CURL* curl, const FtpTls& tls, const QByteArray& caFile)
{
    // With ALL, a server without TLS fails with CURLE_USE_SSL_FAILED; with TRY, the link falls
    // back to plain FTP. Peer and host-name checks stay on in both cases.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(tls.required ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!tls.caFile.isEmpty()) {
        // The folder's own CA file alone decides; the system's store must not widen it.
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
        // Clears the CA directory, so only the CAINFO file is consulted.
        curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    }
}

void setCommonOptions(CURL* curl, const QByteArray& user, const QByteArray& password, const FtpProgress& progress)
{
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "tavrix");
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    // One CWD with the whole path, matching the single-folder URL built by folderUrl.
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    // Together with LOW_SPEED_TIME, this aborts the transfer below 1 byte/s for kStallSeconds.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, kBlockSize);
    // Must be 0, or libcurl never calls idleCallback. The progress object must outlive every
    // curl_easy_perform on this handle.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, idleCallback);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &progress);
}

QString hostUnavailable(const FtpRequest& r)
{
    return QStringLiteral("Host \"%1\" is not available").arg(hostOnly(r.host));
}

// The text of a link that TLS refused; empty for any other failure.
QString tlsRefusal(CURLcode code, const FtpRequest& r, const ErrorBuffer& error)
{
    const QString host = hostOnly(r.host);
    // An empty CA file means the system's store decided, and the message says so.
    const QString trusted = r.tls.caFile.isEmpty() ? QStringLiteral("the system's certificate store") : r.tls.caFile;
    switch (code) {
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("Host \"%1\" offers no encrypted connection (AUTH TLS), which ftp_tls=require "
                              "in base/tavrix.ini demands")
            .arg(host);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_ISSUER_ERROR:
        return QStringLiteral("The certificate of host \"%1\" is not trusted by %2: %3")
            .arg(host, trusted, error.detail(code));
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("Cannot use the certificates of %1: %2").arg(trusted, error.detail(code));
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
        return QStringLiteral("No encrypted connection to host \"%1\": %2").arg(host, error.detail(code));
    default: return QString();
    }
}

// The folder's listing; the error text of the first two steps when it cannot be had.
QString listFolder(CURL* curl, const FtpRequest& r, const ErrorBuffer& error, QByteArray* listing)
{
    const QByteArray url = folderUrl(r);
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectListing);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, listing);
    const CURLcode code = curl_easy_perform(curl);
    const QString refusal = tlsRefusal(code, r, error);
    if (!refusal.isEmpty())
        return refusal;
    switch (code) {
    case CURLE_OK: return QString();
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_REMOTE_FILE_NOT_FOUND: return QStringLiteral("Cannot set directory to %1.").arg(r.remoteFolder);
    default: return hostUnavailable(r);
    }
}

bool listed(const QByteArray& listing, const QString& name)
{
    // Trimming drops the \r of CRLF lines, and any path before the last '/' is cut, so
    // "upd/pkg.zip\r" matches "pkg.zip". The match is exact and case-sensitive.
    for (QByteArray line : listing.split('\n')) {
        line = line.trimmed();
        if (QString::fromUtf8(line.mid(line.lastIndexOf('/') + 1)) == name)
            return true;
    }
    return false;
}

} // namespace

FtpTls FtpTls::forFolder(const QString& programFolder)
{
    FtpTls tls;
    tls.required = StationSettings(programFolder).ftpTlsRequired();
    const QString caFile = QDir(programFolder).filePath(QStringLiteral("base/ftp-ca.pem"));
    // The CA file is used only when base/ftp-ca.pem exists; otherwise the system's store decides.
    if (QFileInfo::exists(caFile))
        tls.caFile = caFile;
    return tls;
}

int progressPercent(qint64 received, qint64 size)
{
    if (size <= 0)
        return 100;
    // This is 100·received/size rounded half up: 1 of 3 gives (200 + 3) / 6 = 33, and 2 of 3 gives
    // 403 / 6 = 67. A size of zero or less counts as done.
    return int((received * 200 + size) / (size * 2));
}

QString progressLine(qint64 received, qint64 size)
{
    return QStringLiteral("%1 of %2 / %3 %")
        .arg(numtext::formatSize(received), numtext::formatSize(size),
             QString::number(progressPercent(received, size)));
}

QString ftpDownload(const FtpRequest& request, const FtpProgress& progress)
{
    initialiseCurl();
    Easy easy(curl_easy_init());
    if (!easy)
        return QStringLiteral("Unable to get access to WinInet.Dll");
    CURL* curl = easy.get();
    const QByteArray user = request.user.toUtf8();
    const QByteArray password = request.password.toUtf8();
    const QByteArray caFile = QFile::encodeName(request.tls.caFile);
    ErrorBuffer error;
    // Set before the listing, so both transfers report into the same buffer.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error.text);
    setCommonOptions(curl, user, password, progress);
    setTlsOptions(curl, request.tls, caFile);

    QByteArray listing;
    const QString listError = listFolder(curl, request, error, &listing);
    if (!listError.isEmpty())
        return listError;
    // The folder is checked before the local file is opened, so a missing remote file never
    // truncates localPath.
    if (!listed(listing, request.remoteFile))
        return QStringLiteral("Cannot find file %1.").arg(request.remoteFile);

    QFile file(request.localPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    Transfer transfer{curl, &file, &progress};
    const QByteArray url = folderUrl(request) + QUrl::toPercentEncoding(request.remoteFile);
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // The handle still has the listing's settings and must be switched back to a plain download.
    curl_easy_setopt(curl, CURLOPT_DIRLISTONLY, 0L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBlock);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    const CURLcode result = curl_easy_perform(curl);
    // The reason is taken before close; a local write failure wins over libcurl's text.
    const QString reason = transfer.writeFailed ? file.errorString() : error.detail(result);
    file.close();
    if (result == CURLE_OK && !transfer.writeFailed)
        return QString();
    // A package cut short must never be unpacked as if it were whole.
    file.remove();
    return QStringLiteral("Download of %1 broke off: %2").arg(request.remoteFile, reason);
}
