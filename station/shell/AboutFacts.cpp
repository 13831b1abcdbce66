/*
 * Gathers the About texts in the station's interface language, together with a fixed list of
 * third-party components. Each text comes by key from the language file in the session folder, and
 * a missing key gives the shared missing-caption text. The release is read from the settings file
 * and the server from the data module's central parameters.
 */
#include "station/shell/AboutFacts.h"

#include "common/LanguageTexts.h"
#include "common/StationSettings.h"
#include "station/data/DataModule.h"

const QList<AboutFacts::Component>& AboutFacts::thirdPartyComponents()
{
    // A function-local static, built on the first call and returned by reference to every later
    // caller.
    static const QList<Component> components = {
        {QStringLiteral("Qt 6"), QStringLiteral("LGPL-3.0")},
        {QStringLiteral("MariaDB (libmariadbd)"), QStringLiteral("GPL-2.0, LGPL-2.1")},
        {QStringLiteral("libzip"), QStringLiteral("BSD-3-Clause")},
        {QStringLiteral("zlib"), QStringLiteral("Zlib")},
        {QStringLiteral("libdeflate"), QStringLiteral("MIT")},
        {QStringLiteral("libsodium"), QStringLiteral("ISC")},
        {QStringLiteral("libcurl"), QStringLiteral("curl")},
        {QStringLiteral("Liberation"), QStringLiteral("OFL-1.1")},
        {QStringLiteral("DejaVu"), QStringLiteral("Bitstream Vera")},
    };
    return components;
}

AboutFacts AboutFacts::gather(const DataModule& station)
{
    const QString& folder = station.session().folder();
    const LanguageTexts texts = LanguageTexts::load(folder, station.lang);
    auto text = [&texts](const char* key) { return texts.text(QLatin1String(key), LanguageTexts::kCaptionMissing); };

    AboutFacts facts;
    facts.title = text("hlp1");
    // The header's title and the line under it.
    facts.programName = text("F136");
    facts.description = text("F137");
    // The updater's caption and value for the installed release.
    facts.versionLabel = text("up6");
    facts.version = StationSettings(folder).release();
    facts.serverLabel = text("hlp3");
    // Until the login the parameters are only the built-in server's, not a connection.
    const auto& central = station.centralParams();
    // Host and port are shown only after the login and when a host is known; for example, host
    // "c1" and port 4000 give "c1:4000". Otherwise the "hlp4" text is shown.
    facts.server = station.loggedIn && !central.host.isEmpty()
        ? central.host + QLatin1Char(':') + QString::number(central.port)
        : text("hlp4");
    facts.copyright = text("hlp5");
    facts.componentsHeading = text("hlp6");
    facts.components = thirdPartyComponents();
    facts.closeButton = text("hlp7");
    return facts;
}
