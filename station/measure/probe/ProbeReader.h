#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <functional>

// Turns the probe's packets into readings: waits for an 800 ms pause in the stream, parses the
// latest packet and stores one averaged reading per contact. What a reading does to the grid
// and the screen is left to the measurement page through the hooks.
class ProbeReader : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // True when the last cell is filled ("Далее" has the focus): packets are ignored.
        std::function<bool()> finished;
        // Whether the grid's current cell belongs to a point; a contact elsewhere (the row number)
        // is refused before its prompt and not taken. Unset: every cell is a point's.
        std::function<bool()> pointSelected;
        // Stores a reading in the grid's current cell.
        std::function<void(int value)> storeReading;
        // Moves to the next cell; false when the stored cell was the last one (focus went on).
        std::function<bool()> advance;
        // Plays a prompt file ("in" or "next"); throws std::runtime_error when it cannot.
        std::function<void(const QString& prompt)> playPrompt;
        // Whether voice prompts are on.
        std::function<bool()> promptsOn;
        // Contact indicator: true = in contact (red), false = free (green).
        std::function<void(bool contact)> showContact;
        // A prompt failed: the device error for the application's error box.
        std::function<void(const QString& error)> reportError;
    };

    enum class Parse { Dropped, NoContact, Contact };
    struct Parsed {
        Parse kind = Parse::Dropped;
        int value = 0; // the rounded average, for a contact
    };

    // The pause in the stream that ends a contact.
    static constexpr std::chrono::milliseconds kQuietTime{800};

    explicit ProbeReader(Hooks hooks, QObject* parent = nullptr);

    // Tests shorten the pause so that only the wiring test of the page waits the real one.
    void setQuietTime(std::chrono::milliseconds quiet) { m_timer.setInterval(quiet); }
    std::chrono::milliseconds quietTime() const { return m_timer.intervalAsDuration(); }

    // A packet arrived from the probe.
    void packetArrived(const QString& packet);
    // The quiet time after the last packet has passed.
    void quietTimeElapsed();
    // Entering the measurement page clears a pending packet.
    void reset();

    // The parsing rules of one packet, alone: the packet split into the memo's lines, then parsed
    // as the tick parses the memo.
    static Parsed parse(const QString& packet);

    bool contactHeld() const { return m_contactHeld; }
    bool readingStored() const { return m_readingStored; }
    QTimer& timer() { return m_timer; }
    // The last packet as lines, then the averaged value after a reading.
    const QStringList& memo() const { return m_memo; }

private:
    // Parses the memo: the packet split into lines once, on arrival. The tick and parse share it.
    static Parsed parseLines(const QStringList& memo);

    Hooks m_hooks;
    QTimer m_timer;
    QStringList m_memo;
    bool m_pending = false;
    bool m_contactHeld = false;
    bool m_readingStored = false;
};
