/*
 * Maps each link target to a fixed address and hands it to the desktop opener. A link from a
 * message's text is passed on only when its scheme is http, https or mailto.
 */
#include "station/remote/Links.h"

#include "common/Desktop.h"

namespace links {

QUrl address(Target target)
{
    // Each enum value has a case; a value outside them falls through to an empty QUrl.
    switch (target) {
    case Target::Site: return QUrl(QStringLiteral("http://www.zentor-su-jok.ru/"));
    case Target::Mail: return QUrl(QStringLiteral("mailto:info@zentor-su-jok.ru"));
    case Target::SkypeCall: return QUrl(QStringLiteral("skype:zentor.consultant?call"));
    case Target::Training1: return QUrl(QStringLiteral("http://www.zentor-su-jok.ru/obuchenie/"));
    case Target::Training2: return QUrl(QStringLiteral("http://www.zentor-su-jok.ru/seminary/"));
    case Target::Training3: return QUrl(QStringLiteral("http://www.zentor-su-jok.ru/stati/"));
    case Target::News: return QUrl(QStringLiteral("http://www.zentor-su-jok.ru/novosti/"));
    case Target::AddCompanies: return QUrl(QStringLiteral("http://www.zentor-su-jok.ru/kompanii/"));
    case Target::Contacts: return QUrl(QStringLiteral("http://www.zentor-su-jok.ru/kontakty/"));
    }
    return QUrl();
}

void open(Target target) { desktop::open(address(target)); }

bool openFromMessage(const QUrl& url)
{
    // The scheme is lowercased first, so upper-case web links pass, while file or any other scheme
    // returns false without opening anything.
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("mailto"))
        return false;
    return desktop::open(url);
}

} // namespace links
