/*
 * Writes ZIP archives without libzip. Each file is read whole, deflated with libdeflate into
 * memory, and written as a local header with its data, followed by a central directory and an end
 * record, all through QSaveFile. DeflateAhead lets a caller queue files with add while it goes on
 * working; background threads compress them into a map shared under one mutex. write then drains
 * the queue with the caller's thread helping, reuses results whose file size and time are
 * unchanged, compresses the rest across all cores and writes the entries in the list's order.
 * writeDeflated takes the same path with nothing queued ahead.
 */
#include "common/ZipWriter.h"

#include "common/FileOps.h"

#include <QDataStream>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <libdeflate.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zip {

namespace {

// One archive entry from compression to writing; an error set here stops the whole archive from
// being written.
struct Entry {
    QString path;
    qint64 sourceSize = -1; // the file as it was compressed
    QDateTime sourceModified;
    // The bare file name in UTF-8, as it appears in the archive.
    QByteArray name;
    QByteArray data; // raw deflate stream
    quint32 crc = 0;
    // The uncompressed size; data.size() is the compressed size.
    quint32 size = 0;
    // The file's local time, in the MS-DOS form that stamp sets.
    quint16 dosTime = 0;
    quint16 dosDate = 0;
    QString error;
};

constexpr quint16 kVersion = 20; // 2.0: deflate
// General-purpose bit 1: the deflate stream was made at maximum compression.
constexpr quint16 kMaxCompression = 0x0002;
// Bit 11: the name is UTF-8.
constexpr quint16 kUtf8Names = 0x0800;
// Method 8, deflate.
constexpr quint16 kDeflate = 8;
constexpr quint32 kLimit = 0xFFFFFFFEu; // beyond this the format needs extensions we do not write
// libdeflate's level 9 takes less than half of zlib's time at level 9 on the result pages, for
// an archive within one per cent of its size; levels 10-12 are smaller but slower than zlib.
constexpr int kLevel = 9;

void stamp(Entry& entry, const QDateTime& modified)
{
    const QDate d = modified.date();
    const QTime t = modified.time();
    // The year offset from 1980 goes in bits 9-15, the month in 5-8 and the day in 0-4; years
    // before 1980 are stored as 1980.
    entry.dosDate = quint16(((std::max(d.year(), 1980) - 1980) << 9) | (d.month() << 5) | d.day());
    // The resolution is two seconds: 14:30:45 gives (14<<11)|(30<<5)|22 = 29654, and the odd
    // second is lost.
    entry.dosTime = quint16((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2));
}

bool unchanged(const Entry& entry)
{
    const QFileInfo source(entry.path);
    // A result is reused only when compression succeeded and the file's size and modification time
    // still match what compress saw.
    return entry.error.isEmpty() && source.size() == entry.sourceSize && source.lastModified() == entry.sourceModified;
}

void compress(Entry& entry)
{
    entry.error.clear();
    QFile file(entry.path);
    if (!file.open(QIODevice::ReadOnly)) {
        entry.error = QStringLiteral("Cannot read %1: %2").arg(entry.path, file.errorString());
        return;
    }
    // Taken before the bytes are read: a change while they are read shows as another date.
    const QFileInfo source(file);
    entry.sourceSize = source.size();
    entry.sourceModified = source.lastModified();
    // The whole file is held in memory, and the size limit is checked after reading it.
    const QByteArray input = file.readAll();
    if (quint64(input.size()) > kLimit) {
        entry.error = QStringLiteral("%1 is too large for an archive").arg(entry.path);
        return;
    }
    stamp(entry, entry.sourceModified);
    entry.size = quint32(input.size());
    // The CRC covers the uncompressed bytes.
    entry.crc = quint32(libdeflate_crc32(0, input.constData(), size_t(input.size())));
    // Each call makes its own compressor, so threads share no compressor state.
    const std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
        libdeflate_alloc_compressor(kLevel), &libdeflate_free_compressor);
    if (!compressor) {
        entry.error = QStringLiteral("Cannot compress %1").arg(entry.path);
        return;
    }
    // The bound is the largest output this input can produce; a return of 0 means the output did
    // not fit, and that is treated as a failure.
    entry.data.resize(qsizetype(libdeflate_deflate_compress_bound(compressor.get(), size_t(input.size()))));
    const size_t written = libdeflate_deflate_compress(compressor.get(), input.constData(), size_t(input.size()),
                                                       entry.data.data(), size_t(entry.data.size()));
    if (written == 0) {
        entry.error = QStringLiteral("Cannot compress %1").arg(entry.path);
        return;
    }
    entry.data.resize(qsizetype(written));
}

