#pragma once

#include <QString>
#include <QUrl>

// Every link of the station, handed to the desktop's default handler.
namespace links {

enum class Target { Site, Mail, SkypeCall, Training1, Training2, Training3, News, AddCompanies, Contacts };

QUrl address(Target target);
void open(Target target);
// A link clicked inside a message text: only web and mail addresses are opened.
bool openFromMessage(const QUrl& url);

} // namespace links
