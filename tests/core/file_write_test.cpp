/*
 * Checks that a file write leaves the complete new bytes at its target or fails with a message,
 * for targets such as links, pipes and files in locked folders. The fixture gives each test a
 * fresh folder and runs it once per way of making the temporary file. Where file modes matter, the
 * parent prepares the folder, hands it over and lets a forked child without root's rights do the
 * write. The child reports through a pipe as text, because a failed expectation in a child is not
 * counted in the parent. The parent then compares contents, modes and the names left behind, so a
 * forgotten temporary file shows.
 */
#include "glass/file_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "files/file_write_detail.h"
#include "glass/errors.h"

namespace fs = std::filesystem;

namespace glass {
namespace {

using detail::Temporary;

// Reads to the end of the file, so on a pipe it returns once the writers have closed it. A file
// that cannot be opened gives an empty string, not an error.
std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// A view without a copy: the string must outlive the use of the span. A temporary string lives to
// the end of the full expression, which is enough for a call argument.
std::span<const std::uint8_t> as_bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Every name below the folder, links not followed, relative to it.
std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        // The path is made relative by its text alone, so a link is listed under its own name and
        // not under what it points to. Nested entries keep their folder, as in "sub/real.bin".
        names.insert(entry.path().lexically_relative(dir).string());
    }
    return names;
}

// Serves as user id and group id alike. The system calls take a bare number, so no account needs
// to exist for it.
constexpr uid_t unprivileged = 65534;

// Hands the folder and all in it to the user the child runs as.
void hand_to_child(const fs::path& dir) {
    // Without root the child runs as the same user as the parent and already owns the files;
    // changing owners would not be permitted anyway.
    if (::geteuid() != 0) {
        return;
    }
    (void)!::lchown(dir.c_str(), unprivileged, unprivileged);
    // lchown changes a link itself and not its target, so links that dangle or form a loop can be
    // handed over too.
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        (void)!::lchown(entry.path().c_str(), unprivileged, unprivileged);
    }
}