void compressAll(std::vector<Entry>& entries)
{
    std::atomic<size_t> next{0};
    auto work = [&] {
        // Each thread takes the next unclaimed index from the atomic counter until the indexes run
        // past the end, so no entry is compressed twice.
        for (size_t i = next++; i < entries.size(); i = next++)
            compress(entries[i]);
    };
    // The calling thread is one of the workers: 3 files on 8 cores start 2 threads, and no files
    // start none.
    const size_t count = std::min<size_t>(entries.size(), std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> workers;
    for (size_t i = 1; i < count; ++i)
        workers.emplace_back(work);
    work();
    for (std::thread& worker : workers)
        worker.join();
}

void writeHeader(QDataStream& out, const Entry& e, bool central, quint32 offset)
{
    // Pure ASCII names are written without the UTF-8 flag.
    const bool ascii = std::all_of(e.name.cbegin(), e.name.cend(), [](char c) { return uchar(c) < 0x80; });
    const quint16 flags = kMaxCompression | (ascii ? 0 : kUtf8Names);
    if (central)
        out << quint32(0x02014b50) << quint16((3 << 8) | kVersion); // made on Unix
    else
        out << quint32(0x04034b50);
    // Shared fields: version needed, flags, method, time, date, CRC, compressed size, uncompressed
    // size, name length, and an empty extra field.
    out << kVersion << flags << kDeflate << e.dosTime << e.dosDate << e.crc << quint32(e.data.size()) << e.size
        << quint16(e.name.size()) << quint16(0);
    if (central)
        out << quint16(0) << quint16(0) << quint16(0) << quint32(0100644u << 16) << offset;
    out.writeRawData(e.name.constData(), int(e.name.size()));
}

// The entries of the files in their order, with bare names that must differ.
bool entriesFor(const QStringList& files, std::vector<Entry>& entries, QString* error)
{
    entries.assign(size_t(files.size()), Entry());
    for (qsizetype i = 0; i < files.size(); ++i) {
        entries[size_t(i)].path = files[i];
        entries[size_t(i)].name = QFileInfo(files[i]).fileName().toUtf8();
        // Names are compared as exact UTF-8 bytes, so "/a/x.txt" and "/b/x.txt" clash, while
        // "X.txt" and "x.txt" do not.
        for (qsizetype j = 0; j < i; ++j)
            if (entries[size_t(j)].name == entries[size_t(i)].name) {
                *error =
                    QStringLiteral("Two files named %1 in one archive").arg(QString::fromUtf8(entries[size_t(i)].name));
                return false;
            }
    }
    return true;
}

bool writeEntries(const QString& archivePath, const std::vector<Entry>& entries, QString* error)
{
    // The first entry that failed to compress fails the archive before any file is opened.
    for (const Entry& e : entries)
        if (!e.error.isEmpty()) {
            *error = e.error;
            return false;
        }
    QSaveFile file(archivePath);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("Cannot write archive %1: %2").arg(archivePath, file.errorString());
        return false;
    }
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    std::vector<quint32> offsets;
    for (const Entry& e : entries) {
        // The offset of each local header is kept for its central record.
        offsets.push_back(quint32(file.pos()));
        writeHeader(out, e, false, 0);
        out.writeRawData(e.data.constData(), int(e.data.size()));
    }
    const quint32 directory = quint32(file.pos());
    for (size_t i = 0; i < entries.size(); ++i)
        writeHeader(out, entries[i], true, offsets[i]);
    const quint32 directorySize = quint32(file.pos()) - directory;
    // End record: disk numbers 0, this disk's entry count and the total count, the directory's
    // size and offset, and an empty comment.
    out << quint32(0x06054b50) << quint16(0) << quint16(0) << quint16(entries.size()) << quint16(entries.size())
        << directorySize << directory << quint16(0);
    // An archive larger than kLimit is refused because its offsets would not fit in 32 bits;
    // without a commit, QSaveFile discards its temporary file.
    if (out.status() != QDataStream::Ok || file.pos() > qint64(kLimit) || !fileops::commitDurably(file)) {
        *error = QStringLiteral("Cannot write archive %1: %2").arg(archivePath, file.errorString());
        return false;
    }
    return true;
}

} // namespace

