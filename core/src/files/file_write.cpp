#include "glass/file_write.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "files/file_write_detail.h"
#include "glass/errors.h"

namespace glass {
namespace fs = std::filesystem;

namespace {

// One write at a time: the signal handler knows one temporary file. A write
// of several files holds it throughout and writes some of them in turn.
std::recursive_mutex& one_write() {
    static std::recursive_mutex mutex;
    return mutex;
}

[[noreturn]] void fail(const std::string& what, const fs::path& path, int error) {
    throw GlassError(what + " '" + path.string() + "': " + std::strerror(error));
}

// Signals that end the program while a file is being written.
constexpr std::array<int, 4> interrupting_signals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Without this a file-size limit kills the program in the middle of write()
// with no message; ignored, write() fails with EFBIG and the error is reported.
class SizeLimitSignalIgnored {
public:
    SizeLimitSignalIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGXFSZ, &ignore, &previous_);
    }
    SizeLimitSignalIgnored(const SizeLimitSignalIgnored&) = delete;
    SizeLimitSignalIgnored& operator=(const SizeLimitSignalIgnored&) = delete;
    ~SizeLimitSignalIgnored() { ::sigaction(SIGXFSZ, &previous_, nullptr); }

private:
    struct sigaction previous_ {};
};

// Holds the interrupting signals back for a few system calls, so that a
// temporary name and its removal on interruption come and go together.
class InterruptionsHeld {
public:
    InterruptionsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (int sig : interrupting_signals) {
            sigaddset(&held, sig);
        }
        ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
    }
    InterruptionsHeld(const InterruptionsHeld&) = delete;
    InterruptionsHeld& operator=(const InterruptionsHeld&) = delete;
    ~InterruptionsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

private:
    sigset_t previous_{};
};

// The named temporary file that an interruption must remove. Only the signal
// handler and NamedTemporaryGuard touch these; writes are serialised.
char pending_temporary[PATH_MAX];
volatile sig_atomic_t temporary_pending = 0;
std::array<struct sigaction, interrupting_signals.size()> actions_before{};
std::array<bool, interrupting_signals.size()> handler_installed{};

extern "C" void remove_temporary_and_raise_again(int sig) {
    if (temporary_pending != 0) {
        ::unlink(pending_temporary);
        temporary_pending = 0;
    }
    for (std::size_t i = 0; i < interrupting_signals.size(); ++i) {
        if (interrupting_signals[i] == sig) {
            ::sigaction(sig, &actions_before[i], nullptr);
        }
    }
    // Delivered with the earlier disposition once this handler returns.
    ::raise(sig);
}

// Removes the named temporary file when the program is interrupted while the
// guard lives. Signals that the program ignores stay ignored.
class NamedTemporaryGuard {
public:
    explicit NamedTemporaryGuard(const std::string& path) {
        if (path.size() >= sizeof pending_temporary) {
            return;
        }
        std::memcpy(pending_temporary, path.c_str(), path.size() + 1);
        temporary_pending = 1;
        struct sigaction handler {};
        handler.sa_handler = remove_temporary_and_raise_again;
        sigemptyset(&handler.sa_mask);
        for (std::size_t i = 0; i < interrupting_signals.size(); ++i) {
            struct sigaction current {};
            ::sigaction(interrupting_signals[i], nullptr, &current);
            handler_installed[i] = current.sa_handler != SIG_IGN;
            if (handler_installed[i]) {
                actions_before[i] = current;
                ::sigaction(interrupting_signals[i], &handler, nullptr);
            }
        }
    }
    NamedTemporaryGuard(const NamedTemporaryGuard&) = delete;
    NamedTemporaryGuard& operator=(const NamedTemporaryGuard&) = delete;
    ~NamedTemporaryGuard() {
        InterruptionsHeld held;
        temporary_pending = 0;
        for (std::size_t i = 0; i < interrupting_signals.size(); ++i) {
            if (handler_installed[i]) {
                ::sigaction(interrupting_signals[i], &actions_before[i], nullptr);
                handler_installed[i] = false;
            }
        }
    }
};

int write_all(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }
    // Closes now, reporting the error that close() may carry for the data.
    int close() {
        const int result = ::close(std::exchange(fd_, -1));
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// The file a chain of symbolic links ends at; the path itself when it is no
// link. A link to a missing file gives the missing file's path.
fs::path follow_links(const fs::path& target) {
    fs::path path = target;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return path;
        }
        std::string text(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), text.data(), text.size());
        if (length < 0) {
            fail("cannot read the link", target, errno);
        }
        text.resize(static_cast<std::size_t>(length));
        const fs::path next(text);
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    fail("cannot write", target, ELOOP);
}