mode_t current_umask() {
    // The mask can be read only by setting another one, so it is zero for a moment and then put
    // back. A file made by another thread in between would get too wide a mode.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Runs `body` in a child process that, when the tests run as root, gives up
// root's right to ignore file modes. Returns what the child wrote back: ""
// for success, else "error: " and the message.
std::string in_unprivileged_child(const std::function<void()>& body) {
    int channel[2];
    if (::pipe(channel) != 0) {
        return "pipe failed";
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(channel[0]);
        std::string outcome;
        // The group goes first: once setuid has given up root, the process may no longer change
        // its group.
        if (::geteuid() == 0 && (::setgid(unprivileged) != 0 || ::setuid(unprivileged) != 0)) {
            outcome = "cannot drop root";
        } else {
            try {
                body();
            } catch (const GlassError& e) {
                // The message travels as text because an exception cannot cross from one process
                // to another. The child then leaves by _exit, which skips the exit handlers and
                // output buffers it inherited from the test runner.
                outcome = std::string("error: ") + e.what();
            }
        }
        (void)!::write(channel[1], outcome.data(), outcome.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string outcome;
    char chunk[256];
    // The loop ends when read returns 0, which needs the write end closed in both processes; that
    // is why the parent closes its own copy first. Reading comes before waitpid, so a child whose
    // message fills the pipe is not left blocked while the parent waits for it.
    for (ssize_t n; (n = ::read(channel[0], chunk, sizeof chunk)) > 0;) {
        outcome.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return outcome;
}

// The parameter selects how the temporary file is made, and write() passes it on, so each test
// body covers both ways unchanged.
class FileWrite : public ::testing::TestWithParam<Temporary> {
protected:
    void SetUp() override {
        // Process id, test name and parameter keep test processes that run at the same time out of
        // each other's folders.
        dir_ = fs::temp_directory_path() / ("file_write_test_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        dir_ = fs::path(dir_.string() + (GetParam() == Temporary::named ? "_named" : "_unnamed"));
        // Clears what an earlier run with the same process id may have left. The name of a
        // parameterised test contains a slash, so the path has one more level than it seems and
        // needs create_directories.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The unprivileged child must be able to work in the folder.
        ::chmod(dir_.c_str(), 0777);
    }
    void TearDown() override {
        std::error_code ignored;
        // Some cases leave folders with mode 0555, from which an ordinary user cannot delete
        // entries. Folders are made writable before remove_all; links are passed over because
        // is_directory and chmod would both follow them.
        for (const auto& entry : fs::recursive_directory_iterator(dir_, ignored)) {
            if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) {
                ::chmod(entry.path().c_str(), 0777);
            }
        }
        fs::remove_all(dir_);
    }
    void write(const fs::path& target, const std::string& text) {
        detail::write_file_atomically(target, as_bytes(text), GetParam());
    }

    fs::path dir_;
};

// What is at the target, and what must be true after the write.
struct Case {
    // One row of the table. `prepare` runs in the parent before ownership is handed over, and
    // `check` runs in the parent after the child has ended, for failing writes as well as
    // successful ones.
    const char* name;
    std::function<fs::path(const fs::path& dir)> prepare;  // returns the path to write
    const char* error;                                     // nullptr: the write succeeds
    std::function<void(const fs::path& dir)> check;
};

TEST_P(FileWrite, EveryKindOfTarget) {
    const std::string fresh = "fresh bytes";
    const std::vector<Case> cases = {
        {"a new file gets the usual mode", [](const fs::path& d) { return d / "new.bin"; }, nullptr,
         [&](const fs::path& d) {
             EXPECT_EQ(read(d / "new.bin"), fresh);
             struct stat st {};
             ASSERT_EQ(::stat((d / "new.bin").c_str(), &st), 0);
             // The mode must be what a plain open with 0666 would give: under a umask of 022 that
             // is 0644. The child inherits the parent's umask, so asking here gives the right
             // value.
             EXPECT_EQ(st.st_mode & 07777, 0666 & ~current_umask());
             EXPECT_EQ(names_in(d), std::set<std::string>{"new.bin"});
         }},
        {"a regular file is replaced and keeps its mode",
         [](const fs::path& d) {
             put(d / "old.bin", "earlier content");
             ::chmod((d / "old.bin").c_str(), 0640);
             return d / "old.bin";
         },
         nullptr,
         [&](const fs::path& d) {
             EXPECT_EQ(read(d / "old.bin"), fresh);
             struct stat st {};
             ASSERT_EQ(::stat((d / "old.bin").c_str(), &st), 0);
             // Under the common umask of 022 a new file would get 0644, so 0640 shows that the
             // mode was taken over from the replaced file.
             EXPECT_EQ(st.st_mode & 07777, 0640u);
             EXPECT_EQ(names_in(d), std::set<std::string>{"old.bin"});
         }},
        {"a symbolic link stays and its file is replaced",
         [](const fs::path& d) {
             fs::create_directories(d / "sub");
             ::chmod((d / "sub").c_str(), 0777);
             put(d / "sub" / "real.bin", "earlier");
             // The link text is relative to the folder that holds the link, so it must be resolved
             // as d/sub/real.bin and not against the working directory.
             fs::create_symlink("sub/real.bin", d / "link.bin");
             return d / "link.bin";
         },
         nullptr,
         [&](const fs::path& d) {
             EXPECT_TRUE(fs::is_symlink(d / "link.bin"));
             EXPECT_EQ(fs::read_symlink(d / "link.bin"), "sub/real.bin");
             EXPECT_EQ(read(d / "sub" / "real.bin"), fresh);
             EXPECT_EQ(names_in(d), (std::set<std::string>{"link.bin", "sub", "sub/real.bin"}));
         }},
        {"a chain of links ends at the file that is replaced",
         [](const fs::path& d) {
             put(d / "real.bin", "earlier");
             fs::create_symlink("real.bin", d / "one");
             // One link is relative and the other absolute, so following the chain has to cope
             // with both forms.
             fs::create_symlink(d / "one", d / "two");
             return d / "two";
         },
         nullptr,
         [&](const fs::path& d) {
             EXPECT_TRUE(fs::is_symlink(d / "one"));
             EXPECT_TRUE(fs::is_symlink(d / "two"));
             EXPECT_EQ(read(d / "real.bin"), fresh);
         }},
        {"a link to a missing file creates that file",
         [](const fs::path& d) {
             // The target does not exist yet, so the write must create made.bin beside the link
             // rather than put a regular file in the link's place.
             fs::create_symlink("made.bin", d / "dangling");
             return d / "dangling";
         },
         nullptr,
         [&](const fs::path& d) {
             EXPECT_TRUE(fs::is_symlink(d / "dangling"));
             EXPECT_EQ(read(d / "made.bin"), fresh);
             EXPECT_EQ(names_in(d), (std::set<std::string>{"dangling", "made.bin"}));
         }},
        {"a file with two names is written in place and keeps both",
         [](const fs::path& d) {
             // 24 bytes, against 11 in the fresh text: a write in place that did not shorten the
             // file would leave a tail of the earlier content.
             put(d / "a.bin", "a longer earlier content");
             fs::create_hard_link(d / "a.bin", d / "b.bin");
             return d / "a.bin";
         },
         nullptr,
         [&](const fs::path& d) {
             EXPECT_EQ(read(d / "a.bin"), fresh);
             EXPECT_EQ(read(d / "b.bin"), fresh);
             // Renaming a new file over a.bin would give that name a different inode and leave
             // b.bin with the earlier bytes. Two names on one inode, both reading fresh, prove
             // that the write went into the existing file.
             EXPECT_EQ(fs::hard_link_count(d / "a.bin"), 2u);
             EXPECT_TRUE(fs::equivalent(d / "a.bin", d / "b.bin"));
             EXPECT_EQ(names_in(d), (std::set<std::string>{"a.bin", "b.bin"}));
         }},
        {"a writable file in a folder that forbids new files is written directly",
         [](const fs::path& d) {
             fs::create_directories(d / "locked");
             put(d / "locked" / "out.bin", "earlier");
             ::chmod((d / "locked" / "out.bin").c_str(), 0666);
             ::chmod((d / "locked").c_str(), 0555);
             // Mode 0555 on the folder rules out both creating a temporary file in it and renaming
             // over an entry. The file's own 0666 still permits opening it for writing, which is
             // the one way left.
             return d / "locked" / "out.bin";
         },
         nullptr,
         [&](const fs::path& d) {
             EXPECT_EQ(read(d / "locked" / "out.bin"), fresh);
             EXPECT_EQ(names_in(d), (std::set<std::string>{"locked", "locked/out.bin"}));
         }},
        // The temporary name (".NAME." and six characters) must fit the
        // 255 bytes of a name too.
        {"a new file with a name of 255 bytes", [](const fs::path& d) { return d / std::string(255, 'n'); },
         nullptr,
         [&](const fs::path& d) {
             EXPECT_EQ(read(d / std::string(255, 'n')), fresh);
             EXPECT_EQ(names_in(d), std::set<std::string>{std::string(255, 'n')});
         }},
        {"a file with a name of 248 bytes is replaced",
         [](const fs::path& d) {
             // The temporary name adds 8 bytes, so 248 gives 256, one more than fits: the shortest
             // name for which the pattern has to be cut.
             put(d / std::string(248, 'o'), "earlier");
             return d / std::string(248, 'o');
         },
         nullptr,
         [&](const fs::path& d) {
             EXPECT_EQ(read(d / std::string(248, 'o')), fresh);
             EXPECT_EQ(names_in(d), std::set<std::string>{std::string(248, 'o')});
         }},
        {"a name of 252 bytes cut inside a character",
         [](const fs::path& d) { return d / (std::string(246, 'u') + "\xc3\xa9\xc3\xa9\xc3\xa9"); }, nullptr,
         [&](const fs::path& d) {
             // The 8 added bytes leave 247 for the name. After 246 single bytes the 247th is the
             // first half of a two-byte UTF-8 character, so a cut there would split it.
             EXPECT_EQ(read(d / (std::string(246, 'u') + "\xc3\xa9\xc3\xa9\xc3\xa9")), fresh);
             EXPECT_EQ(names_in(d).size(), 1u);
         }},
        {"a name of 256 bytes fails with the reason",
         [](const fs::path& d) { return d / std::string(256, 'n'); }, "File name too long",
         [](const fs::path& d) { EXPECT_TRUE(names_in(d).empty()); }},
        {"a folder is refused",
         [](const fs::path& d) {
             // The folder exists here, while the next case closes a missing name with a slash; the
             // two must give different messages.
             fs::create_directories(d / "out");
             return fs::path((d / "out").string() + "/");
         },
         "is a folder", [](const fs::path& d) { EXPECT_EQ(names_in(d), std::set<std::string>{"out"}); }},
        {"a missing folder named with a closing slash is refused",
         [](const fs::path& d) { return fs::path((d / "nothing").string() + "/"); },
         "names a folder, not a file", [](const fs::path& d) { EXPECT_TRUE(names_in(d).empty()); }},
        {"a missing folder fails", [](const fs::path& d) { return d / "missing" / "out.bin"; },
         "No such file or directory", [](const fs::path& d) { EXPECT_TRUE(names_in(d).empty()); }},
        {"a read-only file is not replaced",
         [](const fs::path& d) {
             // A rename asks for write permission on the folder only, so replacing this file would
             // succeed. The refusal shows that the file's own mode is respected.
             put(d / "ro.bin", "earlier");
             ::chmod((d / "ro.bin").c_str(), 0444);
             return d / "ro.bin";
         },
         "Permission denied",
         [](const fs::path& d) {
             EXPECT_EQ(read(d / "ro.bin"), "earlier");
             EXPECT_EQ(names_in(d), std::set<std::string>{"ro.bin"});
         }},
        {"a new file in a folder that forbids new files fails",
         [](const fs::path& d) {
             fs::create_directories(d / "locked");
             ::chmod((d / "locked").c_str(), 0555);
             return d / "locked" / "new.bin";
         },
         "Permission denied",
         [](const fs::path& d) { EXPECT_EQ(names_in(d), std::set<std::string>{"locked"}); }},
        {"a link loop fails",
         [](const fs::path& d) {
             fs::create_symlink("loop2", d / "loop1");
             fs::create_symlink("loop1", d / "loop2");
             return d / "loop1";
         },
         "Too many levels of symbolic links",
         [](const fs::path& d) {
             EXPECT_EQ(names_in(d), (std::set<std::string>{"loop1", "loop2"}));
         }},
        {"a socket is written as it is, which fails, and stays",
         [](const fs::path& d) {
             // bind creates the name in the file system, and it stays after the descriptor is
             // closed. Copying at most one byte less than sun_path into a zeroed address keeps the
             // path terminated.
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             const std::string name = (d / "sock").string();
             std::strncpy(address.sun_path, name.c_str(), sizeof address.sun_path - 1);
             (void)!::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address);
             ::close(s);
             return d / "sock";
         },
         "cannot write",
         [](const fs::path& d) {
             EXPECT_EQ(fs::status(d / "sock").type(), fs::file_type::socket);
             EXPECT_EQ(names_in(d), std::set<std::string>{"sock"});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row's index names its folder ("0", "1" and so on). The subtraction works because `c`
        // is a reference into the vector; a copy would have an unrelated address.
        const fs::path case_dir = dir_ / std::to_string(&c - cases.data());
        fs::create_directories(case_dir);
        ::chmod(case_dir.c_str(), 0777);
        const fs::path target = c.prepare(case_dir);
        // Ownership is handed over after `prepare`, since what it creates would otherwise belong
        // to root and the child could not replace or write it as its owner.
        hand_to_child(case_dir);
        const std::string outcome = in_unprivileged_child([&] { write(target, fresh); });
        if (c.error == nullptr) {
            EXPECT_EQ(outcome, "");
        } else {
            // rfind with position 0 matches at the start only, so this asks for the prefix. The
            // message must also contain the path as the caller gave it, even where that path is a
            // link.
            EXPECT_EQ(outcome.rfind("error: ", 0), 0u) << outcome;
            EXPECT_NE(outcome.find(c.error), std::string::npos) << outcome;
            EXPECT_NE(outcome.find(target.string()), std::string::npos) << outcome;
        }
        c.check(case_dir);
    }
}

TEST_P(FileWrite, FifoIsWrittenAsItIs) {
    const fs::path fifo = dir_ / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Opening a pipe for writing blocks until someone opens it for reading, so the reader needs a
    // thread of its own. It finishes when the writer closes the pipe.
    std::thread reader([&] { received = read(fifo); });
    write(fifo, "through the pipe");
    reader.join();
    EXPECT_EQ(received, "through the pipe");
    EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
    EXPECT_EQ(names_in(dir_), std::set<std::string>{"pipe"});
}

TEST_P(FileWrite, FileSizeLimitFailsWithAMessageAndKeepsTheEarlierFile) {
    put(dir_ / "one.bin", "earlier one");
    put(dir_ / "two.bin", "earlier two");
    // The second name makes two.bin a file that is written in place, so the limit is tried on that
    // way too, beside a replaced file and a new one.
    fs::create_hard_link(dir_ / "two.bin", dir_ / "two-again.bin");
    const std::string big(64 * 1024, 'x');
    hand_to_child(dir_);
    for (const char* name : {"one.bin", "new.bin", "two.bin"}) {
        SCOPED_TRACE(name);
        const std::string outcome = in_unprivileged_child([&] {
            // Set inside the child, so the parent keeps its own limit. The 65536 bytes pass the
            // 4096 allowed; the system then sends SIGXFSZ, whose default action ends the process,
            // so the expected message arrives only if the write keeps that signal from killing it.
            const rlimit limit{4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            write(dir_ / name, big);
        });
        EXPECT_EQ(outcome, "error: cannot write '" + (dir_ / name).string() + "': File too large");
    }
    EXPECT_EQ(read(dir_ / "one.bin"), "earlier one");
    EXPECT_EQ(read(dir_ / "two.bin"), "earlier two");
    // new.bin is absent: a failed write of a new file must leave neither a partial file nor a
    // temporary one.
    EXPECT_EQ(names_in(dir_), (std::set<std::string>{"one.bin", "two-again.bin", "two.bin"}));
}

// A write that SIGTERM or SIGINT ends leaves the earlier file or the complete
// new one, and no temporary file.
TEST_P(FileWrite, InterruptedWriteLeavesNoTemporaryFile) {
    const fs::path target = dir_ / "out.bin";
    const std::string earlier = "earlier content";
    // 96 MiB, so that the write lasts long enough for the signal to arrive in the middle of it.
    const std::string big(96u << 20, 'n');
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        put(target, earlier);
        // The child sends one byte just before it starts to write, so the parent does not count
        // the time the fork takes. If the child died first, the read would return 0 and the
        // assertion would stop the test.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            (void)!::write(ready[1], "g", 1);
            try {
                write(target, big);
            } catch (...) {
                ::_exit(2);
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        char go = 0;
        ASSERT_EQ(::read(ready[0], &go, 1), 1);
        ::close(ready[0]);
        if (GetParam() == Temporary::named) {
            // Strike while the named temporary file exists.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            // Two names mean the target and the temporary file beside it. The time limit keeps the
            // test from hanging if a second name does not appear.
            while (names_in(dir_).size() < 2 && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        } else {
            // An unnamed temporary file cannot be seen in the folder, so a short fixed delay has
            // to do.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ::kill(pid, sig);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // The child must die of the signal itself: cleaning up may not swallow it or turn it into
        // an ordinary exit. A child that finished first fails the test, because nothing was
        // interrupted.
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), sig);
            EXPECT_EQ(read(target), earlier);
        } else {
            ADD_FAILURE() << "the write ended before the signal; status " << status;
        }
        EXPECT_EQ(names_in(dir_), std::set<std::string>{"out.bin"});
    }
}

// In a sticky folder such as /tmp only its owner or the file's may replace a
// file; another user who may write the file writes it in place, as for a
// file with several names.
TEST_P(FileWrite, AnotherUsersFileInAStickyFolderIsWrittenInPlace) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "a file of another user can only be made as root";
    }
    const fs::path sticky = dir_ / "sticky";
    fs::create_directories(sticky);
    ::chmod(sticky.c_str(), 01777);
    put(sticky / "theirs.bin", "a longer earlier content");
    ::chmod((sticky / "theirs.bin").c_str(), 0666);
    // The owner is neither the child's user nor the folder's owner, which is root here. For that
    // reason hand_to_child is not called in this test.
    ASSERT_EQ(::chown((sticky / "theirs.bin").c_str(), unprivileged - 1, unprivileged - 1), 0);
    const std::string outcome = in_unprivileged_child([&] { write(sticky / "theirs.bin", "fresh"); });
    EXPECT_EQ(outcome, "");
    EXPECT_EQ(read(sticky / "theirs.bin"), "fresh");
    struct stat st {};
    ASSERT_EQ(::stat((sticky / "theirs.bin").c_str(), &st), 0);
    // A replaced file would belong to the child's user, so the unchanged owner shows that the
    // write went into the existing file.
    EXPECT_EQ(st.st_uid, unprivileged - 1);
    EXPECT_EQ(names_in(sticky), std::set<std::string>{"theirs.bin"});
}

// A write in place (a file with two names) takes the file's advisory lock
// first, so two writers at once leave the whole bytes of one of them, never
// a mix: while another holds the lock, the file is left as it is.
TEST_P(FileWrite, WriterInPlaceWaitsForTheLock) {
    put(dir_ / "a.bin", "earlier");
    fs::create_hard_link(dir_ / "a.bin", dir_ / "b.bin");
    // The lock belongs to this open file, which the child shares after the fork. The writer is
    // still held up, since it opens the file anew and flock treats that as a separate holder.
    const int held = ::open((dir_ / "a.bin").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        try {
            write(dir_ / "a.bin", "fresh");
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    // Time for the child to reach the lock. The check that follows can read the file regardless,
    // because an advisory lock stops only those who ask for it. LOCK_UN is then needed: the
    // child's inherited descriptor would keep the lock after the parent's close.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(read(dir_ / "b.bin"), "earlier");
    ::flock(held, LOCK_UN);
    ::close(held);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(read(dir_ / "b.bin"), "fresh");
}

// Runs each TEST_P above twice and gives the runs readable suffixes instead of numbers.
INSTANTIATE_TEST_SUITE_P(Temporaries, FileWrite,
                         ::testing::Values(Temporary::unnamed_first, Temporary::named), [](const auto& info) {
                             return info.param == Temporary::named ? std::string("Named")
                                                                   : std::string("Unnamed");
                         });

// Goes through the public function with no choice of temporary file, and needs no folder, so it
// stands outside the fixture.
TEST(FileWriteEmptyPath, IsRefused) {
    EXPECT_THROW(write_file_atomically("", as_bytes("x")), GlassError);
}

}  // namespace
}  // namespace glass