bool writeDeflated(const QString& archivePath, const QStringList& files, QString* error)
{
    // A fresh DeflateAhead has no workers and nothing done, so compressAll compresses every file.
    return DeflateAhead().write(archivePath, files, error);
}

struct DeflateAhead::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<QString> queue;
    // Results are keyed by source path, and a file queued twice keeps the later result; the map is
    // read without the lock only after finish has joined every worker.
    std::map<QString, Entry> done;
    bool draining = false; // the archive is being written: what is queued is still wanted
    bool closing = false;  // abandoned: nothing more is wanted
    std::vector<std::thread> workers;

    // Compresses queued files until there are none left to wait for.
    void work()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            // Sleeps until there is a file to take or finish has set a flag.
            wake.wait(lock, [this] { return closing || draining || !queue.empty(); });
            // While draining, an empty queue is the signal to stop; once closing, queued files are
            // left as they are.
            if (closing || queue.empty())
                return;
            Entry entry;
            entry.path = queue.front();
            queue.pop_front();
            // Compressing without the lock lets the other workers take files and lets add queue
            // new ones in the meantime.
            lock.unlock();
            compress(entry);
            lock.lock();
            done[entry.path] = std::move(entry);
        }
    }

    // Ends the workers; when draining, the caller compresses queued files beside them, so that
    // every core works until the last one is done.
    void finish(bool drain)
    {
        {
            // The flag is set under the lock, so no worker can miss it between its check and its
            // wait.
            std::lock_guard lock(mutex);
            (drain ? draining : closing) = true;
        }
        wake.notify_all();
        if (drain)
            work();
        for (std::thread& worker : workers)
            worker.join();
        // Clearing the list means a later finish, such as the destructor's call after write, joins
        // nothing.
        workers.clear();
    }
};

DeflateAhead::DeflateAhead() : m_state(std::make_unique<State>()) {}

// After write there are no workers left; otherwise queued files are abandoned once each worker
// finishes its current file.
DeflateAhead::~DeflateAhead() { m_state->finish(false); }

// Workers start with the files, one fewer than the cores (the caller goes on drawing), so an
// archive written without files ahead starts none.
void DeflateAhead::add(const QString& file)
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->queue.push_back(file);
    }
    // Up to one fewer worker than there are cores, and at least one: 8 cores allow 7 workers.
    const size_t cores = std::max(2u, std::thread::hardware_concurrency());
    if (m_state->workers.size() < cores - 1)
        m_state->workers.emplace_back([state = m_state.get()] { state->work(); });
    m_state->wake.notify_all();
}

bool DeflateAhead::write(const QString& archivePath, const QStringList& files, QString* error)
{
    std::vector<Entry> entries;
    // A name clash returns before finish, so the workers go on with the queue.
    if (!entriesFor(files, entries, error))
        return false;
    m_state->finish(true);
    std::vector<Entry> missing;
    std::vector<size_t> missingAt;
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto ahead = m_state->done.find(entries[i].path);
        if (ahead != m_state->done.end() && unchanged(ahead->second)) {
            // Results from work() carry only the path, so the name built by entriesFor is put
            // back.
            QByteArray name = std::move(entries[i].name);
            entries[i] = std::move(ahead->second);
            entries[i].name = std::move(name);
        } else {
            // Files that were never queued, were changed since, or failed are compressed again;
            // missingAt records their places.
            missing.push_back(std::move(entries[i]));
            missingAt.push_back(i);
        }
    }
    // The results used were moved out, and clearing drops the rest.
    m_state->done.clear();
    compressAll(missing);
    for (size_t k = 0; k < missing.size(); ++k)
        entries[missingAt[k]] = std::move(missing[k]);
    return writeEntries(archivePath, entries, error);
}

} // namespace zip
