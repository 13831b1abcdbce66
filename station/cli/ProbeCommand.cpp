/*
 * Runs the probe command in one of two modes, chosen by --log. With a recording, it cuts the saved
 * bytes into packets, finds the contacts in them and prints one line per contact with its quality.
 * Otherwise it opens the port and feeds each packet both to a ProbeReader and, with a timestamp,
 * to the session's ContactMonitor. The reader takes readings through the hooks of a ProbeSession,
 * which prints each one and advances through the grid. Listening ends when the walk finishes, the
 * port is lost or the time limit passes.
 */
#include "station/cli/ProbeCommand.h"

#include "common/StationSettings.h"
#include "station/cli/CliCall.h"
#include "station/data/DataModule.h"
#include "station/data/PointCodes.h"
#include "station/measure/probe/ContactMonitor.h"
#include "station/measure/probe/ProbeLink.h"
#include "station/measure/probe/ProbeReader.h"
#include "station/measure/readings/MeasurementTable.h"
#include "station/measure/readings/ReadingWalk.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <optional>

namespace {

const char* verdictName(ContactMonitor::Verdict verdict)
{
    switch (verdict) {
    case ContactMonitor::Verdict::Good: return "good";
    case ContactMonitor::Verdict::Short: return "short";
    case ContactMonitor::Verdict::Unstable: return "unstable";
    }
    // A value outside the listed verdicts prints as "good".
    return "good";
}

QString qualityText(const ContactMonitor::Quality& quality, const ContactMonitor::Limits& limits)
{
    // The spread prints as a percentage with one decimal, so 0.034 gives "3.4%". The verdict is
    // computed from this quality and the configured limits.
    return QStringLiteral("packets=%1 spread=%2% quality=%3")
        .arg(quality.packets)
        .arg(QString::number(quality.spread * 100, 'f', 1),
             QLatin1String(verdictName(ContactMonitor::judge(quality, limits))));
}

// The readings of one listening session in the grid's order, with what each looked like.
class ProbeSession {
public:
    ProbeSession(const ContactMonitor::Limits& limits, QTextStream& out) : m_limits(limits), m_out(out) {}

    ProbeReader::Hooks hooks(QEventLoop& loop, QTextStream& err)
    {
        ProbeReader::Hooks h;
        // The session is finished once the walk has no current cell.
        h.finished = [this] { return !m_at.has_value(); };
        h.storeReading = [this](int value) { store(value); };
        h.advance = [this, &loop] {
            // The next cell is fetched before the current one is marked filled, and then becomes
            // current. When the walk returns none, the event loop quits, ending listen before its
            // time limit.
            const auto next = m_walk.next(*m_at);
            m_walk.filled(*m_at);
            m_at = next;
            if (!m_at)
                loop.quit();
            return m_at.has_value();
        };
        // Prompts, sound and contact display have no use without a window, so these hooks do
        // nothing.
        h.promptsOn = [] { return false; };
        h.playPrompt = [](const QString&) {};
        h.showContact = [](bool) {};
        h.reportError = [&err](const QString& error) { err << error << "\n"; };
        return h;
    }

    ContactMonitor& monitor() { return m_monitor; }

private:
    void store(int value)
    {
        const ContactMonitor::Quality quality = m_monitor.readingTaken();
        // The column is one-based in the cell, so it is shifted down by one for the grid and the
        // point codes. The row is zero-based and is printed plus one.
        m_grid[size_t(m_at->row)][size_t(m_at->column - 1)] = value;
        // The mean is taken of the grid as it stands after this reading, so a line's station value
        // depends on the readings stored before it.
        const double station = MeasurementTable::stationValue(value, MeasurementTable::measuredMean(m_grid));
        // The line is flushed at once, so each reading shows while listening goes on.
        m_out << "point=" << points::codes()[m_at->column - 1] << " row=" << m_at->row + 1 << " raw=" << value
              << " station=" << QString::number(station, 'f', 2) << " " << qualityText(quality, m_limits) << "\n"
              << Qt::flush;
    }

    ContactMonitor::Limits m_limits;
    QTextStream& m_out;
    ContactMonitor m_monitor;
    ReadingWalk m_walk;
    // Starting from a default Cell rather than nullopt keeps finished() false until the walk ends.
    std::optional<ReadingWalk::Cell> m_at = ReadingWalk::Cell{};
    MeasurementTable::Grid m_grid{};
};

int printRecording(const QString& path, const ContactMonitor::Limits& limits, QTextStream& out, QTextStream& err)
{
    QFile log(path);
    if (!log.open(QIODevice::ReadOnly)) {
        err << "zentor-cli: cannot read " << path << ": " << log.errorString() << "\n";
        return 1;
    }
    // The whole recording is read into memory before it is cut into packets.
    QByteArray stream = log.readAll();
    int n = 0;
    for (const ContactMonitor::Contact& c : ContactMonitor::contactsIn(ProbeLink::cutPackets(stream)))
        out << "contact=" << ++n << " raw=" << c.value << " " << qualityText(c.quality, limits) << "\n";
    return 0;
}

int listen(const QString& port, int seconds, const ContactMonitor::Limits& limits, QTextStream& out, QTextStream& err)
{
    ProbeSession session(limits, out);
    // The loop, reader, link and clock live on this stack frame and are captured by reference.
    // They must outlive loop.exec(), which they do, since it returns before this function does.
    QEventLoop loop;
    ProbeReader reader(session.hooks(loop, err));
    ProbeLink link;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&link, &ProbeLink::packet, &reader, &ProbeReader::packetArrived);
    // Both connections are to the same signal, and for direct connections Qt calls them in
    // connection order: the reader first, then the monitor with the milliseconds since start.
    QObject::connect(&link, &ProbeLink::packet, [&](const QString& packet) {
        session.monitor().packet(ProbeReader::parse(packet), clock.elapsed());
    });
    int exitCode = 0;
    // A lost port sets exit code 1 and ends the loop early.
    QObject::connect(&link, &ProbeLink::lost, [&](const QString& error) {
        err << "zentor-cli: the probe's port went away: " << error << "\n";
        exitCode = 1;
        loop.quit();
    });
    if (!link.open(port)) {
        err << "zentor-cli: cannot open " << port << ": " << link.errorString() << "\n";
        return 1;
    }
    // The monitor is told the port is open only after open succeeds and before any event is
    // processed.
    session.monitor().portOpened();
    // The timer is tied to the loop object. With the default of 60 seconds, the loop quits after
    // 60000 ms unless the walk or a lost port ends it first.
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    link.close();
    return exitCode;
}

} // namespace

int runProbeCommand(CliCall& call)
{
    const CommandArgs& a = call.args();
    const ContactMonitor::Limits limits = ContactMonitor::readLimits(StationSettings(call.folder()));
    // A given --log wins, and --port and --seconds are then not read.
    if (a.has(QStringLiteral("log")))
        return printRecording(a.value(QStringLiteral("log")), limits, call.out(), call.err());
    const int seconds = a.integer(QStringLiteral("seconds"), 60);
    // integer only checks that --seconds is a number, so 0 and negative values are refused here.
    // When the option is absent, 60 applies.
    if (seconds < 1)
        throw CommandArgs::UsageError(QStringLiteral("--seconds needs a whole number of at least 1"));
    return listen(a.value(QStringLiteral("port")), seconds, limits, call.out(), call.err());
}