// Calls `attempt` until it succeeds (true), waiting 10 ms after each time it
// asks to wait (false), `tries` times at most; an error it throws ends it.
// False when every try asked to wait.
template <class Attempt>
bool tried_briefly(int tries, Attempt attempt) {
    for (int i = 0; i < tries; ++i) {
        if (attempt()) {
            return true;
        }
        ::usleep(10000);
    }
    return false;
}

// Writes over the file itself. A regular file first gets the room for the
// new bytes, so a full disk or a size limit fails while it is still intact.
// Takes the file's advisory lock, so two writers in place one after the other
// leave the whole bytes of one of them, never a mix. Waits a few seconds for
// a writer that holds it, then gives up instead of hanging.
void lock_for_writing(int fd, const fs::path& shown) {
    const bool locked = tried_briefly(500, [&] {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            return true;
        }
        if (errno != EINTR && errno != EWOULDBLOCK) {
            fail("cannot lock", shown, errno);
        }
        return false;
    });
    if (!locked) {
        throw GlassError("cannot write '" + shown.string() + "': another program keeps it locked");
    }
}

// Opens a FIFO or a device for writing without hanging: a FIFO gets two
// seconds for a program to open it for reading (a pipeline's reader may
// start a moment later), then it is an error. Writes then wait as usual.
int open_as_is(const fs::path& file, const fs::path& shown) {
    int fd = -1;
    const bool opened = tried_briefly(200, [&] {
        fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd >= 0) {
            return true;
        }
        const int error = errno;
        struct stat st {};
        if (error != EINTR && (error != ENXIO || ::stat(file.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode))) {
            fail("cannot write", shown, error);
        }
        return false;
    });
    if (!opened) {
        throw GlassError("cannot write '" + shown.string() + "': it is a FIFO that no program reads");
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        fail("cannot write", shown, error);
    }
    return fd;
}

void write_in_place(const fs::path& file, const fs::path& shown, std::span<const std::uint8_t> bytes,
                    bool regular) {
    FileDescriptor fd(regular ? ::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY)
                              : open_as_is(file, shown));
    if (fd.get() < 0) {
        fail("cannot write", shown, errno);
    }
    if (!regular) {
        if (const int error = write_all(fd.get(), bytes.data(), bytes.size()); error != 0) {
            fail("cannot write", shown, error);
        }
        if (const int error = fd.close(); error != 0) {
            fail("cannot write", shown, error);
        }
        return;
    }
    lock_for_writing(fd.get(), shown);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        fail("cannot write", shown, errno);
    }
    const auto old_size = static_cast<off_t>(st.st_size);
    const auto new_size = static_cast<off_t>(bytes.size());
    if (new_size > old_size) {
        if (const int error = ::posix_fallocate(fd.get(), old_size, new_size - old_size); error != 0) {
            // Gives back what the failed reservation may have taken; the
            // write fails whether or not that works.
            const int undone = ::ftruncate(fd.get(), old_size);
            (void)undone;
            fail("cannot write", shown, error);
        }
    }
    if (const int error = write_all(fd.get(), bytes.data(), bytes.size()); error != 0) {
        fail("cannot write", shown, error);
    }
    if (new_size < old_size && ::ftruncate(fd.get(), new_size) != 0) {
        fail("cannot write", shown, errno);
    }
    if (::fsync(fd.get()) != 0) {
        fail("cannot write", shown, errno);
    }
    if (const int error = fd.close(); error != 0) {
        fail("cannot write", shown, error);
    }
}

std::string random_suffix() {
    static std::mt19937 engine{std::random_device{}()};
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string suffix(6, 'x');
    for (char& c : suffix) {
        c = letters[engine() % (sizeof letters - 1)];
    }
    return suffix;
}

// ".NAME." before six random characters. A long NAME is cut (at a character
// boundary) so the temporary name stays within the 255 bytes a name may have.
std::string temporary_pattern(const fs::path& folder, const fs::path& file) {
    constexpr std::size_t name_max = 255;
    constexpr std::size_t added = 8;  // the two dots and the six characters
    std::string name = file.filename().string();
    if (name.size() > name_max - added) {
        std::size_t cut = name_max - added;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        name.resize(cut);
    }
    return (folder / ("." + name + ".")).string();
}

// What an attempt to replace the file through a temporary one came to.
enum class Replaced {
    yes,
    // The folder offers no such temporary file: try another way.
    no_temporary,
    // The folder lets the file be written but not replaced (a sticky folder
    // such as /tmp and another user's file): write it in place.
    not_allowed,
};

bool replacing_forbidden(int error) {
    return error == EPERM || error == EACCES;
}

