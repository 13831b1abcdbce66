#include "common/WebCheck.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {

// Without these the check would wait for the system's TCP time-outs, minutes on a dead route.
constexpr long kConnectTimeoutSeconds = 15;
constexpr long kTotalTimeoutSeconds = 30;

// The answer's body is not needed, only its status.
size_t discardBody(char*, size_t size, size_t count, void*) { return size * count; }

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

void initialiseCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QString addressOf(const QString& host)
{
    if (host.toLower().contains(QLatin1String("http://")))
        return host;
    return QStringLiteral("http://") + host;
}

} // namespace

bool checkSiteReachable(const QString& host)
{
    initialiseCurl();
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl)
        return false;
    std::unique_ptr<curl_slist, ListDeleter> headers(curl_slist_append(nullptr, "Cache-Control: no-cache"));
    headers.reset(curl_slist_append(headers.release(), "Pragma: no-cache"));

    const QByteArray url = addressOf(host).toUtf8();
    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_USERAGENT, "InetURL:/1.0");
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    // A host text that already holds a scheme is used as it stands; only web addresses are asked.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, kTotalTimeoutSeconds);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, discardBody);
    if (curl_easy_perform(h) != CURLE_OK)
        return false;

    long status = 0;
    if (curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK)
        return false;
    return status == 200 || status == 302;
}
