/*
 * Checks checkSiteReachable against a local HttpStatusServer, whose specs map a path to a status
 * and, after '>', to a redirect target. A site counts as reachable only when the first answer is
 * 200 or 302, and no redirect is followed. A request log and an environment proxy show what is
 * sent and where it goes.
 */
#include "HttpStatusServer.h"

#include "common/WebCheck.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class WebCheck : public ::testing::Test {
protected:
    // A proxy configured on the test machine must not stand between the check and the loopback host.
    void SetUp() override { qputenv("no_proxy", "127.0.0.1,localhost"); }
};

TEST_F(WebCheck, OnlyStatus200And302AreReachableAndRedirectsAreNotFollowed)
{
    // Each redirect points at a path whose answer would flip the result if it were followed.
    HttpStatusServer server({"/ok=200", "/found=302>/error", "/moved=301>/ok", "/see-other=303>/ok", "/forbidden=403",
                             "/error=500", "/created=201"});
    const struct {
        const char* path;
        bool reachable;
    } cases[] = {
        {"/ok", true},         {"/found", true},  {"/moved", false},   {"/see-other", false},
        {"/forbidden", false}, {"/error", false}, {"/created", false}, {"/unknown", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(checkSiteReachable(server.host(c.path)), c.reachable);
    }
}

TEST_F(WebCheck, ARefusedPortOrAnUnusableAddressIsNotReachable)
{
    // The host is first shown to be reachable, so the later false comes from the stopped server
    // and not from a wrong address.
    HttpStatusServer server({"/=200"});
    const QString host = server.host("/");
    ASSERT_TRUE(checkSiteReachable(host));
    server.stop();
    EXPECT_FALSE(checkSiteReachable(host));
    EXPECT_FALSE(checkSiteReachable(QString()));
    EXPECT_FALSE(checkSiteReachable(QStringLiteral("http://")));
}

TEST_F(WebCheck, SendsOneFreshGetWithTheAgentNameAndKeepsAGivenScheme)
{
    QTemporaryDir dir;
    const QString log = dir.filePath("requests.jsonl");
    // The server writes one JSON line per request it receives, so exactly two lines mean each
    // check sent one GET and nothing else.
    HttpStatusServer server({"/ok=200"}, log);
    EXPECT_TRUE(checkSiteReachable(QStringLiteral("HTTP://") + server.host("/ok")));
    EXPECT_TRUE(checkSiteReachable(QStringLiteral("http://") + server.host("/ok")));

    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    for (const QByteArray& line : lines) {
        const QJsonObject request = QJsonDocument::fromJson(line).object();
        const QJsonObject headers = request.value("headers").toObject();
        EXPECT_EQ(request.value("method").toString(), "GET");
        EXPECT_EQ(request.value("path").toString(), "/ok");
        EXPECT_EQ(headers.value("User-Agent").toString(), "InetURL:/1.0");
        EXPECT_EQ(headers.value("Cache-Control").toString(), "no-cache");
        EXPECT_EQ(headers.value("Pragma").toString(), "no-cache");
    }
}

TEST_F(WebCheck, GoesThroughTheProxyOfTheEnvironment)
{
    // Asked as a proxy, the fixture sees the whole address as the path.
    HttpStatusServer proxy({"http://zentor.invalid/ok=200", "http://zentor.invalid/gone=410"});
    qunsetenv("no_proxy");
    qputenv("http_proxy", ("http://" + proxy.host("")).toUtf8());
    EXPECT_TRUE(checkSiteReachable(QStringLiteral("zentor.invalid/ok")));
    EXPECT_FALSE(checkSiteReachable(QStringLiteral("zentor.invalid/gone")));
}

} // namespace
