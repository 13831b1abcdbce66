/*
 * Turns packets into readings by waiting for a pause. Each packet replaces the memo and restarts
 * the quiet timer, and only a full quiet interval after the last packet parses that memo. A
 * contact stores one reading per hold: m_contactHeld blocks further stores until a no-contact
 * packet releases it. m_readingStored makes the "next" prompt play once after each stored reading.
 * A failing prompt is reported through the hooks and ends the step before anything that follows
 * it.
 */
#include "station/measure/probe/ProbeReader.h"

#include "common/NumberText.h"

#include <stdexcept>

namespace {
// The packet as the memo shows it: lines end at CR LF, and a final CR LF opens no empty line.
QStringList memoLines(const QString& packet)
{
    // Example: "a\r\nb\r\n" splits into "a", "b" and "", and the trailing empty line is dropped.
    QStringList lines = packet.split(QStringLiteral("\r\n"));
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
} // namespace

ProbeReader::ProbeReader(Hooks hooks, QObject* parent) : QObject(parent), m_hooks(std::move(hooks))
{
    m_timer.setInterval(kQuietTime);
    // A coarse timer may fire up to 5 % early, which would take a pause shorter than 800 ms.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setSingleShot(false);
    connect(&m_timer, &QTimer::timeout, this, &ProbeReader::quietTimeElapsed);
}

void ProbeReader::reset() { m_pending = false; }

void ProbeReader::packetArrived(const QString& packet)
{
    // Once the last cell is filled, a packet neither replaces the memo nor restarts the timer.
    if (m_hooks.finished && m_hooks.finished())
        return;
    // Restarting makes the pause count from this packet, so a steady stream never reaches the
    // tick.
    m_timer.stop();
    m_memo = memoLines(packet);
    m_pending = true;
    m_timer.start();
}

ProbeReader::Parsed ProbeReader::parse(const QString& packet) { return parseLines(memoLines(packet)); }

ProbeReader::Parsed ProbeReader::parseLines(const QStringList& memo)
{
    // The first memo line is skipped, and the loop below also skips the first and last of the
    // rest. Fewer than 9 remaining lines drop the packet. With 9 to 11 lines at most 9 values
    // count, which can only give NoContact.
    const QStringList list = memo.mid(1);
    if (list.size() < 9)
        return {};
    qint64 sum = 0;
    int n = 0;
    for (qsizetype i = 1; i + 1 < list.size(); ++i) {
        QString text = list[i];
        // Z and z are removed wherever they appear. An emptied line counts as 0, and surrounding
        // spaces or any other non-digit text drop the whole packet.
        text.remove(QLatin1Char('Z'));
        text.remove(QLatin1Char('z'));
        int value = 0;
        if (!text.isEmpty()) {
            bool ok = false;
            value = text.trimmed().toInt(&ok);
            if (!ok || text.trimmed() != text)
                return {};
        }
        // Only values of 2 and above count. Example: ten such values summing to 305 average 30.5,
        // which rounds half-even to 30.
        if (value >= 2) {
            sum += value;
            ++n;
        }
    }
    if (n < 10)
        return {Parse::NoContact, 0};
    return {Parse::Contact, int(numtext::roundHalfEvenToInt(double(sum) / n))};
}

void ProbeReader::quietTimeElapsed()
{
    // The repeating timer can fire again with nothing pending; those ticks do nothing.
    if (!m_pending)
        return;
    m_timer.stop();
    m_pending = false;
    const Parsed parsed = parseLines(m_memo);
    m_memo.clear();
    // A dropped packet leaves the hold, the indicator and the stored flag as they were.
    if (parsed.kind == Parse::Dropped)
        return;
    if (parsed.kind == Parse::Contact) {
        // A contact while held, or on a cell that is no point, is ignored with no prompt.
        if (m_contactHeld || (m_hooks.pointSelected && !m_hooks.pointSelected()))
            return;
        try {
            if (m_hooks.promptsOn())
                m_hooks.playPrompt(QStringLiteral("in"));
        } catch (const std::exception& e) {
            m_hooks.reportError(QString::fromStdString(e.what()));
            return;
        }
        // The memo was just cleared, so after a reading it holds only the stored value.
        m_memo << QString::number(parsed.value);
        m_hooks.storeReading(parsed.value);
        m_readingStored = true;
        // When the stored cell was the last one, the hold and the indicator are not set.
        if (!m_hooks.advance())
            return;
        m_contactHeld = true;
        m_hooks.showContact(true);
        return;
    }
    m_contactHeld = false;
    m_hooks.showContact(false);
    if (m_readingStored && m_hooks.promptsOn()) {
        try {
            // The flag is cleared only after the prompt starts. With prompts off it stays set, so
            // "next" plays on a later release once prompts are on.
            m_hooks.playPrompt(QStringLiteral("next"));
        } catch (const std::exception& e) {
            m_hooks.reportError(QString::fromStdString(e.what()));
            return;
        }
        m_readingStored = false;
    }
}