void fill_and_sync(int fd, mode_t mode, std::span<const std::uint8_t> bytes, const fs::path& shown) {
    if (::fchmod(fd, mode) != 0) {
        fail("cannot set the mode of", shown, errno);
    }
    if (const int error = write_all(fd, bytes.data(), bytes.size()); error != 0) {
        fail("cannot write", shown, error);
    }
    if (::fsync(fd) != 0) {
        fail("cannot write", shown, errno);
    }
}

// An unnamed file in the folder (O_TMPFILE): whatever ends the program before
// it is linked in, the system discards it. False when the system or the
// folder offers no unnamed files; the caller then uses a named one.
Replaced replace_through_unnamed(const fs::path& folder, const fs::path& file, const fs::path& shown,
                                 mode_t mode, std::span<const std::uint8_t> bytes) {
#ifdef O_TMPFILE
    FileDescriptor fd(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
        return Replaced::no_temporary;
    }
    fill_and_sync(fd.get(), mode, bytes, shown);
    const std::string through_proc = "/proc/self/fd/" + std::to_string(fd.get());
    const std::string pattern = temporary_pattern(folder, file);
    InterruptionsHeld held;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = pattern + random_suffix();
        if (::linkat(AT_FDCWD, through_proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST) {
                continue;
            }
            return Replaced::no_temporary;
        }
        if (::rename(name.c_str(), file.c_str()) != 0) {
            const int error = errno;
            ::unlink(name.c_str());
            if (replacing_forbidden(error)) {
                return Replaced::not_allowed;
            }
            fail("cannot replace", shown, error);
        }
        return Replaced::yes;
    }
    return Replaced::no_temporary;
#else
    (void)folder, (void)file, (void)shown, (void)mode, (void)bytes;
    return Replaced::no_temporary;
#endif
}

// A named temporary file, removed again on failure and on SIGINT, SIGTERM,
// SIGHUP and SIGQUIT.
Replaced replace_through_named(const fs::path& folder, const fs::path& file, const fs::path& shown,
                               mode_t mode, std::span<const std::uint8_t> bytes) {
    std::string name = temporary_pattern(folder, file) + "XXXXXX";
    std::optional<NamedTemporaryGuard> guard;
    int raw_fd;
    {
        InterruptionsHeld held;
        raw_fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (raw_fd >= 0) {
            guard.emplace(name);
        }
    }
    if (raw_fd < 0) {
        const int error = errno;
        if (replacing_forbidden(error)) {
            return Replaced::no_temporary;
        }
        fail("cannot create a file beside", shown, error);
    }
    FileDescriptor fd(raw_fd);
    try {
        fill_and_sync(fd.get(), mode, bytes, shown);
        if (const int error = fd.close(); error != 0) {
            fail("cannot write", shown, error);
        }
        InterruptionsHeld held;
        if (::rename(name.c_str(), file.c_str()) != 0) {
            const int error = errno;
            if (!replacing_forbidden(error)) {
                fail("cannot replace", shown, error);
            }
            ::unlink(name.c_str());
            guard.reset();
            return Replaced::not_allowed;
        }
        guard.reset();
    } catch (...) {
        InterruptionsHeld held;
        ::unlink(name.c_str());
        guard.reset();
        throw;
    }
    return Replaced::yes;
}

mode_t new_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A file of several written together, made ready to be put in place: its
// bytes already beside it in an unnamed file, or the file itself opened.
struct StagedFile {
    enum class How { unnamed, as_is, later };
    fs::path target;
    fs::path file;
    std::span<const std::uint8_t> bytes;
    How how = How::later;
    std::optional<FileDescriptor> fd;
};

void stage(StagedFile& staged) {
    if (staged.target.empty()) {
        throw GlassError("cannot write to an empty path");
    }
    staged.file = follow_links(staged.target);
    struct stat st {};
    const bool exists = ::stat(staged.file.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) {
        fail("cannot write", staged.target, errno);
    }
    if (exists && S_ISDIR(st.st_mode)) {
        throw GlassError("'" + staged.target.string() + "' is a folder");
    }
    if (!exists && !staged.target.has_filename()) {
        throw GlassError("'" + staged.target.string() + "' ends with '/', so it names a folder, not a file");
    }
    if (exists && !S_ISREG(st.st_mode)) {
        staged.fd.emplace(open_as_is(staged.file, staged.target));
        staged.how = StagedFile::How::as_is;
        return;
    }
    if (exists && ::access(staged.file.c_str(), W_OK) != 0) {
        fail("cannot write", staged.target, errno);
    }
#ifdef O_TMPFILE
    if (!exists || st.st_nlink == 1) {
        const fs::path folder = staged.file.has_parent_path() ? staged.file.parent_path() : fs::path(".");
        const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            staged.fd.emplace(fd);
            fill_and_sync(fd, exists ? (st.st_mode & 07777) : new_file_mode(), staged.bytes, staged.target);
            staged.how = StagedFile::How::unnamed;
            return;
        }
        // No folder, or no room in it, fails every way of writing: say so
        // before any other file is put in place.
        if (errno == ENOENT || errno == ENOTDIR || errno == EROFS || errno == ENOSPC || errno == EDQUOT) {
            fail("cannot create a file beside", staged.target, errno);
        }
    }
