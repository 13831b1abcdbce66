// powercut_fs: a FUSE file system that simulates a power cut, for crash-consistency tests.
//
// It serves a folder whose durable state is a real directory, DISK. Every operation made
// through the mount is visible at once (the live state, a private copy in SCRATCH/live), but
// reaches DISK only the way it would reach the platters of a strict POSIX disk:
//   - a file's content on DISK becomes its live content when that file (the inode, through any
//     of its names or an open descriptor of it) is fsync'ed or fdatasync'ed, or written through
//     a descriptor opened with O_SYNC/O_DSYNC; every durable name of the inode is updated;
//   - the names in a directory (create, unlink, rename, link, mkdir, rmdir, symlink) become
//     durable only when that directory is fsync'ed; each durable name then shows its inode's
//     durable content: a new file never synced appears empty, a renamed-over file keeps its
//     old content under the old name until the directory is synced;
//   - a directory synced before its own name is durable keeps its synced entries, and they
//     appear with it once its parent is synced (as on a real disk, where the inode exists);
//   - mode and owner travel with the content and with the name; timestamps are not durable.
// `powercut_fs cut` then lets through the paths the test names (as if the kernel had flushed
// them just before the power went) and freezes DISK: whatever was not durable is gone.
//
// This is stricter than ext4's default mode, on purpose. There, the journal commits every few
// seconds, fsync of a new file also commits its directory entry, and a rename over a file
// flushes the new data first; none of that is promised by POSIX nor given by every file system
// or mount option, and a program that leans on it loses data on some machine. The fixture
// shows the weakest outcome that POSIX allows for the syncs a program actually made.
//
// Not modelled: partial outcomes of unsynced writes (a torn page, a prefix of the writes kept,
// writes reordered within a file) — unsynced changes are always all lost, which is one legal
// outcome, not every one; background writeback (a real kernel flushes within seconds); sync(2)
// and syncfs(2), which FUSE does not pass on, so they make nothing durable; extended attributes
// and O_TMPFILE (refused). Locks (flock, fcntl) are left to the kernel, which keeps them locally.

#define FUSE_USE_VERSION 312
#include <fuse_lowlevel.h>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <linux/falloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

void warn(const std::string& what) { std::fprintf(stderr, "powercut_fs: %s\n", what.c_str()); }

void warn_errno(const std::string& what, const std::string& path)
{
    warn(what + " " + path + ": " + std::strerror(errno));
}

// Byte ranges of a file changed since its last sync: only these are copied to its durable
// copies, so syncing a large file after a small change stays cheap.
class RangeSet {
public:
    void add(off_t begin, off_t end)
    {
        if (begin >= end)
            return;
        auto it = ranges_.upper_bound(begin);
        if (it != ranges_.begin() && std::prev(it)->second >= begin)
            --it;
        while (it != ranges_.end() && it->first <= end) {
            begin = std::min(begin, it->first);
            end = std::max(end, it->second);
            it = ranges_.erase(it);
        }
        ranges_.emplace(begin, end);
        // Scattered small writes (a database's pages) would grow this without bound; one range
        // covering them all is still correct, only slower to sync.
        if (ranges_.size() > kMaxRanges) {
            const off_t first = ranges_.begin()->first;
            const off_t last = ranges_.rbegin()->second;
            ranges_.clear();
            ranges_.emplace(first, last);
        }
    }
    void clear() { ranges_.clear(); }
    const std::map<off_t, off_t>& ranges() const { return ranges_; }

private:
    static constexpr size_t kMaxRanges = 65536;
    std::map<off_t, off_t> ranges_; // begin -> end
};

constexpr off_t kToEnd = std::numeric_limits<off_t>::max();

struct DurDir;

// One live inode (of SCRATCH/live), with what of it is durable. Its address is the inode
// number the kernel knows it by.
struct Node : std::enable_shared_from_this<Node> {
    uint64_t id = 0;
    mode_t type = 0;
    ino_t ino = 0;
    // An O_PATH descriptor while the kernel knows the inode; it keeps the inode, and so its
    // number in SCRATCH, from being reused meanwhile. Set and cleared under Fs::mu, read by
    // the operations on the inode without it (the kernel sends none after its last forget).
    int fd = -1;
    // All below under Fs::mu, except dirty.
    uint64_t nlookup = 0; // the kernel's references
    int open_count = 0;
    std::set<std::pair<DurDir*, std::string>> names; // durable names (not directories)
    DurDir* dir = nullptr;                           // durable form of a directory
    // The durable content of a file that has no durable name at the moment (synced before its
    // name was, or its names removed while it lives on elsewhere): SCRATCH/blobs/<id>.
    bool has_blob = false;
    std::mutex dirty_mu;
    RangeSet dirty;
};

struct Entry {
    uint64_t node = 0;     // 0 never; a node id that is no longer known is a dead inode
    DurDir* sub = nullptr; // set for a directory
};

// A directory as it is durable: on DISK when attached to the root, else in
// SCRATCH/detached/<id>, synced but not reachable until its parent is synced.
struct DurDir {
    uint64_t id = 0;
    bool is_root = false;
    DurDir* parent = nullptr;
    std::string name;
    uint64_t node = 0;
    std::map<std::string, Entry> entries;
};

struct Handle {
    int fd = -1;
    DIR* dir = nullptr;
    off_t dir_offset = 0;
    dirent* dir_entry = nullptr; // read but not yet passed on
    std::shared_ptr<Node> node;  // regular files only
    bool sync_writes = false;
};

struct Fs {
    std::string disk, scratch, live, blobs, detached, mountpoint, control;
    std::atomic<bool> cut{false};
    // Guards the node table, the durable tree and every change made to DISK.
    std::mutex mu;
    std::condition_variable finished_cv;
    bool finished = false;
    uint64_t next_id = 1;
    std::unordered_map<uint64_t, std::shared_ptr<Node>> nodes;
    std::unordered_map<ino_t, uint64_t> by_ino;
    std::unordered_map<DurDir*, std::unique_ptr<DurDir>> durdirs;
    DurDir* root = nullptr;
    Node* root_node = nullptr;
    int listen_fd = -1;
    int signal_pipe[2] = {-1, -1};
    int stop_pipe[2] = {-1, -1};
};

Fs g;

Handle* handle(const fuse_file_info* fi) { return reinterpret_cast<Handle*>(fi->fh); }

// ---- plain file helpers -------------------------------------------------------------------

bool write_all(int fd, const char* buf, size_t size, off_t off)
{
    while (size > 0) {
        const ssize_t n = pwrite(fd, buf, size, off);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        buf += n;
        size -= static_cast<size_t>(n);
        off += n;
    }
    return true;
}

void apply_meta(const std::string& path, const struct stat& live)
{
    if (geteuid() == 0 && lchown(path.c_str(), live.st_uid, live.st_gid) != 0)
        warn_errno("cannot chown", path);
    if (!S_ISLNK(live.st_mode) && chmod(path.c_str(), live.st_mode & 07777) != 0)
        warn_errno("cannot chmod", path);
}

bool copy_range(int in, int out, off_t begin, off_t end)
{
    thread_local std::vector<char> buf(1 << 20);
    while (begin < end) {
        const size_t want = static_cast<size_t>(std::min<off_t>(end - begin, static_cast<off_t>(buf.size())));
        const ssize_t n = pread(in, buf.data(), want, begin);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            break;
        if (!write_all(out, buf.data(), static_cast<size_t>(n), begin))
            return false;
        begin += n;
    }
    return true;
}

