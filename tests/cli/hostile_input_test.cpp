// What a hostile user can throw at glassgen: odd numbers, files that are not
// what they claim, inputs beyond the limits, special output paths, a file-size
// limit and signals during a large write. Every case must end with its exit
// status, one error line with the right words, no new file in the folder and
// the earlier output file unchanged.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fields/glass_generator.h"
#include "files/png_file.h"
#include "glassgen_runner.h"
#include "png_bomb.h"

namespace fs = std::filesystem;
using glass::testing::lines_of;
using glass::testing::read_bytes;
using glass::testing::read_text;

namespace {

// What out.bin holds before a run that must fail; finding it afterwards shows that the output was
// neither replaced nor cut short.
const std::string earlier_bytes = "earlier glass";

// How one glassgen process is started. The defaults give a plain run with empty input, no limit
// and no signal.
struct Launch {
    fs::path stdin_file = "/dev/null";
    // Standard output goes to a pipe that nobody reads.
    bool stdout_to_unread_pipe = false;
    // In bytes, set in the child alone, so the test's own writes are not limited.
    std::optional<rlim_t> file_size_limit;
    // Sent once glassgen holds a file in the folder open for writing, or
    // once the unread pipe is full.
    int signal = 0;
};

// After a completed run one of the two optionals is set: the exit status for a normal end, the
// signal number for a killed process. Both stay empty if the run ended before its signal could be
// sent.
struct Outcome {
    std::optional<int> exit_status;
    std::optional<int> killed_by;
    std::vector<std::string> stderr_lines;
    // What the run cost: user and system time, and its peak resident memory.
    double cpu_seconds = 0.0;
    // Linux reports the peak in KiB, which the limits on memory below rely on.
    long peak_kib = 0;
};

// True when the process holds a descriptor on a file in `dir` other than the
// standard ones: the temporary file of a write, named or not.
bool writes_into(pid_t pid, const fs::path& dir) {
    // The error code keeps a process that has already gone from throwing here: the listing is then
    // empty and the answer false.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        const int fd = std::stoi(entry.path().filename().string());
        std::error_code link_ec;
        // Each entry is a link to the open file. A file without a name still shows a path inside
        // its folder, so it is found too. The links hold resolved paths, so `dir` has to be given
        // in that form.
        const fs::path target = fs::read_symlink(entry.path(), link_ec);
        // The slash keeps a neighbour folder whose name merely starts the same from matching. The
        // stderr file lies beside `dir`, so the child's spare descriptor on it does not count.
        if (fd > 2 && !link_ec && target.string().starts_with(dir.string() + "/")) {
            return true;
        }
    }
    return false;
}