#endif
    // Otherwise (hard links, no unnamed files here) it is written in turn.
}

// Puts a staged file in place.
void commit(StagedFile& staged) {
    switch (staged.how) {
        case StagedFile::How::as_is:
            if (const int error = write_all(staged.fd->get(), staged.bytes.data(), staged.bytes.size());
                error != 0) {
                fail("cannot write", staged.target, error);
            }
            if (const int error = staged.fd->close(); error != 0) {
                fail("cannot write", staged.target, error);
            }
            return;
        case StagedFile::How::unnamed: {
            const fs::path folder = staged.file.has_parent_path() ? staged.file.parent_path() : fs::path(".");
            const std::string through_proc = "/proc/self/fd/" + std::to_string(staged.fd->get());
            const std::string pattern = temporary_pattern(folder, staged.file);
            InterruptionsHeld held;
            for (int attempt = 0; attempt < 100; ++attempt) {
                const std::string name = pattern + random_suffix();
                if (::linkat(AT_FDCWD, through_proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) !=
                    0) {
                    if (errno == EEXIST) {
                        continue;
                    }
                    break;
                }
                if (::rename(name.c_str(), staged.file.c_str()) != 0) {
                    const int error = errno;
                    ::unlink(name.c_str());
                    if (replacing_forbidden(error)) {
                        break;
                    }
                    fail("cannot replace", staged.target, error);
                }
                return;
            }
            break;
        }
        case StagedFile::How::later:
            break;
    }
    detail::write_file_atomically(staged.target, staged.bytes, detail::Temporary::unnamed_first);
}

}  // namespace

namespace detail {

void write_file_atomically(const fs::path& target, std::span<const std::uint8_t> bytes, Temporary temporary) {
    const std::lock_guard lock(one_write());
    if (target.empty()) {
        throw GlassError("cannot write to an empty path");
    }
    const SizeLimitSignalIgnored size_limit_reported;
    const fs::path file = follow_links(target);

    struct stat st {};
    const bool exists = ::stat(file.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) {
        fail("cannot write", target, errno);
    }
    if (exists && S_ISDIR(st.st_mode)) {
        throw GlassError("'" + target.string() + "' is a folder");
    }
    if (!exists && !target.has_filename()) {
        throw GlassError("'" + target.string() + "' ends with '/', so it names a folder, not a file");
    }
    if (exists && !S_ISREG(st.st_mode)) {
        write_in_place(file, target, bytes, false);
        return;
    }
    if (exists && ::access(file.c_str(), W_OK) != 0) {
        fail("cannot write", target, errno);
    }
    // Replacing a file with several names would cut it off from the others.
    if (exists && st.st_nlink > 1) {
        write_in_place(file, target, bytes, true);
        return;
    }
    const mode_t mode = exists ? (st.st_mode & 07777) : new_file_mode();
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    Replaced replaced = Replaced::no_temporary;
    if (temporary == Temporary::unnamed_first) {
        replaced = replace_through_unnamed(folder, file, target, mode, bytes);
    }
    if (replaced == Replaced::no_temporary) {
        replaced = replace_through_named(folder, file, target, mode, bytes);
    }
    if (replaced == Replaced::yes) {
        return;
    }
    if (!exists) {
        fail("cannot create", target, EACCES);
    }
    write_in_place(file, target, bytes, true);
}

}  // namespace detail

void write_file_atomically(const fs::path& target, std::span<const std::uint8_t> bytes) {
    detail::write_file_atomically(target, bytes, detail::Temporary::unnamed_first);
}

void write_files_atomically(std::span<const FileBytes> files) {
    const std::lock_guard lock(one_write());
    const SizeLimitSignalIgnored size_limit_reported;
    std::vector<StagedFile> staged(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        staged[i].target = files[i].target;
        staged[i].bytes = files[i].bytes;
        stage(staged[i]);
    }
    for (StagedFile& file : staged) {
        commit(file);
    }
}

}  // namespace glass
