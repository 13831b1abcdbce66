#pragma once

#include <QString>

// True when the web host answers a fresh GET (no cache, agent "InetURL:/1.0", redirects not
// followed) with status "200" or "302". "http://" is put in front unless the host text, in lower
// case, already contains it. Blocks until the answer or the time-out.
bool checkSiteReachable(const QString& host);