bool copy_file(const std::string& from, const std::string& to)
{
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        warn_errno("cannot read", from);
        return false;
    }
    struct stat st;
    bool ok = fstat(in, &st) == 0;
    const int out = ok ? open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777) : -1;
    ok = out >= 0 && copy_range(in, out, 0, st.st_size);
    if (!ok)
        warn_errno("cannot copy to", to);
    if (out >= 0)
        close(out);
    close(in);
    return ok;
}

bool copy_tree(const std::string& from, const std::string& to)
{
    struct stat st;
    if (lstat(from.c_str(), &st) != 0)
        return false;
    bool ok;
    if (S_ISREG(st.st_mode)) {
        ok = copy_file(from, to);
    } else if (S_ISLNK(st.st_mode)) {
        std::vector<char> target(static_cast<size_t>(st.st_size) + 1);
        const ssize_t n = readlink(from.c_str(), target.data(), target.size());
        ok = n >= 0 && symlink(std::string(target.data(), static_cast<size_t>(n)).c_str(), to.c_str()) == 0;
    } else if (!S_ISDIR(st.st_mode)) {
        ok = mknod(to.c_str(), st.st_mode, st.st_rdev) == 0;
    } else {
        DIR* d = mkdir(to.c_str(), 0700) == 0 ? opendir(from.c_str()) : nullptr;
        ok = d != nullptr;
        while (dirent* e = d ? readdir(d) : nullptr) {
            const std::string name = e->d_name;
            if (name != "." && name != "..")
                ok = copy_tree(from + "/" + name, to + "/" + name) && ok;
        }
        if (d)
            closedir(d);
    }
    if (ok)
        apply_meta(to, st);
    return ok;
}

void remove_tree(const std::string& path)
{
    nftw(
        path.c_str(),
        [](const char* p, const struct stat*, int, FTW*) {
            remove(p);
            return 0;
        },
        64, FTW_DEPTH | FTW_PHYS);
}

// Moves within the durable world: DISK and SCRATCH may be on different file systems.
bool move_path(const std::string& from, const std::string& to)
{
    if (rename(from.c_str(), to.c_str()) == 0)
        return true;
    if (errno != EXDEV) {
        warn_errno("cannot move " + from + " to", to);
        return false;
    }
    if (!copy_tree(from, to))
        return false;
    remove_tree(from);
    return true;
}

// ---- nodes and the durable tree (all under g.mu) ------------------------------------------

std::string blob_path(const Node& n) { return g.blobs + "/" + std::to_string(n.id); }

std::string dd_path(const DurDir* d)
{
    if (d->is_root)
        return g.disk;
    if (!d->parent)
        return g.detached + "/" + std::to_string(d->id);
    return dd_path(d->parent) + "/" + d->name;
}

bool dd_attached(const DurDir* d)
{
    while (d->parent)
        d = d->parent;
    return d->is_root;
}

DurDir* new_durdir(uint64_t node)
{
    auto d = std::make_unique<DurDir>();
    d->id = g.next_id++;
    d->node = node;
    DurDir* raw = d.get();
    g.durdirs.emplace(raw, std::move(d));
    return raw;
}

std::shared_ptr<Node> find_node(uint64_t id)
{
    auto it = g.nodes.find(id);
    return it == g.nodes.end() ? nullptr : it->second;
}

// The node of a live inode. Every inode that existed at start was registered then, and a
// node lives as long as anything can reach its inode, so an unknown inode is a new one: its
// durable content is empty and it has no durable name yet.
std::shared_ptr<Node> node_for(const struct stat& st)
{
    auto it = g.by_ino.find(st.st_ino);
    if (it != g.by_ino.end())
        return g.nodes.at(it->second);
    auto n = std::make_shared<Node>();
    n->id = g.next_id++;
    n->type = st.st_mode & S_IFMT;
    n->ino = st.st_ino;
    g.nodes.emplace(n->id, n);
    g.by_ino.emplace(st.st_ino, n->id);
    return n;
}

void drop_durdir(DurDir* d);

// Removes one durable name. A file that lives on under another live name keeps its durable
// content (moved to a blob) for the directory sync that will make the new name durable; a
// directory that lives on elsewhere is detached with its durable entries, for the same reason.
bool remove_entry(DurDir* dd, const std::string& name)
{
    auto it = dd->entries.find(name);
    if (it == dd->entries.end())
        return true;
    const Entry e = it->second;
    dd->entries.erase(it);
    const std::string loc = dd_path(dd) + "/" + name;
    auto node = find_node(e.node);
    if (e.sub) {
        if (node && node->dir == e.sub) {
            e.sub->parent = nullptr;
            return move_path(loc, dd_path(e.sub));
        }
        drop_durdir(e.sub);
        return true;
    }
    if (node)
        node->names.erase({dd, name});
    if (node && node->type == S_IFREG && node->names.empty() && !node->has_blob) {
        node->has_blob = move_path(loc, blob_path(*node));
        return node->has_blob;
    }
    if (unlink(loc.c_str()) != 0) {
        warn_errno("cannot remove", loc);
        return false;
    }
    return true;
}

void drop_durdir(DurDir* d)
{
    std::vector<std::string> names;
    for (const auto& [name, e] : d->entries)
        names.push_back(name);
    for (const auto& name : names)
        remove_entry(d, name);
    const std::string path = dd_path(d);
    if (rmdir(path.c_str()) != 0)
        warn_errno("cannot remove", path);
    if (auto n = find_node(d->node); n && n->dir == d)
        n->dir = nullptr;
    g.durdirs.erase(d);
}

// The inode is freed in SCRATCH: its number may be reused by a new file from now on.
void forget_node(const std::shared_ptr<Node>& n)
{
    auto it = g.by_ino.find(n->ino);
    if (it != g.by_ino.end() && it->second == n->id)
        g.by_ino.erase(it);
    g.nodes.erase(n->id);
    if (n->has_blob)
        unlink(blob_path(*n).c_str());
    n->has_blob = false;
    // Its durable names stay on DISK with their content until their directories are synced.
    n->names.clear();
    // A directory removed before its name was durable can never be reached again.
    if (n->dir && !dd_attached(n->dir))
        drop_durdir(n->dir);
    n->dir = nullptr;
}

// Drops the node once nothing reaches its inode any more: no live name (nlink is the count
// left), no open file, no reference from the kernel.
void release_if_unreachable(const std::shared_ptr<Node>& n, nlink_t nlink)
{
    if (nlink == 0 && n->open_count == 0 && n->nlookup == 0)
        forget_node(n);
}

DurDir* durdir_of(Node& dir)
{
    if (dir.dir)
        return dir.dir;
    DurDir* d = new_durdir(dir.id);
    const std::string path = dd_path(d);
    if (mkdir(path.c_str(), 0700) != 0) {
        warn_errno("cannot create", path);
        g.durdirs.erase(d);
        return nullptr;
    }
    dir.dir = d;
    return d;
}