// Starts glassgen in `dir` with fork and exec, sends the signal if one is asked for, then waits
// and gathers status, cost and error lines. Arguments go straight to exec with no shell between,
// so blanks, control characters and empty strings arrive unchanged.
Outcome run_glassgen(const fs::path& dir, const std::vector<std::string>& args, const Launch& launch) {
    // Kept next to the folder instead of in it, so that comparing the folder's names before and
    // after a run does not see it.
    const fs::path err = dir.parent_path() / (dir.filename().string() + ".stderr");
    int pipe_fds[2] = {-1, -1};
    if (launch.stdout_to_unread_pipe) {
        EXPECT_EQ(::pipe(pipe_fds), 0);
    }
    // Everything the child needs is made before fork: another thread of the
    // test may hold the allocator's lock.
    static char program[] = GLASSGEN_PATH;
    // execv wants pointers to writable characters, so the arguments are copied. The pointers stay
    // valid because `copies` is not changed after they are taken.
    std::vector<std::string> copies(args);
    std::vector<char*> argv;
    argv.push_back(program);
    for (std::string& a : copies) {
        argv.push_back(a.data());
    }
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Child: only async-signal-safe calls until exec.
        if (::chdir(dir.c_str()) != 0) {
            ::_exit(126);
        }
        // Opened after chdir, so a relative input name is looked up in the test's folder.
        const int in = ::open(launch.stdin_file.c_str(), O_RDONLY);
        const int out = launch.stdout_to_unread_pipe ? pipe_fds[1] : ::open("/dev/null", O_WRONLY);
        const int error = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || error < 0) {
            ::_exit(126);
        }
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(error, 2);
        // If the child kept a read end, it would be a reader of its own pipe, and closing the
        // test's end could no longer give it a broken pipe.
        if (launch.stdout_to_unread_pipe) {
            ::close(pipe_fds[0]);
        }
        // Soft and hard limit are equal, so the program cannot raise its limit again. A write past
        // it raises SIGXFSZ, or fails with "File too large" where that signal is ignored.
        if (launch.file_size_limit) {
            const rlimit limit{*launch.file_size_limit, *launch.file_size_limit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        // A signal ignored by the test's parent stays ignored across exec, which would let
        // glassgen live through the signals sent here. All four therefore start from their default
        // action.
        struct sigaction defaults {};
        defaults.sa_handler = SIG_DFL;
        for (int sig : {SIGINT, SIGTERM, SIGPIPE, SIGXFSZ}) {
            ::sigaction(sig, &defaults, nullptr);
        }
        ::execv(program, argv.data());
        ::_exit(127);
    }
    // The test drops its copy of the write end, which leaves glassgen as the pipe's only writer.
    if (launch.stdout_to_unread_pipe) {
        ::close(pipe_fds[1]);
    }
    // Polls until glassgen is in the middle of writing, because a signal sent earlier would test
    // nothing but start-up. The 30 seconds keep a stuck run from blocking the whole suite.
    if (launch.signal != 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        bool ready = false;
        while (!ready && std::chrono::steady_clock::now() < deadline) {
            int waiting = 0;
            // FIONREAD gives the bytes waiting in the pipe. A Linux pipe holds 65536 by default,
            // so at that point the next write blocks. For file output the open descriptor is the
            // sign.
            ready = launch.stdout_to_unread_pipe
                        ? (::ioctl(pipe_fds[0], FIONREAD, &waiting) == 0 && waiting >= 65536)
                        : writes_into(pid, dir);
            if (!ready) {
                // A child found here has already been reaped and its number may be given to
                // another process, so the function returns before it reaches kill.
                if (::waitpid(pid, nullptr, WNOHANG) == pid) {
                    ADD_FAILURE() << "glassgen ended before the signal could be sent";
                    return {};
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        // A missed deadline is recorded without leaving the function, since the child still has to
        // be signalled and waited for.
        EXPECT_TRUE(ready) << "glassgen never started writing";
        ::kill(pid, launch.signal);
    }
    int status = 0;
    // wait4 reports the use of this one child, so rows run one after another do not add up.
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    if (launch.stdout_to_unread_pipe) {
        ::close(pipe_fds[0]);
    }
    Outcome outcome;
    // The microseconds are the fraction of a second: 1 s and 250000 us give 1.25.
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    outcome.cpu_seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    outcome.peak_kib = usage.ru_maxrss;
    if (WIFEXITED(status)) {
        outcome.exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        outcome.killed_by = WTERMSIG(status);
    }
    // Read only after the wait, when the process can write no more.
    outcome.stderr_lines = lines_of(read_text(err));
    fs::remove(err);
    return outcome;
}

// A set, because a directory lists its entries in no fixed order. Subfolders appear by name only;
// a test that cares about their contents has to look there itself.
std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Gives each test an empty folder of its own, which is also the working directory of every
// glassgen it starts, so the rows can use short relative names.
class HostileInput : public ::testing::Test {
protected:
    void SetUp() override {
        // Process number and test name together keep tests that run at the same time out of each
        // other's folders.
        dir_ = fs::temp_directory_path() / ("glassgen_hostile_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }

    // Replaces the whole file and takes zero bytes from the string as they are. A subfolder in the
    // name has to exist already.
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }

    // Runs a failing case: the exit status, one error line holding every key
    // word, no new name in the folder and out.bin as it was.
    void expect_failure(const std::vector<std::string>& args, int status,
                        const std::vector<std::string>& words, const Launch& launch = {}) const {
        // Written again for every case, so each starts with the same file whatever the case before
        // did.
        write("out.bin", earlier_bytes);
        // Taken after out.bin is written and just before the run, so inputs a test has prepared
        // count as present.
        const std::set<std::string> before = names_in(dir_);
        const Outcome outcome = run_glassgen(dir_, args, launch);
        // A process killed by a signal has no exit status, so the empty optional fails this
        // comparison as well.
        EXPECT_EQ(outcome.exit_status, status);
        // On failure this leaves only the helper; the caller's loop goes on with its next row.
        ASSERT_EQ(outcome.stderr_lines.size(), 1u);
        const std::string& line = outcome.stderr_lines[0];
        EXPECT_TRUE(line.starts_with("glassgen: error: ")) << line;
        for (const std::string& word : words) {
            EXPECT_NE(line.find(word), std::string::npos) << "'" << word << "' missing in " << line;
        }
        // Keeps the line bounded even where an argument or input line is thousands or millions of
        // characters long.
        EXPECT_LT(line.size(), 400u);
        // Catches both a new output and a forgotten temporary file, and also an input that has
        // disappeared.
        EXPECT_EQ(names_in(dir_), before);
        EXPECT_EQ(read_text(dir_ / "out.bin"), earlier_bytes);
    }

    fs::path dir_;
};

// Reserves the full length first, since some callers ask for over a million copies. Zero times
// gives an empty string.
std::string repeated(const std::string& line, std::size_t times) {
    std::string out;
    out.reserve(line.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        out += line;
    }
    return out;
}

// One run that must fail. The input file comes last with a default, so rows that read nothing from
// standard input can leave it out.
struct Case {
    std::string name;
    std::vector<std::string> args;
    int status;
    std::vector<std::string> words;
    std::string stdin_file = "/dev/null";
};

// Status 2 marks text refused while the options are read; status 1 marks numbers that read well
// but make no valid glass. So radius -5 gives 1, while the smallest 64-bit number is already
// refused as too small with 2.
TEST_F(HostileInput, NumbersOptions) {
    // A circle's side is 2 * radius + 1, so 3000 gives 6001, and the ring adds its width: 6000 +
    // 10 + 1 = 6011. Control characters come back as \x0a and \x1b, which keeps the error on one
    // line and the terminal undisturbed.
    const std::vector<Case> cases = {
        {"empty", {"circle", "--radius", "", "-o", "out.bin"}, 2, {"--radius", "empty value"}},
        {"blank", {"circle", "--radius", "  ", "-o", "out.bin"}, 2, {"--radius", "empty value"}},
        {"beyond 64 bits",
         {"circle", "--radius", "99999999999999999999", "-o", "out.bin"},
         2,
         {"'99999999999999999999' is too large"}},
        {"below 64 bits",
         {"circle", "--radius", "-99999999999999999999", "-o", "out.bin"},
         2,
         {"'-99999999999999999999' is too small"}},
        {"negative", {"circle", "--radius", "-5", "-o", "out.bin"}, 1, {"radius -5"}},
        {"nan", {"circle", "--radius", "nan", "-o", "out.bin"}, 2, {"'nan' is not a whole number"}},
        {"inf", {"circle", "--radius", "inf", "-o", "out.bin"}, 2, {"'inf' is not a whole number"}},
        {"exponent beyond a real", {"circle", "--radius", "1e400", "-o", "out.bin"}, 2, {"'1e400'"}},
        {"hexadecimal", {"circle", "--radius", "0x10", "-o", "out.bin"}, 2, {"'0x10'"}},
        {"two numbers", {"circle", "--radius", "1 0", "-o", "out.bin"}, 2, {"'1 0'"}},
        {"fullwidth digit",
         {"circle", "--radius", "\xef\xbc\x95", "-o", "out.bin"},
         2,
         {"not a whole number"}},
        {"control characters",
         {"circle", "--radius", "5\n\x1b[2J", "-o", "out.bin"},
         2,
         {"'5\\x0a\\x1b[2J'"}},
        {"a thousand digits",
         {"circle", "--radius", std::string(1000, '1'), "-o", "out.bin"},
         2,
         {"'" + std::string(40, '1') + "...'"}},
        {"slider below 0",
         {"circle", "--radius", "5", "--area", "-1", "-o", "out.bin"},
         2,
         {"--area", "0..100"}},
        {"slider nan", {"circle", "--radius", "5", "--strength", "nan", "-o", "out.bin"}, 2, {"--strength"}},
        {"stroke 0", {"custom-path", "--stroke", "0", "-o", "out.bin"}, 2, {"--stroke", "outside 1..65535"}},
        {"stroke real", {"custom-path", "--stroke", "2.5", "-o", "out.bin"}, 2, {"'2.5'"}},
        {"stroke of the largest 64-bit number",
         {"custom-path", "--stroke", "9223372036854775807", "-o", "out.bin"},
         2,
         {"--stroke: '9223372036854775807' is outside 1..65535"}},
        {"radius of the smallest 64-bit number",
         {"circle", "--radius", "-9223372036854775808", "-o", "out.bin"},
         2,
         {"--radius: '-9223372036854775808' is too small"}},
        {"stroke inf", {"custom-path", "--stroke", "inf", "-o", "out.bin"}, 2, {"'inf'"}},
        {"glass beyond 4096 x 4096",
         {"circle", "--radius", "3000", "-o", "out.bin"},
         1,
         {"6001 x 6001", "4096"}},
        {"ring beyond 4096 x 4096",
         {"ring", "--radius", "3000", "--ring-width", "10", "-o", "out.bin"},
         1,
         {"6011 x 6011"}},
        {"side beyond the header",
         {"rounded-rect", "--radius", "5", "--width", "70000", "--height", "1", "-o", "out.bin"},
         1,
         {"70000", "0..65535"}},
        {"offset beyond a byte",
         {"circle", "--radius", "183", "--strength", "100", "--area", "1", "-o", "out.bin"},
         1,
         {"out of range"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_failure(c.args, c.status, c.words);
    }
}

TEST_F(HostileInput, InputFiles) {
    // The literal is split after \x7f because the E that follows is a hexadecimal digit and would
    // join the escape. The explicit length of 12 keeps the zero bytes, and 0xff then stands at
    // offset 10, as the expected message says.
    write("binary.txt", std::string("\x7f"
                                    "ELF\x02\x01\x01\0\0\0\xff\xfe",
                                    12));
    // A little-endian mark followed by "move" in two-byte units; the SVG on the next line uses the
    // big-endian mark, so both orders are covered.
    write("utf16.txt", std::string("\xff\xfem\0o\0v\0e\0", 10));
    write("utf16.svg", std::string("\xfe\xff\0<\0s", 6));
    // Ends inside the third command with no bracket or line end, as a download cut short would.
    write("truncated.txt", "move(0,0)\nlineto(10,0)\nlineto(10,1");
    write("truncated.svg", "<svg><path d=\"M0 0 L10 0 L10 1");
    write("huge-number.svg", "<svg><path d=\"M0 0 L" + std::string(10000, '9') + " 0 L5 5 Z\"/></svg>");
    // A line of 4 MiB stays below the file limit and reaches the command reader. Its quote is cut
    // to 40 characters: "lineto(" is 7 of them, which leaves 33 times x.
    write("long-line.txt", "move(0,0)\nlineto(" + std::string(4 << 20, 'x') + ")\nend\n");
    write("nul.txt", std::string(1000, '\0'));
    fs::create_directory(dir_ / "folder");
    // Just over the 16 MiB every reader takes, without writing 16 MiB.
    write("sparse.txt", "");
    // Growing the file leaves a hole that reads as zeros and takes hardly any disk space. Its size
    // is 16777216 + 1 bytes, the smallest that must be refused.
    fs::resize_file(dir_ / "sparse.txt", (std::uintmax_t{16} << 20) + 1);
    // 20,000 curves pass a cap of 1,000,000 points once each is split into more than 50, though
    // the text itself is small.
    write("many-points.txt", "move(0,0)\n" + repeated("cubicto(1,2,3,4,5,6)\n", 20000));
    // The reported 2000001 points agree with 100 for each of the 20,000 curves and one for the
    // start, just over the cap of 2,000,000.
    write("many-outline-points.txt", "move(0,0)\n" + repeated("bezierto(1,2,3,4,5,6)\n", 20000) + "end\n");
    // Spans 100 units each way. With a stroke of 5000 the reported side is 5102, and 5102 x 5102
    // is about 26 million cells against the 16,777,216 allowed.
    write("wide.txt", "move(0,0)\nlineto(100,0)\nlineto(100,100)\n");

    // The two oversized standard inputs differ in wording: a regular file has a size that can be
    // quoted exactly, while /dev/zero has no end, so its message can say only "more than".
    const std::vector<Case> cases = {
        {"binary",
         {"custom-path", "--stroke", "5", "--commands", "binary.txt", "-o", "out.bin"},
         1,
         {"'binary.txt' is not UTF-8 text", "byte 0xff at offset 10"}},
        {"utf-16 commands",
         {"close-shape", "--commands", "utf16.txt", "-o", "out.bin"},
         1,
         {"'utf16.txt' is UTF-16 text", "save it as UTF-8"}},
        {"utf-16 svg", {"svg", "utf16.svg", "-o", "out.bin"}, 1, {"Failed to load SVG file", "UTF-16"}},
        {"truncated outline",
         {"close-shape", "--commands", "truncated.txt", "-o", "out.bin"},
         1,
         {"line 3: ", "lineto(10,1"}},
        {"truncated svg",
         {"svg", "truncated.svg", "-o", "out.bin"},
         1,
         {"Failed to load SVG file", "'truncated.svg' is not an SVG file", "at line 1"}},
        {"number with 10000 digits",
         {"svg", "huge-number.svg", "-o", "out.bin"},
         1,
         {"too large for a coordinate", "'" + std::string(40, '9') + "...'"}},
        {"4 MB line",
         {"close-shape", "--commands", "long-line.txt", "-o", "out.bin"},
         1,
         {"line 2: ", "lineto(" + std::string(33, 'x') + "..."}},
        {"NUL bytes",
         {"close-shape", "--commands", "nul.txt", "-o", "out.bin"},
         1,
         {"line 1: ", "\\x00\\x00"}},
        {"commands folder",
         {"custom-path", "--stroke", "5", "--commands", "folder", "-o", "out.bin"},
         1,
         {"'folder'", "Is a directory"}},
        {"svg folder", {"svg", "folder", "-o", "out.bin"}, 1, {"'folder'", "Is a directory"}},
        {"missing commands",
         {"close-shape", "--commands", "missing.txt", "-o", "out.bin"},
         1,
         {"'missing.txt'", "No such file"}},
        {"file over 16 MiB",
         {"close-shape", "--commands", "sparse.txt", "-o", "out.bin"},
         1,
         {"'sparse.txt' is 16777217 bytes", "at most 16777216"}},
        {"svg over 16 MiB", {"svg", "sparse.txt", "-o", "out.bin"}, 1, {"at most 16777216"}},
        {"endless standard input",
         {"custom-path", "--stroke", "5", "-o", "out.bin"},
         1,
         {"'standard input' holds more than 16777216 bytes"},
         "/dev/zero"},
        {"standard input over 16 MiB",
         {"close-shape", "-o", "out.bin"},
         1,
         {"'standard input' is 16777217 bytes"},
         (dir_ / "sparse.txt").string()},
        {"stroke path over its point cap",
         {"custom-path", "--stroke", "5", "--commands", "many-points.txt", "-o", "out.bin"},
         1,
         {"too many centre path points", "1000000"}},
        {"outline over its point cap",
         {"close-shape", "--commands", "many-outline-points.txt", "-o", "out.bin"},
         1,
         {"2000001 points", "at most 2000000"}},
        {"stroke field over 4096 x 4096",
         {"custom-path", "--stroke", "5000", "--commands", "wide.txt", "-o", "out.bin"},
         1,
         {"5102 x 5102", "16777216"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Launch launch;
        launch.stdin_file = c.stdin_file;
        expect_failure(c.args, c.status, c.words, launch);
    }
}

// A glass header of the given size and `pair_bytes` zero bytes after it.
std::string glass_header(int width, int height, std::size_t pair_bytes) {
    // 14 header bytes, then the requested data, all zero until the fields below are filled in.
    std::string bytes(14 + pair_bytes, '\0');
    // Stores the low byte first: 4097 is 0x1001 and becomes 01 10. Values have to fit in 16 bits.
    const auto word = [&bytes](std::size_t at, int value) {
        bytes[at] = static_cast<char>(value & 0xff);
        bytes[at + 1] = static_cast<char>(value >> 8);
    };
    bytes[1] = '\x88';
    word(2, width);
    word(4, height);
    // Half of each side, rounded down: 4097 gives 2048.
    word(10, width / 2);
    word(12, height / 2);
    return bytes;
}

// Inputs each reader must refuse before the work they would cost: a FIFO or
// device instead of a file (which would wait or read without end), a glass
// header beyond the largest glass, a PNG whose data inflates far beyond its
// picture, endless or non-UTF-8 standard input of every command reader.
TEST_F(HostileInput, ReadersRefuseBeforeTheWork) {
    // Nothing ever opens the other end, so a reader that simply opened this FIFO would wait
    // forever and hang the test.
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    // A valid glass, so that the render rows get past it and fail on the background picture.
    const std::vector<std::uint8_t> lens = glass::GlassGenerator::generate_round_glass(20, 0.1, 0.0).vector();
    write("lens.bin", std::string(lens.begin(), lens.end()));
    // The header claims over four billion pixels with only 1 MiB behind it. The refusal has to
    // speak of the claimed size, so it must come from the header before anything of that size is
    // reserved.
    write("huge.bin", glass_header(65535, 65535, 1 << 20));
    // 4097 x 4096 is 4096 pixels over the limit of 16,777,216. No data follows, and still the size
    // has to be the reason given.
    write("wide.bin", glass_header(4097, 4096, 0));
    // Asks for 64 MiB of data behind a picture of one pixel. Such a picture needs 5 bytes: one
    // filter byte for its row and four for the pixel.
    const std::vector<std::uint8_t> bomb = glass::testing::one_pixel_png(std::size_t{64} << 20);
    write("bomb.png", std::string(bomb.begin(), bomb.end()));
    write("empty.png", "");
    // The first line takes 17 bytes with its line end and "lineto(" another 7, so the stray byte
    // stands at offset 24, which the expected message names.
    write("latin1.txt", "moveto(1.0, 2.0)\nlineto(\xe9, 3.0)\n");
    const std::string too_large = "at most 16,777,216 (4096 x 4096) are read";
    const std::string fifo = "it is a FIFO, not a regular file";
    const std::string endless = "'standard input' holds more than 16777216 bytes";
    const std::string latin1 = "'standard input' is not UTF-8 text (byte 0xe9 at offset 24)";
    // The same refusals are asked of every command that reads: fixing one reader does not cover
    // the others, so a new reading command belongs in this table too.
    const std::vector<Case> cases = {
        {"huge glass header", {"info", "huge.bin"}, 1, {"'huge.bin'", "a 65535 x 65535 glass", too_large}},
        {"huge glass header on standard input",
         {"info", "-"},
         1,
         {"a 65535 x 65535 glass", too_large},
         (dir_ / "huge.bin").string()},
        {"one column over the largest glass",
         {"render", "wide.bin", "-o", "out.bin"},
         1,
         {"4097 x 4096", too_large}},
        {"glass from a FIFO", {"info", "fifo"}, 1, {"'fifo'", fifo}},
        {"glass from a device", {"info", "/dev/zero"}, 1, {"'/dev/zero'", "a character device"}},
        {"PNG bomb",
         {"render", "lens.bin", "--background", "bomb.png", "-o", "out.bin"},
         1,
         {"'bomb.png'", "inflates to more than the 5 bytes a 1 x 1 picture needs"}},
        {"empty PNG",
         {"render", "lens.bin", "--background", "empty.png", "-o", "out.bin"},
         1,
         {"'empty.png': not a PNG picture: the file is empty"}},
        {"background from a FIFO",
         {"render", "lens.bin", "--background", "fifo", "-o", "out.bin"},
         1,
         {"'fifo'", fifo}},
        {"commands from a FIFO", {"close-shape", "--commands", "fifo", "-o", "out.bin"}, 1, {"'fifo'", fifo}},
        {"commands from a device",
         {"custom-path", "--stroke", "5", "--commands", "/dev/zero", "-o", "out.bin"},
         1,
         {"'/dev/zero'", "a character device"}},
        {"svg from a FIFO", {"svg", "fifo", "-o", "out.bin"}, 1, {"'fifo'", fifo}},
        {"stroke-image commands from a FIFO",
         {"stroke-image", "--stroke", "5", "--commands", "fifo", "-o", "out.bin"},
         1,
         {"'fifo'", fifo}},
        {"stroke-image on endless standard input",
         {"stroke-image", "--stroke", "5", "-o", "out.bin"},
         1,
         {endless},
         "/dev/zero"},
        {"path-image on endless standard input",
         {"path-image", "--line-width", "5", "-o", "out.bin"},
         1,
         {endless},
         "/dev/zero"},
        {"stroke-image on standard input that is not UTF-8",
         {"stroke-image", "--stroke", "5", "-o", "out.bin"},
         1,
         {latin1},
         (dir_ / "latin1.txt").string()},
        {"path-image on standard input that is not UTF-8",
         {"path-image", "--line-width", "5", "-o", "out.bin"},
         1,
         {latin1},
         (dir_ / "latin1.txt").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Launch launch;
        // Where a row names no input this is /dev/null, so a command that wrongly fell back to
        // standard input would find it empty.
        launch.stdin_file = c.stdin_file;
        expect_failure(c.args, c.status, c.words, launch);
    }
}

// Outlines that are accepted by every size limit but would take minutes or
// gigabytes are refused before the work, with the limit they pass.
TEST_F(HostileInput, OutlinesBeyondTheWorkAreRefused) {
    std::string zigzag = "move(0,0)\n";
    std::string zigzag_svg = "<svg><path d=\"M0 0";
    // x jumps between 0 and 400 while y creeps up to 19999 * 400 / 20000 = 399 in whole numbers,
    // which gives the 400 x 399 grid of the message. 20,000 long edges against 159,600 cells are
    // about 3.2 billion pairs, over the limit of a billion.
    for (int i = 0; i < 20000; ++i) {
        const std::string x = std::to_string((i % 2) * 400);
        const std::string y = std::to_string(i * 400 / 20000);
        zigzag += "lineto(" + x + "," + y + ")\n";
        zigzag_svg += " L" + x + " " + y;
    }
    write("zigzag.txt", zigzag + "end\n");
    write("zigzag.svg", zigzag_svg + " Z\"/></svg>");
    // Three drawing lines and two million "end" lines make the 2000003 reported. At 4 bytes each
    // they take about 8 MB, so the file limit does not step in first.
    write("ends.txt", "move(0,0)\nlineto(10,0)\nlineto(10,10)\n" + repeated("end\n", 2000000));
    // One M and 4,000,001 Z pass the cap of 4,000,000 commands in a file of only about 4 MB. None
    // of the Z adds any area, so the commands themselves have to be counted.
    write("closes.svg", "<svg><path d=\"M0 0" + std::string(4000001, 'Z') + "\"/></svg>");
    const std::string intricate = "the outline is too intricate for its 400 x 399 grid";
    const std::vector<Case> cases = {
        {"zigzag of 20,000 lineto",
         {"close-shape", "--commands", "zigzag.txt", "-o", "out.bin"},
         1,
         {intricate, "more than 1000000000 edge tests"}},
        {"the same zigzag as SVG", {"svg", "zigzag.svg", "-o", "out.bin"}, 1, {intricate}},
        {"two million end lines",
         {"close-shape", "--commands", "ends.txt", "-o", "out.bin"},
         1,
         {"the outline has 2000003 command lines; at most 2000000 are read"}},
        {"M0 0 and four million Z",
         {"svg", "closes.svg", "-o", "out.bin"},
         1,
         {"'closes.svg' holds more than 4,000,000 path commands"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_failure(c.args, c.status, c.words);
    }
}

// Whole drawings and style sheets that once took tens of seconds or
// gigabytes. Each is drawn right within 5 s of CPU and 700 MB, or refused
// with one line; the files are made here, as the row describes them.
// `format` filled in, for the rows' generated files.
template <class... Args>
std::string printed(const char* format, Args... args) {
    // snprintf cuts silently at 159 characters, so each piece built here has to stay shorter than
    // that.
    char buf[160];
    std::snprintf(buf, sizeof buf, format, args...);
    return buf;
}

// A square standing on its corner, 100 units across, with (x, y) as the upper left of its bounding
// box.
std::string diamond(int x, int y) {
    return printed("<path d='M%d %dL%d %dL%d %dL%d %dZ'/>", 50 + x, y, 100 + x, 50 + y, 50 + x, 100 + y, x,
                   50 + y);
}

TEST_F(HostileInput, WholeDrawingsWithinTheirBounds) {
    // Either `size` is set and the drawing must succeed, or it is empty and `words` must appear in
    // the error; the check loop branches on that alone.
    struct Row {
        std::string name;
        std::string svg;
        // The glass's size when it is drawn; the words of the one error line
        // when it is refused.
        std::optional<std::pair<int, int>> size;
        std::vector<std::string> words;
    };
    const auto svg = [](const std::string& body) {
        return "<svg xmlns='http://www.w3.org/2000/svg'>" + body + "</svg>";
    };
    std::string piled;
    // The offsets repeat after nine diamonds, so 100 copies lie on each of nine places. Shifts of
    // 0 to 2 added to 100 units give the expected 102 x 102.
    for (int i = 0; i < 900; ++i) {
        piled += diamond(i % 3, (i / 3) % 3);
    }
    std::string circles;
    std::uint32_t seed = 1;
    const auto next = [&seed] {
        // Unsigned arithmetic wraps in a defined way and the start value is fixed, so every
        // machine and run draws the same circles, which a library random source need not do.
        seed = seed * 1103515245u + 12345u;
        // Takes the upper 16 bits, which gives values from 0 to 300.
        return static_cast<int>(seed >> 16) % 301;
    };
    for (int i = 0; i < 1500; ++i) {
        // Centres over 300 x 300 from a fixed sequence, each circle over most of the others.
        const int cx = 100 + next();
        // cx is drawn in a statement of its own because C++ leaves the order of evaluating
        // arguments open; two calls of next() in one argument list could swap x and y between
        // compilers.
        circles += printed("<circle cx='%d' cy='%d' r='99'/>", cx, 100 + next());
    }
    std::string symbols = "<defs><symbol id='s'><rect width='1' height='1'/></symbol><g id='r'>";
    // 700 uses inside a group that is itself used 700 times stand for 490,000 rects, from a file
    // of only 1,400 use elements.
    for (int i = 0; i < 700; ++i) {
        symbols += printed("<use href='#s' x='%d'/>", 2 * i);
    }
    symbols += "</g></defs>";
    for (int j = 0; j < 700; ++j) {
        symbols += printed("<use href='#r' y='%d'/>", 2 * j);
    }
    std::string shifted_squares;
    for (int i = 0; i < 1001; ++i) {
        // Writes tenths as two whole numbers, so the shifts run exactly from 0.0 to 100.0 with no
        // rounding.
        shifted_squares += printed("M%d.%d 0h100v100h-100z", i / 10, i % 10);
    }
    std::string separate = "<path d='";
    // 1000 squares to a row, each one unit wide with a gap of one. The last column ends at 1998 +
    // 1 = 1999 and the last row at 998 + 1 = 999. Five commands each make 2,499,950, below the cap
    // of 4,000,000.
    for (int i = 0; i < 499990; ++i) {
        separate += printed("M%d %dh1v1h-1z", i % 1000 * 2, i / 1000 * 2);
    }
    separate += "'/>";
    std::string style = "fill-opacity:0.5";
    // Repeats the same declaration up to 6000 bytes, so reading the style again for each copy
    // would be costly while its result stays the same.
    while (style.size() < 6000) {
        style += ";fill-opacity:0.5";
    }
    std::string fan =
        "<rect width='10' height='10'/><defs><g id='a0'><text style='" + style + "'>t</text></g>";
    // Each group uses the one before it twice, so a19 stands for 2 to the power of 19, or 524,288,
    // copies of the text. The text adds no outline, which leaves the 10 x 10 rect as the glass.
    for (int k = 1; k < 20; ++k) {
        fan += printed("<g id='a%d'><use href='#a%d'/><use href='#a%d'/></g>", k, k - 1, k - 1);
    }
    fan += "</defs><use href='#a19'/>";
    std::string classes;
    std::string class_list;
    // The class names are joined without blanks into one selector that matches only an element
    // carrying all 100,000. The list for the attribute needs blanks between names instead.
    for (int i = 0; i < 100000; ++i) {
        classes += printed(".c%d", i);
        class_list += printed(i == 0 ? "c%d" : " c%d", i);
    }
    std::string selectors(79999, ',');
    // A star at each even place of 79,999 characters gives 40,000 selectors with commas between
    // them, beginning and ending with a star.
    for (std::size_t i = 0; i < selectors.size(); i += 2) {
        selectors[i] = '*';
    }
    // A line of 16,000 points winding round 20 times, each turn over the
    // last: its stroke is 32,000 rings of segments and joins in one union.
    std::string winding =
        "<polyline fill='none' stroke='black' stroke-width='2' stroke-linejoin='round' points='";
    // 16,000 points over an angle of 40 pi make 20 turns of 800 points each, while the radius
    // grows from 45 to 150.
    for (int i = 0; i < 16000; ++i) {
        const double t = i / 16000.0;
        const double r = 150.0 * (0.3 + 0.7 * t);
        winding += printed("%.3f,%.3f ", 200.0 + r * std::cos(40.0 * std::numbers::pi * t),
                           200.0 + r * std::sin(40.0 * std::numbers::pi * t));
    }
    winding += "'/>";
    // A line of 64,000 points wound round 40 times, no turn touching the
    // next: every ring of its stroke meets the next, and the library's
    // merges along the line walk all of it for each ring.
    std::string spiral =
        "<polyline fill='none' stroke='black' stroke-width='2' stroke-linejoin='round' points='";
    // Also from radius 45 to 150, but in 40 turns of 1,600 points. Neighbouring turns lie 105 / 40
    // = 2.625 apart, which leaves a narrow gap beside a stroke of width 2.
    for (int i = 0; i < 64000; ++i) {
        const double t = i / 64000.0;
        const double r = 45.0 + 105.0 * t;
        spiral += printed("%.3f,%.3f ", 200.0 + r * std::cos(80.0 * std::numbers::pi * t),
                          200.0 + r * std::sin(80.0 * std::numbers::pi * t));
    }
    spiral += "'/>";
    // A square with a grid of 150 x 150 holes, and a square in each hole.
    std::string islands = "<path d='M0 0H602V602H0Z";
    std::string squares;
    for (int i = 0; i < 150; ++i) {
        for (int j = 0; j < 150; ++j) {
            // The outer square runs right and then down, each hole down and then right. Under the
            // default nonzero rule the opposite directions cancel to 0, which is what makes these
            // holes. Reversing either one would fill them in.
            islands += printed("M%d %dV%dH%dV%dZ", 4 * i + 1, 4 * j + 1, 4 * j + 4, 4 * i + 4, 4 * j + 1);
            // A hole is 3 units wide and its square 2, set in by half a unit, so the square
            // touches no edge of the hole.
            squares += printed("<rect x='%d.5' y='%d.5' width='2' height='2'/>", 4 * i + 1, 4 * j + 1);
        }
    }
    islands += "'/>" + squares;
    std::string lines = "<rect width='10' height='10'/>" + repeated("text <line/>", 1330000);
    // Pads the drawing to 64 bytes below 16 MiB. The enclosing svg element takes 46 of these, so
    // the file stays just inside the limit and has to be read in full.
    lines += std::string((std::size_t{16} << 20) - lines.size() - 64, ' ');

    const std::string too_much = "the outlines cross and overlap too much to be combined";
    // 1,001 coincident squares are an odd number, so the even-odd rule fills them, giving 205 x
    // 100 with the small rect. In the clip row only what remains visible counts: 25 x 10, not
    // 2e15. In the class row the first rect loses its fill, leaving 5 x 5.
    const std::vector<Row> rows = {
        {"900 diamonds piled on one another", svg(piled), std::pair{102, 102}, {}},
        {"30,000 identical 1 x 1 squares over a 10 x 10 one",
         svg("<rect width='10' height='10'/>" + repeated("<rect x='2' y='2' width='1' height='1'/>", 30000)),
         std::pair{10, 10},
         {}},
        {"1,500 overlapping circles", svg(circles), std::nullopt, {too_much}},
        {"an even-odd path of 1,001 coincident squares beside a 5 x 5 rect",
         svg("<path fill-rule='evenodd' d='" + repeated("M0 0h100v100h-100z", 1001) +
             "'/><rect x='200' width='5' height='5'/>"),
         std::pair{205, 100},
         {}},
        {"an even-odd path of 1,001 squares, each 0.1 beside the last",
         svg("<path fill-rule='evenodd' d='" + shifted_squares + "'/>"),
         std::nullopt,
         {too_much}},
        {"a clip rect of 1e15 around a 10 x 10 rect",
         svg("<clipPath id='c'><rect x='-1e15' y='-1e15' width='2e15' height='2e15'/></clipPath>"
             "<rect width='10' height='10' clip-path='url(#c)'/><rect x='20' width='5' height='5'/>"),
         std::pair{25, 10},
         {}},
        {"a symbol grid of 700 x 700 uses", svg(symbols), std::nullopt, {"4,000,000 path commands"}},
        {"499,990 separate squares", svg(separate), std::pair{1999, 999}, {}},
        {"a use fan of 524,288 text copies with a 6 KB style", svg(fan), std::pair{10, 10}, {}},
        {"a style of 1,000,000 at-rules",
         svg("<style>" + repeated("@x;", 1000000) + "</style><rect width='10' height='10'/>"),
         std::pair{10, 10},
         {}},
        {"a selector of 100,000 classes against an element of 100,000",
         svg("<style>" + classes + "{fill:none}</style><rect width='10' height='10' class='" + class_list +
             "'/><rect x='20' width='5' height='5'/>"),
         std::pair{5, 5},
         {}},
        {"one rule of 40,000 selectors and 1,000 declarations",
         svg("<style>" + selectors + "{" + repeated("fill:red;", 1000) +
             "}</style><rect width='10' height='10'/>"),
         std::pair{10, 10},
         {}},
        {"16 MiB of <line/> among text nodes", svg(lines), std::pair{10, 10}, {}},
        {"a stroke of 16,000 points winding over itself", svg(winding), std::pair{299, 296}, {}},
        {"22,500 holes with a square in each", svg(islands), std::pair{602, 602}, {}},
        {"a stroke of 64,000 points wound round 40 times", svg(spiral), std::nullopt, {too_much}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        write("drawing.svg", row.svg);
        // Takes away the glass of the row before: it could stand in for a drawing that failed, and
        // would break the check that a refused one writes nothing.
        fs::remove(dir_ / "out.bin");
        // "all" combines every shape of the drawing into one glass, which is the costly step most
        // of these rows aim at.
        const Outcome outcome =
            run_glassgen(dir_, {"svg", "drawing.svg", "--path", "all", "-o", "out.bin"}, {});
        if (row.size) {
            EXPECT_EQ(outcome.exit_status, 0);
            const std::vector<std::uint8_t> glass = read_bytes(dir_ / "out.bin");
            // Stops before the header bytes are read from a file that is too short to hold them.
            ASSERT_GE(glass.size(), 14u);
            // Width and height are stored low byte first at offsets 2 and 4. The shift binds more
            // tightly than the bitwise or, so no brackets are needed.
            EXPECT_EQ(glass[2] | glass[3] << 8, row.size->first);
            EXPECT_EQ(glass[4] | glass[5] << 8, row.size->second);
        } else {
            EXPECT_EQ(outcome.exit_status, 1);
            ASSERT_EQ(outcome.stderr_lines.size(), 1u);
            for (const std::string& word : row.words) {
                EXPECT_NE(outcome.stderr_lines[0].find(word), std::string::npos) << outcome.stderr_lines[0];
            }
            EXPECT_FALSE(fs::exists(dir_ / "out.bin"));
        }
#if !defined(__SANITIZE_ADDRESS__)
        // The sanitizers' own memory and checks are not the tool's.
        EXPECT_LE(outcome.cpu_seconds, 5.0);
        // The peak is in KiB, so 700 MB is written as 700 * 1024.
        EXPECT_LE(outcome.peak_kib, 700L * 1024);
#endif
    }
}

// A segment whose coordinates lie beyond any pixel index is clipped away at
// once; it once made the painter's column loop run without end.
TEST_F(HostileInput, FarSegmentPaintsNothing) {
    // 3,000,000,000 is beyond the largest 32-bit signed number, 2,147,483,647, so it cannot be
    // turned into a pixel column of that type.
    write("far.txt", "moveto(3000000000.0, 50.0)\nlineto(3000000000.0, 0.0)\n");
    Launch launch;
    launch.stdin_file = dir_ / "far.txt";
    const Outcome outcome =
        run_glassgen(dir_, {"path-image", "--line-width", "5", "--size", "60x50", "-o", "far.png"}, launch);
    EXPECT_EQ(outcome.exit_status, 0);
    // Comparing whole files works because the expected picture, 60 x 50 fully transparent pixels,
    // goes through the project's own PNG encoder.
    EXPECT_EQ(read_bytes(dir_ / "far.png"), glass::encode_png(glass::RgbaImage::filled(60, 50, 0, 0, 0, 0)));
}

TEST_F(HostileInput, OutputPaths) {
    fs::create_directory(dir_ / "folder");
    // A link's target is read from the folder that holds the link, so the plain name is enough.
    fs::create_symlink("folder", dir_ / "folder-link");
    // Neither the target nor its folder exists, so following the link offers no place to create a
    // file.
    fs::create_symlink("nowhere/x.bin", dir_ / "dangling");
    // The rows with "out.bin/" and "out.bin/x.bin" depend on out.bin being a regular file, which
    // the helper writes before every run. 256 bytes is one over the usual limit for a name, while
    // both parts of the long path are within it and fail only for the missing folder.
    const std::vector<Case> cases = {
        {"folder", {"circle", "--radius", "5", "-o", "folder"}, 1, {"'folder' is a folder"}},
        {"ending in /", {"circle", "--radius", "5", "-o", "new/"}, 1, {"'new/'", "names a folder"}},
        {"file ending in /",
         {"circle", "--radius", "5", "-o", "out.bin/"},
         1,
         {"'out.bin/'", "Not a directory"}},
        {"link to a folder",
         {"circle", "--radius", "5", "-o", "folder-link"},
         1,
         {"'folder-link' is a folder"}},
        {"dangling link into no folder", {"circle", "--radius", "5", "-o", "dangling"}, 1, {"'dangling'"}},
        {"missing folder", {"circle", "--radius", "5", "-o", "missing/x.bin"}, 1, {"missing/x.bin"}},
        {"empty", {"circle", "--radius", "5", "-o", ""}, 1, {"the output path is empty"}},
        {"inside a file", {"circle", "--radius", "5", "-o", "out.bin/x.bin"}, 1, {"out.bin/x.bin"}},
        // The name is cut to fit the line; the reason after it stays.
        {"a name of 256 bytes",
         {"circle", "--radius", "5", "-o", std::string(256, 'n')},
         1,
         {"cannot write '" + std::string(100, 'n'), "...': File name too long"}},
        {"a long path into a missing folder",
         {"circle", "--radius", "5", "-o", std::string(200, 'm') + "/" + std::string(200, 'o')},
         1,
         {"'" + std::string(100, 'm'), "...': No such file or directory"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_failure(c.args, c.status, c.words);
    }
}

// No run writes over one of its own inputs, nor writes two of its outputs to
// one file, however the names are spelled and whether they exist yet.
TEST_F(HostileInput, OutputsThatAreInputsAreRefused) {
    write("r.json", R"({"format": "velmora-glass-recipe", "version": 1, "shape": "circle", "radius": 3})");
    write("icon.svg", "<svg><polygon points='0 0 40 0 40 30'/></svg>");
    write("lines.txt", "move(0,0)\nlineto(10,0)\nlineto(10,10)\nend\n");
    // Kept for the check at the end, since the shared helper looks at the contents of out.bin
    // only.
    const std::string recipe = read_text(dir_ / "r.json");
    // "lens.c" and "./lens.c" do not exist yet, so no file identity can be compared and the paths
    // themselves have to be recognised as equal. A reserved word typed after --name gives status
    // 2; one derived from the output's name gives 1 and points to --name.
    const std::vector<Case> cases = {
        {"header named as the source, neither existing",
         {"circle", "--radius", "5", "-o", "lens.c", "--header", "./lens.c"},
         1,
         {"the header './lens.c' would replace the C source"}},
        {"recipe over the glass",
         {"circle", "--radius", "5", "-o", "g.bin", "--save-recipe", "./g.bin"},
         1,
         {"the recipe of --save-recipe './g.bin' would replace the glass"}},
        {"svg over itself", {"svg", "icon.svg", "-o", "./icon.svg"}, 1, {"the SVG file 'icon.svg'"}},
        {"make over its recipe", {"make", "r.json", "-o", "r.json"}, 1, {"the recipe 'r.json'"}},
        {"commands over themselves",
         {"close-shape", "--commands", "lines.txt", "-o", "lines.txt"},
         1,
         {"the commands file 'lines.txt'", "never replaces an input"}},
        {"reserved type name",
         {"circle", "--radius", "5", "-o", "a.c", "--name", "uint8_t"},
         2,
         {"'uint8_t'"}},
        {"reserved macro name",
         {"circle", "--radius", "5", "-o", "a.c", "--name", "INT8_MAX"},
         2,
         {"'INT8_MAX'"}},
        {"entry point", {"circle", "--radius", "5", "-o", "a.c", "--name", "main"}, 2, {"'main'"}},
        {"made name reserved", {"circle", "--radius", "5", "-o", "int8_t.c"}, 1, {"'int8_t'", "--name"}},
        {"duplicate key", {"make", "dup.json"}, 1, {"the key 'radius' appears twice"}},
        // 200,000 objects under an unknown key once took 11 s to refuse.
        {"many objects in a recipe", {"make", "objects.json"}, 1, {"more than 1000 values"}},
    };
    write("dup.json",
          R"({"format": "velmora-glass-recipe", "version": 1, "shape": "circle", "radius": 3, "radius": 4})");
    // The array holds 200,001 empty objects. The error about more than 1000 values shows that
    // counting stops the reading early, before the unknown key is judged.
    write("objects.json",
          R"({"format": "velmora-glass-recipe", "version": 1, "shape": "circle", "radius": 3, "x": [)" +
              repeated("{},", 200000) + "{}]}");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_failure(c.args, c.status, c.words);
    }
    // Both recipe rows name r.json, one of them as its own output, so its text has to be the same
    // after all runs.
    EXPECT_EQ(read_text(dir_ / "r.json"), recipe);
    EXPECT_FALSE(fs::exists(dir_ / "lens.c"));
}

// Names up to the 255 bytes a name may have are written, with no temporary
// name left behind; the longest once failed for want of room for ".NAME.XXXXXX".
TEST_F(HostileInput, LongOutputNamesAreWritten) {
    const std::vector<std::uint8_t> glass = glass::GlassGenerator::generate_round_glass(5, 0.0, 0.0).vector();
    // The temporary form adds 8 characters to a name: 247 + 8 = 255 just fits, and 248 is the
    // first length where it does not. 255 is the longest name there can be.
    for (const std::size_t length : {247, 248, 250, 255}) {
        SCOPED_TRACE(length);
        const std::string name(length, 'n');
        for (int round = 0; round < 2; ++round) {  // a new file, then one replaced
            const Outcome outcome = run_glassgen(dir_, {"circle", "--radius", "5", "-o", name}, {});
            EXPECT_EQ(outcome.exit_status, 0);
            EXPECT_TRUE(outcome.stderr_lines.empty());
            EXPECT_EQ(read_bytes(dir_ / name), glass);
            // The folder holds this one name and nothing else, in the first round as well as after
            // the replacement.
            EXPECT_EQ(names_in(dir_), std::set<std::string>{name});
        }
        // Leaves the folder empty for the next length, whose name must again be the only one.
        fs::remove(dir_ / name);
    }
}

TEST_F(HostileInput, ReadOnlyFolderKeepsItsFile) {
    // Permission bits do not hold root back, so the write would succeed and the test would fail
    // for no good reason.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes into read-only folders";
    }
    fs::create_directory(dir_ / "locked");
    // Has to come before the permissions are taken away, or the test could not place the file
    // itself.
    write("locked/out.bin", earlier_bytes);
    // Read and search remain, so the file can still be reached and listed by the checks below;
    // only creating or replacing names in the folder is barred.
    fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    fs::permissions(dir_ / "locked/out.bin", fs::perms::owner_read);
    const Outcome outcome = run_glassgen(dir_, {"circle", "--radius", "5", "-o", "locked/out.bin"}, {});
    EXPECT_EQ(outcome.exit_status, 1);
    ASSERT_EQ(outcome.stderr_lines.size(), 1u);
    EXPECT_NE(outcome.stderr_lines[0].find("locked/out.bin"), std::string::npos);
    EXPECT_EQ(read_text(dir_ / "locked/out.bin"), earlier_bytes);
    // A temporary file is made beside its target in other tests, so the locked folder is listed
    // separately here.
    EXPECT_EQ(names_in(dir_ / "locked"), std::set<std::string>{"out.bin"});
}

// A FIFO is written as it is: the reader gets exactly the bytes of a file.
TEST_F(HostileInput, FifoGetsTheGlass) {
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    std::vector<std::uint8_t> received;
    // Opening a FIFO waits until the other side opens it too, so the reader has to run in its own
    // thread before glassgen starts.
    std::thread reader([&] { received = read_bytes(dir_ / "fifo"); });
    const Outcome outcome =
        run_glassgen(dir_, {"circle", "--radius", "20", "--strength", "50", "-o", "fifo"}, {});
    // The join comes before `received` is looked at, since the thread writes to it until the FIFO
    // is closed.
    reader.join();
    EXPECT_EQ(outcome.exit_status, 0);
    EXPECT_EQ(received, glass::GlassGenerator::generate_round_glass(20, 0.1, 0.0).vector());
    // The FIFO is still the only name, so no temporary file was made and left beside it.
    EXPECT_EQ(names_in(dir_), std::set<std::string>{"fifo"});
}

TEST_F(HostileInput, FileSizeLimitFailsWithOneLine) {
    Launch launch;
    // 64 << 10 is 65536 bytes, about a fifth of the 14 + 2 * 401 * 401 = 321,616 that the glass
    // needs, so the limit strikes in the middle of the write.
    launch.file_size_limit = 64 << 10;
    // 401 x 401 pairs: about 320 KB.
    expect_failure({"circle", "--radius", "200", "--strength", "0", "-o", "out.bin"}, 1,
                   {"'out.bin'", "File too large"}, launch);
    // Here the output does not exist before the run, so the helper's comparison of names shows
    // that no partial file is left under new.bin.
    expect_failure({"circle", "--radius", "200", "--strength", "0", "-o", "new.bin", "--format", "c"}, 1,
                   {"'new.bin'", "File too large"}, launch);
}

// A radius of 2047 gives a side of 2 * 2047 + 1 = 4095, still within the 4096 allowed. A shorter
// write could finish before the polling in run_glassgen sees it.
TEST_F(HostileInput, SignalDuringALargeWriteLeavesNothingBehind) {
    // The largest glass as C source: about 200 MB, long enough to be caught
    // in the middle of its write.
    const std::vector<std::string> args = {"circle",   "--radius", "2047", "--strength", "0",
                                           "--format", "c",        "-o",   "out.c"};
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        write("out.c", earlier_bytes);
        // Holds out.c only, so any temporary file still present after the signal shows up as a
        // difference.
        const std::set<std::string> before = names_in(dir_);
        Launch launch;
        launch.signal = sig;
        const Outcome outcome = run_glassgen(dir_, args, launch);
        // The process has to end by the signal itself, not by an exit status of its own, so that a
        // calling shell can tell it was interrupted.
        EXPECT_EQ(outcome.killed_by, sig);
        EXPECT_EQ(names_in(dir_), before);
        EXPECT_EQ(read_text(dir_ / "out.c"), earlier_bytes);
    }
}

// With output to "-" no file in the folder shows that writing has begun, so the signal waits for
// the full pipe. By then glassgen is stuck in a write and has to end from there.
TEST_F(HostileInput, SignalWhileStandardOutputIsBlocked) {
    Launch launch;
    launch.stdout_to_unread_pipe = true;
    launch.signal = SIGTERM;
    // No files have been made yet, so this is the empty set and the run must leave the folder
    // empty.
    const std::set<std::string> before = names_in(dir_);
    const Outcome outcome = run_glassgen(
        dir_, {"circle", "--radius", "2047", "--strength", "0", "--format", "c", "-o", "-"}, launch);
    EXPECT_EQ(outcome.killed_by, SIGTERM);
    EXPECT_EQ(names_in(dir_), before);
}

// Text that reads but looks odd is read as plain decimal.
TEST_F(HostileInput, OddButValidNumbersAreDecimal) {
    // All four spellings have to give this one glass. Read as octal, 010 would be 8 and its glass
    // smaller.
    const std::vector<std::uint8_t> ten = glass::GlassGenerator::generate_round_glass(10, 0.0, 0.0).vector();
    // The last spelling is far longer than a 64-bit number in digits, but its leading zeros add
    // nothing, so it must not be refused as too large.
    for (const char* radius : {"010", "+10", " 10 ", "0000000000000000000000010"}) {
        SCOPED_TRACE(radius);
        const Outcome outcome = run_glassgen(dir_, {"circle", "--radius", radius, "-o", "ten.bin"}, {});
        EXPECT_EQ(outcome.exit_status, 0);
        EXPECT_TRUE(outcome.stderr_lines.empty());
        EXPECT_EQ(read_bytes(dir_ / "ten.bin"), ten);
    }
}

}  // namespace