// Makes DISK's content of the file match its live content (through the descriptor fd).
int sync_file_locked(Node& n, int fd)
{
    if (g.cut)
        return -EIO;
    std::vector<std::string> targets;
    for (const auto& [dd, name] : n.names)
        targets.push_back(dd_path(dd) + "/" + name);
    if (n.has_blob)
        targets.push_back(blob_path(n));
    if (targets.empty()) {
        const std::string blob = blob_path(n);
        const int b = open(blob.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (b < 0) {
            warn_errno("cannot create", blob);
            return -EIO;
        }
        close(b);
        n.has_blob = true;
        targets.push_back(blob);
    }
    struct stat live;
    if (fstat(fd, &live) != 0)
        return -errno;
    std::lock_guard<std::mutex> dl(n.dirty_mu);
    std::set<std::pair<dev_t, ino_t>> done; // names hard-linked on DISK are one file
    for (const auto& t : targets) {
        const int out = open(t.c_str(), O_WRONLY | O_CLOEXEC);
        struct stat st;
        if (out < 0 || fstat(out, &st) != 0) {
            warn_errno("cannot write", t);
            if (out >= 0)
                close(out);
            return -EIO;
        }
        bool ok = true;
        if (done.insert({st.st_dev, st.st_ino}).second) {
            for (const auto& [begin, end] : n.dirty.ranges())
                ok = ok && copy_range(fd, out, begin, std::min(end, live.st_size));
            ok = ok && ftruncate(out, live.st_size) == 0 && fchmod(out, live.st_mode & 07777) == 0;
        }
        if (!ok)
            warn_errno("cannot write", t);
        close(out);
        if (!ok)
            return -EIO;
    }
    n.dirty.clear();
    return 0;
}

// Gives a durable file name `name` in dd the node's durable content.
bool put_file(DurDir* dd, const std::string& name, Node& n, const struct stat& live)
{
    const std::string loc = dd_path(dd) + "/" + name;
    bool ok;
    if (n.has_blob) {
        ok = move_path(blob_path(n), loc);
        n.has_blob = !ok;
    } else if (!n.names.empty()) {
        const auto& [odd, oname] = *n.names.begin();
        const std::string other = dd_path(odd) + "/" + oname;
        ok = link(other.c_str(), loc.c_str()) == 0 || copy_file(other, loc);
    } else {
        const int fd = open(loc.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ok = fd >= 0;
        if (ok)
            close(fd);
        else
            warn_errno("cannot create", loc);
    }
    if (!ok)
        return false;
    apply_meta(loc, live);
    n.names.emplace(dd, name);
    return true;
}

bool is_within(const DurDir* d, const DurDir* ancestor)
{
    for (; d; d = d->parent)
        if (d == ancestor)
            return true;
    return false;
}

// Makes the durable entry `name` of dd name the live inode n, found as `name` in the live
// directory open as live_dir.
int set_entry(DurDir* dd, const std::string& name, const std::shared_ptr<Node>& n, int live_dir,
              const struct stat& live)
{
    if (!remove_entry(dd, name))
        return -EIO;
    const std::string loc = dd_path(dd) + "/" + name;
    if (S_ISDIR(live.st_mode)) {
        DurDir* sub = n->dir;
        if (sub) {
            if (is_within(dd, sub)) {
                warn("cannot make durable a directory moved into its own durable subdirectory: " + loc);
                return -EIO;
            }
            const std::string from = dd_path(sub);
            if (sub->parent)
                sub->parent->entries.erase(sub->name);
            sub->parent = dd;
            sub->name = name;
            if (!move_path(from, loc))
                return -EIO;
        } else {
            if (mkdir(loc.c_str(), 0700) != 0) {
                warn_errno("cannot create", loc);
                return -EIO;
            }
            sub = new_durdir(n->id);
            sub->parent = dd;
            sub->name = name;
            n->dir = sub;
        }
        apply_meta(loc, live);
        dd->entries[name] = Entry{n->id, sub};
        return 0;
    }
    if (S_ISREG(live.st_mode)) {
        if (!put_file(dd, name, *n, live))
            return -EIO;
    } else if (S_ISLNK(live.st_mode)) {
        std::vector<char> target(static_cast<size_t>(live.st_size) + 1);
        const ssize_t len = readlinkat(live_dir, name.c_str(), target.data(), target.size());
        if (len < 0 || symlink(std::string(target.data(), static_cast<size_t>(len)).c_str(), loc.c_str()) != 0) {
            warn_errno("cannot create symlink", loc);
            return -EIO;
        }
        apply_meta(loc, live);
        n->names.emplace(dd, name);
    } else {
        if (mknod(loc.c_str(), live.st_mode, live.st_rdev) != 0) {
            warn_errno("cannot create", loc);
            return -EIO;
        }
        apply_meta(loc, live);
        n->names.emplace(dd, name);
    }
    dd->entries[name] = Entry{n->id, nullptr};
    return 0;
}

int sync_name(DurDir* dd, const std::string& name, int live_dir)
{
    struct stat st;
    if (fstatat(live_dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return remove_entry(dd, name) ? 0 : -EIO;
    auto n = node_for(st);
    auto it = dd->entries.find(name);
    if (it != dd->entries.end() && it->second.node == n->id)
        return 0;
    return set_entry(dd, name, n, live_dir, st);
}

// fsync of a directory (open as live_dir): its durable entries become its live entries.
int sync_dir(Node& dir, int live_dir)
{
    if (g.cut)
        return -EIO;
    DurDir* dd = durdir_of(dir);
    if (!dd)
        return -EIO;
    // A readable description of its own: live_dir may be an O_PATH descriptor.
    const int fd = openat(live_dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* d = fd < 0 ? nullptr : fdopendir(fd);
    if (!d) {
        const int err = errno;
        if (fd >= 0)
            close(fd);
        return -err;
    }
    std::set<std::string> names;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..")
            names.insert(name);
    }
    closedir(d);
    for (const auto& name : names)
        if (int r = sync_name(dd, name, live_dir))
            return r;
    std::vector<std::string> stale;
    for (const auto& [name, e] : dd->entries)
        if (!names.count(name))
            stale.push_back(name);
    for (const auto& name : stale)
        if (!remove_entry(dd, name))
            return -EIO;
    return 0;
}

// As if the kernel had flushed `rel` just before the cut: its content (or entries, for a
// directory), then its name, and the names of its parents up to one that is durable already.
void let_through(const std::string& rel, std::vector<std::string>& warnings)
{
    std::string cur = rel;
    const std::string live = g.live + "/" + rel;
    struct stat st;
    if (lstat(live.c_str(), &st) != 0) {
        warnings.push_back(rel + ": " + std::strerror(errno));
        return;
    }
    auto n = node_for(st);
    int r = 0;
    if (S_ISREG(st.st_mode)) {
        const int fd = open(live.c_str(), O_RDONLY | O_CLOEXEC);
        r = fd < 0 ? -errno : sync_file_locked(*n, fd);
        if (fd >= 0)
            close(fd);
    } else if (S_ISDIR(st.st_mode)) {
        const int fd = open(live.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        r = fd < 0 ? -errno : sync_dir(*n, fd);
        if (fd >= 0)
            close(fd);
    }
    while (r == 0 && !cur.empty()) {
        const size_t slash = cur.rfind('/');
        const std::string parent = slash == std::string::npos ? "" : cur.substr(0, slash);
        const std::string name = cur.substr(slash == std::string::npos ? 0 : slash + 1);
        const std::string live_parent = parent.empty() ? g.live : g.live + "/" + parent;
        const int pfd = open(live_parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat pst;
        if (pfd < 0 || fstat(pfd, &pst) != 0) {
            r = -errno;
            if (pfd >= 0)
                close(pfd);
            break;
        }
        DurDir* pd = durdir_of(*node_for(pst));
        r = pd ? sync_name(pd, name, pfd) : -EIO;
        close(pfd);
        if (pd && dd_attached(pd))
            break;
        cur = parent;
    }
    if (r != 0)
        warnings.push_back(rel + ": could not be let through: " + std::strerror(-r));
}

// ---- start: DISK is both the live and the durable state -----------------------------------

// DISK's hard-linked files by inode, with the live path of the copy made of the first name.
using DiskInodes = std::map<std::pair<dev_t, ino_t>, std::string>;

bool load_dir(DurDir* dd, const std::string& disk_dir, const std::string& live_dir, DiskInodes& seen)
{
    DIR* d = opendir(disk_dir.c_str());
    if (!d) {
        warn_errno("cannot read", disk_dir);
        return false;
    }
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(d);
    for (const auto& name : names) {
        const std::string from = disk_dir + "/" + name;
        const std::string to = live_dir + "/" + name;
        struct stat st;
        if (lstat(from.c_str(), &st) != 0) {
            warn_errno("cannot stat", from);
            return false;
        }
        auto known = seen.find({st.st_dev, st.st_ino});
        bool ok;
        if (S_ISDIR(st.st_mode))
            ok = mkdir(to.c_str(), 0700) == 0;
        else if (known != seen.end())
            ok = link(known->second.c_str(), to.c_str()) == 0;
        else
            ok = copy_tree(from, to);
        if (!ok) {
            warn_errno("cannot copy to", to);
            return false;
        }
        struct stat lst;
        if (lstat(to.c_str(), &lst) != 0)
            return false;
        auto n = node_for(lst);
        if (S_ISDIR(st.st_mode)) {
            DurDir* sub = new_durdir(n->id);
            sub->parent = dd;
            sub->name = name;
            n->dir = sub;
            dd->entries[name] = Entry{n->id, sub};
            if (!load_dir(sub, from, to, seen))
                return false;
        } else {
            n->names.emplace(dd, name);
            dd->entries[name] = Entry{n->id, nullptr};
            if (st.st_nlink > 1)
                seen.emplace(std::make_pair(st.st_dev, st.st_ino), to);
        }
        apply_meta(to, st);
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        utimensat(AT_FDCWD, to.c_str(), times, AT_SYMLINK_NOFOLLOW);
    }
    return true;
}

bool load_disk()
{
    struct stat st;
    if (lstat(g.disk.c_str(), &st) != 0)
        return false;
    apply_meta(g.live, st);
    if (lstat(g.live.c_str(), &st) != 0)
        return false;
    auto root = node_for(st);
    root->fd = open(g.live.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    root->nlookup = 1; // the kernel never forgets the root
    g.root_node = root.get();
    g.root = new_durdir(root->id);
    g.root->is_root = true;
    root->dir = g.root;
    DiskInodes seen;
    return load_dir(g.root, g.disk, g.live, seen);
}

// ---- FUSE operations (low-level API: the kernel names inodes, not paths) -------------------

Node* node_of(fuse_ino_t ino) { return ino == FUSE_ROOT_ID ? g.root_node : reinterpret_cast<Node*>(ino); }

fuse_ino_t ino_of(const Node* n) { return n == g.root_node ? FUSE_ROOT_ID : reinterpret_cast<fuse_ino_t>(n); }

// The inode behind an O_PATH descriptor, for the calls that take no descriptor of that kind.
std::string proc_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Opens readable even when asked for write only: syncing reads the file through the handle.
int open_readable(int dir, const char* path, int flags, mode_t mode)
{
    int fd = -1;
    if ((flags & O_ACCMODE) == O_WRONLY)
        fd = openat(dir, path, (flags & ~O_ACCMODE) | O_RDWR, mode);
    return fd >= 0 ? fd : openat(dir, path, flags, mode);
}

// The kernel gives the offset of every write, O_APPEND ones included; O_DIRECT would only
// burden the scratch file system; the rest concerns names, which are resolved already.
int scratch_flags(int flags)
{
    return (flags & ~(O_DIRECT | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY)) | O_CLOEXEC;
}

void own_by_caller(fuse_req_t req, int dir, const char* name)
{
    if (geteuid() != 0)
        return;
    const fuse_ctx* ctx = fuse_req_ctx(req);
    if (fchownat(dir, name, ctx->uid, ctx->gid, AT_SYMLINK_NOFOLLOW) != 0)
        warn_errno("cannot chown", name);
}

void mark(Node* n, off_t begin, off_t end)
{
    if (!n)
        return;
    std::lock_guard<std::mutex> dl(n->dirty_mu);
    n->dirty.add(begin, end);
}

// A name of the inode st went away, leaving `left` names.
void name_removed(const struct stat& st, nlink_t left)
{
    auto it = g.by_ino.find(st.st_ino);
    if (it != g.by_ino.end())
        release_if_unreachable(g.nodes.at(it->second), left);
}

int lookup_locked(Node* parent, const char* name, fuse_entry_param* e)
{
    const int fd = openat(parent->fd, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        const int err = errno;
        close(fd);
        return err;
    }
    auto n = node_for(st);
    if (n->fd < 0)
        n->fd = fd;
    else
        close(fd);
    ++n->nlookup;
    *e = fuse_entry_param{};
    e->ino = ino_of(n.get());
    e->attr = st;
    // Every request must reach us: no cached names or attributes that outlive an operation.
    e->attr_timeout = 0;
    e->entry_timeout = 0;
    return 0;
}

void reply_lookup(fuse_req_t req, Node* parent, const char* name)
{
    fuse_entry_param e;
    int err;
    {
        std::lock_guard<std::mutex> lk(g.mu);
        err = lookup_locked(parent, name, &e);
    }
    if (err)
        fuse_reply_err(req, err);
    else
        fuse_reply_entry(req, &e);
}

// After the cut every operation fails with EIO: the machine is off, and a program left
// running by mistake fails loudly instead of writing into a void.
bool powered_off(fuse_req_t req)
{
    if (!g.cut)
        return false;
    fuse_reply_err(req, EIO);
    return true;
}

void ll_init(void*, fuse_conn_info* conn)
{
    // No page cache that holds writes back from us.
    conn->want &= ~FUSE_CAP_WRITEBACK_CACHE;
}

void ll_lookup(fuse_req_t req, fuse_ino_t parent, const char* name)
{
    if (!powered_off(req))
        reply_lookup(req, node_of(parent), name);
}

void forget_one(fuse_ino_t ino, uint64_t count)
{
    if (ino == FUSE_ROOT_ID)
        return;
    Node* n = node_of(ino);
    n->nlookup -= count;
    if (n->nlookup > 0)
        return;
    struct stat st;
    const nlink_t nlink = fstat(n->fd, &st) == 0 ? st.st_nlink : 0;
    close(n->fd);
    n->fd = -1;
    release_if_unreachable(n->shared_from_this(), nlink);
}

void ll_forget(fuse_req_t req, fuse_ino_t ino, uint64_t nlookup)
{
    {
        std::lock_guard<std::mutex> lk(g.mu);
        forget_one(ino, nlookup);
    }
    fuse_reply_none(req);
}

void ll_forget_multi(fuse_req_t req, size_t count, fuse_forget_data* forgets)
{
    {
        std::lock_guard<std::mutex> lk(g.mu);
        for (size_t i = 0; i < count; ++i)
            forget_one(forgets[i].ino, forgets[i].nlookup);
    }
    fuse_reply_none(req);
}

void reply_attr(fuse_req_t req, Node* n)
{
    struct stat st;
    if (fstatat(n->fd, "", &st, AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW) != 0)
        fuse_reply_err(req, errno);
    else
        fuse_reply_attr(req, &st, 0);
}

void ll_getattr(fuse_req_t req, fuse_ino_t ino, fuse_file_info*)
{
    if (!powered_off(req))
        reply_attr(req, node_of(ino));
}

int truncate_node(Node* n, Handle* h, off_t size)
{
    struct stat st;
    if (fstat(h ? h->fd : n->fd, &st) != 0)
        return -1;
    if ((h ? ftruncate(h->fd, size) : truncate(proc_path(n->fd).c_str(), size)) != 0)
        return -1;
    mark(n, std::min(st.st_size, size), std::max(st.st_size, size));
    return 0;
}

void ll_setattr(fuse_req_t req, fuse_ino_t ino, struct stat* attr, int valid, fuse_file_info* fi)
{
    if (powered_off(req))
        return;
    Node* n = node_of(ino);
    Handle* h = fi ? handle(fi) : nullptr;
    const std::string proc = proc_path(n->fd);
    int r = 0;
    if (valid & FUSE_SET_ATTR_MODE)
        r = h ? fchmod(h->fd, attr->st_mode) : chmod(proc.c_str(), attr->st_mode);
    if (r == 0 && (valid & (FUSE_SET_ATTR_UID | FUSE_SET_ATTR_GID))) {
        const uid_t uid = (valid & FUSE_SET_ATTR_UID) ? attr->st_uid : static_cast<uid_t>(-1);
        const gid_t gid = (valid & FUSE_SET_ATTR_GID) ? attr->st_gid : static_cast<gid_t>(-1);
        r = fchownat(n->fd, "", uid, gid, AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW);
    }
    if (r == 0 && (valid & FUSE_SET_ATTR_SIZE))
        r = truncate_node(n, h, attr->st_size);
    if (r == 0 && (valid & (FUSE_SET_ATTR_ATIME | FUSE_SET_ATTR_MTIME))) {
        struct timespec tv[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
        if (valid & FUSE_SET_ATTR_ATIME_NOW)
            tv[0].tv_nsec = UTIME_NOW;
        else if (valid & FUSE_SET_ATTR_ATIME)
            tv[0] = attr->st_atim;
        if (valid & FUSE_SET_ATTR_MTIME_NOW)
            tv[1].tv_nsec = UTIME_NOW;
        else if (valid & FUSE_SET_ATTR_MTIME)
            tv[1] = attr->st_mtim;
        r = h ? futimens(h->fd, tv) : utimensat(AT_FDCWD, proc.c_str(), tv, 0);
    }
    if (r != 0)
        fuse_reply_err(req, errno);
    else
        reply_attr(req, n);
}

void ll_readlink(fuse_req_t req, fuse_ino_t ino)
{
    if (powered_off(req))
        return;
    char buf[PATH_MAX + 1];
    const ssize_t n = readlinkat(node_of(ino)->fd, "", buf, sizeof buf - 1);
    if (n < 0) {
        fuse_reply_err(req, errno);
        return;
    }
    buf[n] = '\0';
    fuse_reply_readlink(req, buf);
}

void make_entry(fuse_req_t req, fuse_ino_t parent, const char* name, mode_t mode, dev_t rdev, const char* link)
{
    if (powered_off(req))
        return;
    Node* p = node_of(parent);
    int r;
    if (S_ISDIR(mode))
        r = mkdirat(p->fd, name, mode & 07777);
    else if (link)
        r = symlinkat(link, p->fd, name);
    else
        r = mknodat(p->fd, name, mode, rdev);
    if (r != 0) {
        fuse_reply_err(req, errno);
        return;
    }
    own_by_caller(req, p->fd, name);
    reply_lookup(req, p, name);
}

void ll_mknod(fuse_req_t req, fuse_ino_t parent, const char* name, mode_t mode, dev_t rdev)
{
    make_entry(req, parent, name, mode, rdev, nullptr);
}

void ll_mkdir(fuse_req_t req, fuse_ino_t parent, const char* name, mode_t mode)
{
    make_entry(req, parent, name, S_IFDIR | mode, 0, nullptr);
}

void ll_symlink(fuse_req_t req, const char* link, fuse_ino_t parent, const char* name)
{
    make_entry(req, parent, name, S_IFLNK, 0, link);
}

void ll_link(fuse_req_t req, fuse_ino_t ino, fuse_ino_t newparent, const char* newname)
{
    if (powered_off(req))
        return;
    Node* n = node_of(ino);
    Node* p = node_of(newparent);
    fuse_entry_param e;
    int err = 0;
    {
        // Under the lock: unlink and rename read the link count to tell a last name.
        std::lock_guard<std::mutex> lk(g.mu);
        if (linkat(n->fd, "", p->fd, newname, AT_EMPTY_PATH) != 0
            && linkat(AT_FDCWD, proc_path(n->fd).c_str(), p->fd, newname, AT_SYMLINK_FOLLOW) != 0)
            err = errno;
        else
            err = lookup_locked(p, newname, &e);
    }
    if (err)
        fuse_reply_err(req, err);
    else
        fuse_reply_entry(req, &e);
}

void remove_name(fuse_req_t req, fuse_ino_t parent, const char* name, int flags)
{
    if (powered_off(req))
        return;
    Node* p = node_of(parent);
    int err = 0;
    {
        std::lock_guard<std::mutex> lk(g.mu);
        struct stat st;
        if (fstatat(p->fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || unlinkat(p->fd, name, flags) != 0)
            err = errno;
        else
            name_removed(st, S_ISDIR(st.st_mode) ? 0 : st.st_nlink - 1);
    }
    fuse_reply_err(req, err);
}

void ll_unlink(fuse_req_t req, fuse_ino_t parent, const char* name) { remove_name(req, parent, name, 0); }

void ll_rmdir(fuse_req_t req, fuse_ino_t parent, const char* name) { remove_name(req, parent, name, AT_REMOVEDIR); }

void ll_rename(fuse_req_t req, fuse_ino_t parent, const char* name, fuse_ino_t newparent, const char* newname,
               unsigned int flags)
{
    if (powered_off(req))
        return;
    Node* from = node_of(parent);
    Node* to = node_of(newparent);
    int err = 0;
    {
        std::lock_guard<std::mutex> lk(g.mu);
        struct stat fst, tst;
        if (fstatat(from->fd, name, &fst, AT_SYMLINK_NOFOLLOW) != 0) {
            err = errno;
        } else {
            const bool replaced = fstatat(to->fd, newname, &tst, AT_SYMLINK_NOFOLLOW) == 0 && tst.st_ino != fst.st_ino;
            if (renameat2(from->fd, name, to->fd, newname, flags) != 0)
                err = errno;
            else if (replaced && !(flags & RENAME_EXCHANGE))
                name_removed(tst, S_ISDIR(tst.st_mode) ? 0 : tst.st_nlink - 1);
        }
    }
    fuse_reply_err(req, err);
}

void ll_open(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi)
{
    if (powered_off(req))
        return;
    Node* n = node_of(ino);
    const int flags = scratch_flags(fi->flags);
    auto h = std::make_unique<Handle>();
    h->sync_writes = (fi->flags & O_DSYNC) != 0;
    const std::string proc = proc_path(n->fd);
    if (n->type != S_IFREG) {
        // No content to track, and opening a FIFO may block: not under the lock.
        h->fd = open(proc.c_str(), flags);
    } else {
        std::lock_guard<std::mutex> lk(g.mu);
        struct stat before;
        if (fstat(n->fd, &before) == 0)
            h->fd = open_readable(AT_FDCWD, proc.c_str(), flags, 0);
        if (h->fd >= 0) {
            h->node = n->shared_from_this();
            ++n->open_count;
            if (flags & O_TRUNC)
                mark(n, 0, before.st_size);
        }
    }
    if (h->fd < 0) {
        fuse_reply_err(req, errno);
        return;
    }
    fi->fh = reinterpret_cast<uint64_t>(h.release());
    fuse_reply_open(req, fi);
}

void ll_create(fuse_req_t req, fuse_ino_t parent, const char* name, mode_t mode, fuse_file_info* fi)
{
    if (powered_off(req))
        return;
    Node* p = node_of(parent);
    const int flags = scratch_flags(fi->flags) | O_CREAT | (fi->flags & O_EXCL);
    auto h = std::make_unique<Handle>();
    h->sync_writes = (fi->flags & O_DSYNC) != 0;
    fuse_entry_param e;
    int err = 0;
    {
        std::lock_guard<std::mutex> lk(g.mu);
        struct stat before;
        const bool existed = fstatat(p->fd, name, &before, AT_SYMLINK_NOFOLLOW) == 0;
        h->fd = open_readable(p->fd, name, flags, mode);
        if (h->fd < 0) {
            err = errno;
        } else {
            if (!existed)
                own_by_caller(req, p->fd, name);
            err = lookup_locked(p, name, &e);
        }
        if (err == 0) {
            Node* n = node_of(e.ino);
            h->node = n->shared_from_this();
            ++n->open_count;
            if (existed && (flags & O_TRUNC))
                mark(n, 0, before.st_size);
        }
    }
    if (err) {
        if (h->fd >= 0)
            close(h->fd);
        fuse_reply_err(req, err);
        return;
    }
    fi->fh = reinterpret_cast<uint64_t>(h.release());
    fuse_reply_create(req, &e, fi);
}

void ll_read(fuse_req_t req, fuse_ino_t, size_t size, off_t off, fuse_file_info* fi)
{
    if (powered_off(req))
        return;
    fuse_bufvec buf = FUSE_BUFVEC_INIT(size);
    buf.buf[0].flags = static_cast<fuse_buf_flags>(FUSE_BUF_IS_FD | FUSE_BUF_FD_SEEK);
    buf.buf[0].fd = handle(fi)->fd;
    buf.buf[0].pos = off;
    fuse_reply_data(req, &buf, FUSE_BUF_SPLICE_MOVE);
}

void ll_write_buf(fuse_req_t req, fuse_ino_t, fuse_bufvec* in, off_t off, fuse_file_info* fi)
{
    if (powered_off(req))
        return;
    Handle* h = handle(fi);
    fuse_bufvec out = FUSE_BUFVEC_INIT(fuse_buf_size(in));
    out.buf[0].flags = static_cast<fuse_buf_flags>(FUSE_BUF_IS_FD | FUSE_BUF_FD_SEEK | FUSE_BUF_FD_RETRY);
    out.buf[0].fd = h->fd;
    out.buf[0].pos = off;
    const ssize_t n = fuse_buf_copy(&out, in, static_cast<fuse_buf_copy_flags>(0));
    if (n < 0) {
        fuse_reply_err(req, static_cast<int>(-n));
        return;
    }
    // Marked after the data is in place: a sync running meanwhile either copies it or leaves
    // the range marked for the next one.
    mark(h->node.get(), off, off + n);
    if (h->sync_writes && h->node) {
        std::lock_guard<std::mutex> lk(g.mu);
        if (const int r = sync_file_locked(*h->node, h->fd)) {
            fuse_reply_err(req, -r);
            return;
        }
    }
    fuse_reply_write(req, static_cast<size_t>(n));
}

void ll_release(fuse_req_t req, fuse_ino_t, fuse_file_info* fi)
{
    std::unique_ptr<Handle> h(handle(fi));
    if (h->node) {
        std::lock_guard<std::mutex> lk(g.mu);
        struct stat st;
        const nlink_t nlink = fstat(h->fd, &st) == 0 ? st.st_nlink : 0;
        --h->node->open_count;
        release_if_unreachable(h->node, nlink);
    }
    close(h->fd);
    fuse_reply_err(req, 0);
}

void ll_fsync(fuse_req_t req, fuse_ino_t, int, fuse_file_info* fi)
{
    if (powered_off(req))
        return;
    Handle* h = handle(fi);
    int r = 0;
    if (h->node) {
        std::lock_guard<std::mutex> lk(g.mu);
        r = sync_file_locked(*h->node, h->fd);
    }
    fuse_reply_err(req, -r);
}

void ll_opendir(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi)
{
    if (powered_off(req))
        return;
    const int fd = openat(node_of(ino)->fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* d = fd < 0 ? nullptr : fdopendir(fd);
    if (!d) {
        const int err = errno;
        if (fd >= 0)
            close(fd);
        fuse_reply_err(req, err);
        return;
    }
    auto h = std::make_unique<Handle>();
    h->dir = d;
    h->fd = fd;
    fi->fh = reinterpret_cast<uint64_t>(h.release());
    fuse_reply_open(req, fi);
}

void ll_readdir(fuse_req_t req, fuse_ino_t, size_t size, off_t off, fuse_file_info* fi)
{
    if (powered_off(req))
        return;
    Handle* h = handle(fi);
    if (off != h->dir_offset) {
        seekdir(h->dir, off);
        h->dir_entry = nullptr;
        h->dir_offset = off;
    }
    std::vector<char> buf(size);
    size_t used = 0;
    for (;;) {
        if (!h->dir_entry) {
            errno = 0;
            h->dir_entry = readdir(h->dir);
            if (!h->dir_entry) {
                if (errno && used == 0) {
                    fuse_reply_err(req, errno);
                    return;
                }
                break;
            }
        }
        struct stat st {};
        st.st_ino = h->dir_entry->d_ino;
        st.st_mode = DTTOIF(h->dir_entry->d_type);
        const off_t next = h->dir_entry->d_off;
        const size_t n = fuse_add_direntry(req, buf.data() + used, size - used, h->dir_entry->d_name, &st, next);
        if (n > size - used)
            break; // the entry waits for the next call
        used += n;
        h->dir_entry = nullptr;
        h->dir_offset = next;
    }
    fuse_reply_buf(req, buf.data(), used);
}

void ll_releasedir(fuse_req_t req, fuse_ino_t, fuse_file_info* fi)
{
    std::unique_ptr<Handle> h(handle(fi));
    closedir(h->dir);
    fuse_reply_err(req, 0);
}

void ll_fsyncdir(fuse_req_t req, fuse_ino_t ino, int, fuse_file_info*)
{
    if (powered_off(req))
        return;
    Node* n = node_of(ino);
    int r = 0;
    {
        std::lock_guard<std::mutex> lk(g.mu);
        struct stat st;
        if (fstat(n->fd, &st) != 0)
            r = -errno;
        // A removed directory has no entries left to make durable.
        else if (st.st_nlink > 0)
            r = sync_dir(*n, n->fd);
    }
    fuse_reply_err(req, -r);
}

void ll_statfs(fuse_req_t req, fuse_ino_t)
{
    if (powered_off(req))
        return;
    struct statvfs st;
    if (statvfs(g.live.c_str(), &st) != 0)
        fuse_reply_err(req, errno);
    else
        fuse_reply_statfs(req, &st);
}

void ll_fallocate(fuse_req_t req, fuse_ino_t, int mode, off_t off, off_t len, fuse_file_info* fi)
{
    if (powered_off(req))
        return;
    Handle* h = handle(fi);
    if (fallocate(h->fd, mode, off, len) != 0) {
        fuse_reply_err(req, errno);
        return;
    }
    // Collapsing or inserting a range shifts everything after it.
    const bool shifts = mode & (FALLOC_FL_COLLAPSE_RANGE | FALLOC_FL_INSERT_RANGE);
    mark(h->node.get(), off, shifts ? kToEnd : off + len);
    fuse_reply_err(req, 0);
}

void ll_lseek(fuse_req_t req, fuse_ino_t, off_t off, int whence, fuse_file_info* fi)
{
    if (powered_off(req))
        return;
    const off_t r = lseek(handle(fi)->fd, off, whence);
    if (r < 0)
        fuse_reply_err(req, errno);
    else
        fuse_reply_lseek(req, r);
}

fuse_lowlevel_ops make_operations()
{
    fuse_lowlevel_ops ops{};
    ops.init = ll_init;
    ops.lookup = ll_lookup;
    ops.forget = ll_forget;
    ops.forget_multi = ll_forget_multi;
    ops.getattr = ll_getattr;
    ops.setattr = ll_setattr;
    ops.readlink = ll_readlink;
    ops.mknod = ll_mknod;
    ops.mkdir = ll_mkdir;
    ops.symlink = ll_symlink;
    ops.link = ll_link;
    ops.unlink = ll_unlink;
    ops.rmdir = ll_rmdir;
    ops.rename = ll_rename;
    ops.open = ll_open;
    ops.create = ll_create;
    ops.read = ll_read;
    ops.write_buf = ll_write_buf;
    ops.release = ll_release;
    ops.fsync = ll_fsync;
    ops.opendir = ll_opendir;
    ops.readdir = ll_readdir;
    ops.releasedir = ll_releasedir;
    ops.fsyncdir = ll_fsyncdir;
    ops.statfs = ll_statfs;
    ops.fallocate = ll_fallocate;
    ops.lseek = ll_lseek;
    return ops;
}

// ---- the cut and the control socket -------------------------------------------------------

void unmount_detached()
{
    if (geteuid() == 0) {
        if (umount2(g.mountpoint.c_str(), MNT_DETACH) != 0)
            warn_errno("cannot unmount", g.mountpoint);
        return;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        execlp("fusermount3", "fusermount3", "-u", "-z", g.mountpoint.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        warn("fusermount3 -u -z " + g.mountpoint + " failed");
}

// Lets `let` through, freezes DISK, unmounts, and waits until the file system loop has ended
// and SCRATCH is cleaned (or, if files stay open on the detached mount, no longer than it
// takes to find out: DISK is final anyway).
void cut_power(const std::vector<std::string>& let, std::vector<std::string>& warnings)
{
    struct stat mst;
    const bool have_dev = stat(g.mountpoint.c_str(), &mst) == 0;
    {
        std::lock_guard<std::mutex> lk(g.mu);
        for (const auto& rel : let)
            let_through(rel, warnings);
        g.cut = true;
    }
    unmount_detached();
    std::unique_lock<std::mutex> lk(g.mu);
    if (g.finished_cv.wait_for(lk, std::chrono::seconds(5), [] { return g.finished; }))
        return;
    // A process still holds a file open on the detached mount: abort the connection if the
    // fuse control file system is there to do it, else the loop ends when the file is closed.
    warnings.push_back("files still open on the detached mount after the cut");
    if (have_dev) {
        const std::string abort =
            "/sys/fs/fuse/connections/" + std::to_string((major(mst.st_dev) << 20) | minor(mst.st_dev)) + "/abort";
        const int fd = open(abort.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0) {
            if (write(fd, "1", 1) != 1)
                warn_errno("cannot write", abort);
            close(fd);
        }
    }
    g.finished_cv.wait_for(lk, std::chrono::seconds(2), [] { return g.finished; });
}

bool send_all(int fd, const std::string& s)
{
    size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// A request is lines up to end of stream: "status", or "cut" then "let-through <path>" lines.
bool read_request(int fd, std::vector<std::string>& lines)
{
    std::string data;
    char buf[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0)
            return false;
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        data.append(buf, static_cast<size_t>(n));
    }
    size_t start = 0;
    while (start < data.size()) {
        size_t end = data.find('\n', start);
        if (end == std::string::npos)
            end = data.size();
        if (end > start)
            lines.push_back(data.substr(start, end - start));
        start = end + 1;
    }
    return !lines.empty();
}

// A path relative to the mount root in canonical form ("" for the root); ".." is refused.
bool clean_relative(const std::string& path, std::string& out)
{
    out.clear();
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string step = path.substr(start, end - start);
        if (step == "..")
            return false;
        if (!step.empty() && step != ".")
            out += (out.empty() ? "" : "/") + step;
        start = end + 1;
    }
    return true;
}

void control_main()
{
    for (;;) {
        pollfd fds[3] = {{g.listen_fd, POLLIN, 0}, {g.signal_pipe[0], POLLIN, 0}, {g.stop_pipe[0], POLLIN, 0}};
        if (poll(fds, 3, -1) < 0)
            continue;
        if (fds[2].revents)
            return; // unmounted from outside
        if (fds[1].revents) {
            std::vector<std::string> warnings;
            cut_power({}, warnings);
            for (const auto& w : warnings)
                warn(w);
            return;
        }
        if (!fds[0].revents)
            continue;
        const int client = accept4(g.listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        std::vector<std::string> lines;
        if (!read_request(client, lines)) {
            send_all(client, "error unreadable request\n");
        } else if (lines[0] == "status") {
            send_all(client, "running\n");
        } else if (lines[0] == "cut") {
            std::vector<std::string> let, warnings;
            const std::string prefix = "let-through ";
            for (size_t i = 1; i < lines.size(); ++i) {
                std::string rel;
                if (lines[i].rfind(prefix, 0) == 0 && clean_relative(lines[i].substr(prefix.size()), rel))
                    let.push_back(rel);
                else
                    warnings.push_back("ignored request line: " + lines[i]);
            }
            cut_power(let, warnings);
            std::string reply;
            for (const auto& w : warnings)
                reply += "warning " + w + "\n";
            send_all(client, reply + "ok\n");
            close(client);
            return;
        } else {
            send_all(client, "error unknown request " + lines[0] + "\n");
        }
        close(client);
    }
}

void on_signal(int)
{
    const char c = 's';
    [[maybe_unused]] const ssize_t n = write(g.signal_pipe[1], &c, 1);
}

int open_control_socket(const std::string& path)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) {
        warn("control socket path too long: " + path);
        return -1;
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    struct stat st;
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            warn("control path exists and is not a socket: " + path);
            return -1;
        }
        unlink(path.c_str());
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 8) != 0) {
        warn_errno("cannot listen on", path);
        if (fd >= 0)
            close(fd);
        return -1;
    }
    return fd;
}

// ---- command line -------------------------------------------------------------------------

const char* const kUsage =
    "usage:\n"
    "  powercut_fs --disk DISK --scratch SCRATCH --control SOCKET [-o FUSE_OPTIONS] [-d] MOUNTPOINT\n"
    "  powercut_fs status --control SOCKET\n"
    "  powercut_fs cut --control SOCKET [--let-through REL_PATH]...\n"
    "Serves DISK at MOUNTPOINT in the foreground; prints \"ready\" once mounted. Changes reach DISK\n"
    "only through fsync (files) and fsync of directories (names). `cut` lets the named paths\n"
    "through, drops everything else that is not durable, unmounts and returns; SIGTERM, SIGINT\n"
    "and an unmount from outside are cuts that let nothing through.\n";

std::string real(const std::string& path)
{
    char* r = realpath(path.c_str(), nullptr);
    if (!r)
        return "";
    std::string s = r;
    free(r);
    return s;
}

bool nested(const std::string& a, const std::string& b)
{
    return a == b || a.rfind(b + "/", 0) == 0 || b.rfind(a + "/", 0) == 0;
}

int client_main(const std::string& command, const std::string& control, const std::vector<std::string>& let)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (control.empty() || control.size() >= sizeof addr.sun_path) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::memcpy(addr.sun_path, control.c_str(), control.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        std::fprintf(stderr, "powercut_fs: not running at %s: %s\n", control.c_str(), std::strerror(errno));
        return 1;
    }
    std::string request = command + "\n";
    for (const auto& p : let)
        request += "let-through " + p + "\n";
    if (!send_all(fd, request))
        return 1;
    shutdown(fd, SHUT_WR);
    std::string reply;
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        reply.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    bool ok = false;
    size_t start = 0;
    while (start < reply.size()) {
        size_t end = reply.find('\n', start);
        if (end == std::string::npos)
            end = reply.size();
        const std::string line = reply.substr(start, end - start);
        start = end + 1;
        if (line == "running") {
            std::puts("running");
            ok = true;
        } else if (line == "ok") {
            ok = true;
        } else {
            std::fprintf(stderr, "powercut_fs: %s\n", line.c_str());
        }
    }
    return ok ? 0 : 1;
}

struct ServerArgs {
    std::string disk, scratch, control, mountpoint, options;
    bool debug = false;
};

bool prepare(const ServerArgs& a)
{
    g.disk = real(a.disk);
    struct stat st;
    if (g.disk.empty() || stat(g.disk.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        warn("DISK is not a directory: " + a.disk);
        return false;
    }
    if (mkdir(a.scratch.c_str(), 0700) != 0 && errno != EEXIST) {
        warn_errno("cannot create", a.scratch);
        return false;
    }
    g.scratch = real(a.scratch);
    g.mountpoint = real(a.mountpoint);
    if (g.scratch.empty() || g.mountpoint.empty()) {
        warn("SCRATCH or MOUNTPOINT missing");
        return false;
    }
    if (nested(g.disk, g.scratch) || nested(g.disk, g.mountpoint) || nested(g.scratch, g.mountpoint)) {
        warn("DISK, SCRATCH and MOUNTPOINT must be apart, none inside another");
        return false;
    }
    DIR* d = opendir(g.scratch.c_str());
    if (!d)
        return false;
    int count = 0;
    while (dirent* e = readdir(d))
        count += std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..");
    closedir(d);
    if (count) {
        warn("SCRATCH must be empty: " + g.scratch);
        return false;
    }
    g.live = g.scratch + "/live";
    g.blobs = g.scratch + "/blobs";
    g.detached = g.scratch + "/detached";
    for (const auto& dir : {g.live, g.blobs, g.detached}) {
        if (mkdir(dir.c_str(), 0700) != 0) {
            warn_errno("cannot create", dir);
            return false;
        }
    }
    if (!load_disk())
        return false;
    g.control = a.control;
    return true;
}

int server_main(const ServerArgs& a)
{
    // Modes arrive from the kernel with the caller's umask applied already.
    umask(0);
    // One descriptor per inode the kernel holds: a data folder can have thousands.
    rlimit files;
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    if (!prepare(a))
        return 1;
    std::string options = "fsname=powercut_fs,subtype=powercut_fs,default_permissions";
    if (geteuid() == 0)
        options += ",allow_other";
    if (!a.options.empty())
        options += "," + a.options;
    std::vector<std::string> argv_s = {"powercut_fs", "-o", options};
    if (a.debug)
        argv_s.push_back("-d");
    std::vector<char*> argv;
    for (auto& s : argv_s)
        argv.push_back(s.data());
    fuse_args args = FUSE_ARGS_INIT(static_cast<int>(argv.size()), argv.data());
    const fuse_lowlevel_ops ops = make_operations();
    fuse_session* se = fuse_session_new(&args, &ops, sizeof ops, nullptr);
    fuse_opt_free_args(&args);
    if (!se)
        return 1;
    if (fuse_session_mount(se, g.mountpoint.c_str()) != 0) {
        fuse_session_destroy(se);
        return 1;
    }
    g.listen_fd = open_control_socket(g.control);
    if (g.listen_fd < 0 || pipe2(g.signal_pipe, O_CLOEXEC) != 0 || pipe2(g.stop_pipe, O_CLOEXEC) != 0) {
        fuse_session_unmount(se);
        fuse_session_destroy(se);
        return 1;
    }
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaction(sig, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);
    std::thread control(control_main);
    std::printf("ready\n");
    std::fflush(stdout);

    fuse_loop_config* loop = fuse_loop_cfg_create();
    const int loop_result = fuse_session_loop_mt(se, loop);
    fuse_loop_cfg_destroy(loop);
    g.cut = true;
    fuse_session_unmount(se);
    fuse_session_destroy(se);
    for (const auto& dir : {g.live, g.blobs, g.detached})
        remove_tree(dir);
    close(g.listen_fd);
    unlink(g.control.c_str());
    {
        std::lock_guard<std::mutex> lk(g.mu);
        g.finished = true;
    }
    g.finished_cv.notify_all();
    const char c = 'x';
    [[maybe_unused]] const ssize_t n = write(g.stop_pipe[1], &c, 1);
    control.join();
    return loop_result == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string command;
    if (!args.empty() && (args[0] == "cut" || args[0] == "status")) {
        command = args[0];
        args.erase(args.begin());
    }
    ServerArgs s;
    std::vector<std::string> let;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool has_value = i + 1 < args.size();
        if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--control" && has_value) {
            s.control = args[++i];
        } else if (command == "cut" && arg == "--let-through" && has_value) {
            let.push_back(args[++i]);
        } else if (command.empty() && arg == "--disk" && has_value) {
            s.disk = args[++i];
        } else if (command.empty() && arg == "--scratch" && has_value) {
            s.scratch = args[++i];
        } else if (command.empty() && arg == "-o" && has_value) {
            s.options += (s.options.empty() ? "" : ",") + args[++i];
        } else if (command.empty() && arg == "-d") {
            s.debug = true;
        } else if (command.empty() && !arg.empty() && arg[0] != '-' && s.mountpoint.empty()) {
            s.mountpoint = arg;
        } else {
            std::fprintf(stderr, "powercut_fs: unexpected argument %s\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }
    if (!command.empty())
        return client_main(command, s.control, let);
    if (s.disk.empty() || s.scratch.empty() || s.control.empty() || s.mountpoint.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    return server_main(s);
}
