// Hostile outputs and names: C names the applier or another glass already
// declares, output names an #include cannot give, a FIFO or a huge sparse
// file where a header goes, file names that would drive a terminal, and a
// build on several threads. Each row is refused with one line or made
// within 5 s of CPU and 700 MB, and leaves no half-written pair behind. The
// measured CPU time and peak memory of each row are printed with it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "glass/glass_buffer.h"
#include "glassgen_runner.h"

namespace fs = std::filesystem;
using glass::testing::lines_of;
using glass::testing::read_text;

namespace {

// Under AddressSanitizer the time and memory are the sanitizer's: the bounds
// are checked in the plain build only.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool bounds_measured = false;
#else
constexpr bool bounds_measured = true;
#endif

struct Measured {
    std::optional<int> exit_status;
    std::string out;
    std::vector<std::string> err;
    double cpu_seconds = 0;
    double wall_seconds = 0;
    long peak_kb = 0;
};

// Runs glassgen in `dir` and measures it; a run past `timeout` is killed and
// counts as a hang.
Measured run_glassgen(const fs::path& dir, const std::vector<std::string>& args,
                      std::chrono::seconds timeout = std::chrono::seconds(30)) {
    const fs::path out = dir.parent_path() / (dir.filename().string() + ".stdout");
    const fs::path err = dir.parent_path() / (dir.filename().string() + ".stderr");
    static char program[] = GLASSGEN_PATH;
    std::vector<std::string> copies(args);
    std::vector<char*> argv{program};
    for (std::string& a : copies) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (::chdir(dir.c_str()) != 0 || in < 0 || o < 0 || e < 0) {
            ::_exit(126);
        }
        ::dup2(in, 0);
        ::dup2(o, 1);
        ::dup2(e, 2);
        ::execv(program, argv.data());
        ::_exit(127);
    }
    Measured run;
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) {
            break;
        }
        if (std::chrono::steady_clock::now() - start > timeout) {
            ::kill(pid, SIGKILL);
            ::wait4(pid, &status, 0, &usage);
            ADD_FAILURE() << "glassgen hung";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.peak_kb = usage.ru_maxrss;
    if (WIFEXITED(status)) {
        run.exit_status = WEXITSTATUS(status);
    }
    run.out = read_text(out);
    run.err = lines_of(read_text(err));
    fs::remove(out);
    fs::remove(err);
    return run;
}

std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

bool has_raw_control(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\n') || c == 0x7f ||
            (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9f)) {
            return true;
        }
    }
    return false;
}

std::string circle_manifest(const std::vector<std::string>& outputs) {
    std::string list;
    for (const std::string& output : outputs) {
        list += std::string(list.empty() ? "" : ",") +
                R"({"recipe": {"shape": "circle", "radius": 3}, "output": ")" + output + "\"}";
    }
    return R"({"glasses": [)" + list + "]}";
}

void put(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

struct Row {
    std::string what;
    std::function<void(const fs::path&)> setup;
    std::vector<std::string> args;
    int status;
    // Words of the one error line (or, for a run that succeeds, of its
    // standard output).
    std::vector<std::string> words;
    // The files the folder holds afterwards.
    std::set<std::string> files;
    std::function<void(const fs::path&, const Measured&)> check = {};
};

class OutputNames : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("glassgen_output_names_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    void run_rows(const std::vector<Row>& rows) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Row& row = rows[i];
            SCOPED_TRACE(row.what);
            const fs::path dir = root_ / std::to_string(i);
            fs::create_directories(dir);
            if (row.setup) {
                row.setup(dir);
            }
            const Measured run = run_glassgen(dir, row.args);
            std::cout << "[ row ] " << row.what << ": exit " << (run.exit_status ? *run.exit_status : -1)
                      << ", " << run.cpu_seconds << " s CPU, " << run.wall_seconds << " s wall, "
                      << run.peak_kb / 1024 << " MB peak\n";
            EXPECT_EQ(run.exit_status, row.status);
            if (bounds_measured) {
                EXPECT_LE(run.cpu_seconds, 5.0);
                EXPECT_LE(run.peak_kb, 700 * 1024);
            }
            EXPECT_FALSE(has_raw_control(run.out)) << run.out;
            for (const std::string& line : run.err) {
                EXPECT_FALSE(has_raw_control(line)) << line;
            }
            if (row.status != 0) {
                ASSERT_EQ(run.err.size(), 1u) << run.out;
                EXPECT_TRUE(run.err[0].starts_with("glassgen: error: ")) << run.err[0];
            }
            const std::string& said = row.status == 0 || row.args.front() == "build" ? run.out : run.err[0];
            for (const std::string& word : row.words) {
                EXPECT_NE(said.find(word), std::string::npos) << "'" << word << "' missing in " << said;
            }
            EXPECT_EQ(names_in(dir), row.files);
            if (row.check) {
                row.check(dir, run);
            }
        }
    }

    fs::path root_;
};

// The applier's own names, and names whose C output would declare one of
// them (its include guard, its descriptor), make C that does not compile.
TEST_F(OutputNames, CNamesTheApplierHoldsAreRefused) {
    std::vector<Row> rows;
    for (const char* name :
         {"velmora_glass", "VELMORA_GLASS_SECTION", "glass_apply", "glass_frame", "GLASS_APPLY_OK",
          "velmora_glass_apply", "VELMORA_GLASS_CHECKS", "apply", "velmora", "VELMORA_GLASS_DESCRIPTOR"}) {
        rows.push_back({std::string("--name ") + name,
                        {},
                        {"circle", "--radius", "5", "-o", "lens.c", "--name", name},
                        2,
                        {"--name", std::string("'") + name + "'"},
                        {}});
    }
    // With aligned pairs the name is a macro, which must not replace a word
    // of the applier's declarations.
    rows.push_back({"--align-pairs --name source",
                    {},
                    {"circle", "--radius", "5", "-o", "lens.c", "--align-pairs", "--name", "source"},
                    1,
                    {"'source' names a field or parameter"},
                    {}});
    // The same names given to a manifest's glass, or made from its output.
    rows.push_back({"manifest name glass_frame",
                    [](const fs::path& dir) {
                        put(dir / "m.json",
                            R"({"glasses": [{"recipe": {"shape": "circle", "radius": 3}, "output": "x.c",
                                             "name": "glass_frame"}]})");
                    },
                    {"build", "m.json"},
                    1,
                    {"failed x.c: \"name\": 'glass_frame' is a name of the glass applier"},
                    {"m.json"}});
    rows.push_back({"manifest output apply.c",
                    [](const fs::path& dir) { put(dir / "m.json", circle_manifest({"apply.c"})); },
                    {"build", "m.json"},
                    1,
                    {"failed apply.c: the name made from the output: the C output of 'apply': "
                     "'VELMORA_GLASS_APPLY_H'"},
                    {"m.json"}});
    run_rows(rows);
}

// Glass a's descriptor is a_glass: a second glass of that name is refused
// while the manifest is read, before anything is made; a is made alone.
TEST_F(OutputNames, GlassesOfABuildDeclareNoNameTwice) {
    const auto manifest = [](std::vector<std::string> outputs) {
        return [outputs](const fs::path& dir) { put(dir / "m.json", circle_manifest(outputs)); };
    };
    run_rows({
        {"a and a_glass",
         manifest({"a.c", "a_glass.c"}),
         {"build", "m.json"},
         1,
         {"made a.c (7 x 7)", "failed a_glass.c: the C name 'a_glass' declares 'a_glass', as glass 1 does"},
         {"m.json", "a.c", "a.h", ".m.json.glassgen-stamps"}},
        {"a_glass then a",
         manifest({"a_glass.c", "a.c"}),
         {"build", "m.json"},
         1,
         {"made a_glass.c (7 x 7)", "failed a.c: the C name 'a' declares 'a_glass', as glass 1 does"},
         {"m.json", "a_glass.c", "a_glass.h", ".m.json.glassgen-stamps"}},
        {"a and A",
         manifest({"a.c", "b/A.c"}),
         {"build", "m.json"},
         1,
         {"made a.c (7 x 7)", "failed b/A.c: the C name 'A' declares 'A_WIDTH', as glass 1 does"},
         {"m.json", "a.c", "a.h", ".m.json.glassgen-stamps"}},
    });
}

// An output name an #include "..." cannot give is refused before a file is
// written; the folder stays as it was.
TEST_F(OutputNames, HeaderNamesAnIncludeCannotGiveAreRefused) {
    std::vector<Row> rows{
        {"double quote", {}, {"circle", "--radius", "5", "-o", "le\"ns.c"}, 1, {"double quote"}, {}},
        {"line feed", {}, {"circle", "--radius", "5", "-o", "le\nns.c"}, 1, {"control character"}, {}},
        {"backslash", {}, {"circle", "--radius", "5", "-o", "le\\ns.c"}, 1, {"backslash"}, {}},
        {"--header with a quote",
         {},
         {"circle", "--radius", "5", "-o", "lens.c", "--header", "a\"b.h"},
         1,
         {"double quote"},
         {}},
        {"manifest output with a line feed",
         [](const fs::path& dir) { put(dir / "m.json", circle_manifest({"le\\nns.c"})); },
         {"build", "m.json"},
         1,
         {"failed le\\x0ans.c: the header's name holds a control character"},
         {"m.json"}},
    };
    run_rows(rows);
}

// A FIFO where the header goes is never opened for reading: without a reader
// the run ends with one line after two seconds, and the source is not
// written either. An old header of 1.5 GB (sparse) is not read to be
// compared: only a header of the new one's size is.
TEST_F(OutputNames, WhatLiesWhereTheHeaderGoesIsNeverRead) {
    const auto fifo = [](const fs::path& dir) { ASSERT_EQ(::mkfifo((dir / "lens.h").c_str(), 0600), 0); };
    const auto still_fifo = [](const fs::path& dir, const Measured& run) {
        EXPECT_TRUE(fs::is_fifo(dir / "lens.h"));
        EXPECT_LT(run.wall_seconds, 10.0);
    };
    const auto sparse = [](const fs::path& dir) {
        const int fd = ::open((dir / "lens.h").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, off_t{1536} << 20), 0);
        ::close(fd);
    };
    const auto replaced = [](const fs::path& dir, const Measured& run) {
        EXPECT_LT(fs::file_size(dir / "lens.h"), 4096u);
        EXPECT_NE(read_text(dir / "lens.h").find("extern const uint8_t lens["), std::string::npos);
        if (bounds_measured) {
            EXPECT_LT(run.peak_kb, 64 * 1024);
        }
    };
    run_rows({
        {"FIFO at the header",
         fifo,
         {"circle", "--radius", "5", "-o", "lens.c"},
         1,
         {"'lens.h': it is a FIFO that no program reads"},
         {"lens.h"},
         still_fifo},
        {"FIFO at a manifest's header",
         [&](const fs::path& dir) {
             fifo(dir);
             put(dir / "m.json", circle_manifest({"lens.c"}));
         },
         {"build", "m.json"},
         1,
         {"failed lens.c: cannot write", "FIFO that no program reads"},
         {"lens.h", "m.json"},
         still_fifo},
        {"1.5 GB sparse header",
         sparse,
         {"circle", "--radius", "5", "-o", "lens.c"},
         0,
         {},
         {"lens.c", "lens.h"},
         replaced},
    });
}

// Names that hold ESC, BEL, C1 controls (U+009B) or bytes that are not UTF-8
// are printed escaped, in info's lines, its JSON, build's lines and error
// lines alike; the JSON stays valid.
TEST_F(OutputNames, NamesReachTheTerminalEscaped) {
    const std::string title = "t\x1b]0;owned\x07.bin";
    const std::string clear = "c\x1b[2J.bin";
    const std::string invalid = "\xff\xfe.bin";
    const std::string csi =
        "m\xc2\x9b"
        "31m.bin";
    const glass::GlassBuffer glass = glass::GlassBuffer::zeroed(5, 5);
    const std::string bytes(reinterpret_cast<const char*>(glass.bytes().data()), glass.size());
    const auto glasses = [=](const fs::path& dir) {
        for (const std::string& name : {title, clear, invalid}) {
            put(dir / name, bytes);
        }
    };
    const std::set<std::string> files{title, clear, invalid};
    const auto json_reads = [](const fs::path&, const Measured& run) {
        const nlohmann::json all = nlohmann::json::parse(run.out);
        ASSERT_EQ(all.size(), 3u);
        EXPECT_EQ(all[2]["file"], "\\xff\\xfe.bin");
        EXPECT_EQ(all[0]["width"], 5);
    };
    run_rows({
        {"info of ESC and BEL names",
         glasses,
         {"info", title, clear},
         0,
         {"t\\x1b]0;owned\\x07.bin:\n", "c\\x1b[2J.bin:\n", "size: 5 x 5"},
         {title, clear, invalid}},
        {"info --json of invalid UTF-8",
         glasses,
         {"info", "--json", title, clear, invalid},
         0,
         {},
         files,
         json_reads},
        {"C1 in a made line",
         [=](const fs::path& dir) {
             put(dir / "m.json",
                 R"({"glasses": [{"recipe": {"shape": "circle", "radius": 3}, "output": ")" + csi + "\"}]}");
         },
         {"build", "m.json"},
         0,
         {"made m\\xc2\\x9b31m.bin (7 x 7)"},
         {"m.json", csi, ".m.json.glassgen-stamps"}},
        {"C1 in an error line",
         {},
         {"circle", "--radius", "5", "-o",
          "no\xc2\x9b"
          "dir/x.bin"},
         1,
         {"no\\xc2\\x9bdir/x.bin"},
         {}},
        {"ESC in an error line", {}, {"info", "gone\x1b[2J.bin"}, 1, {"gone\\x1b[2J.bin"}, {}},
    });
}

// Glasses of "path": "all" on three threads take one glass's memory, not
// three: the budget lets one at a time in, and each gives what it freed back
// before the next starts.
TEST_F(OutputNames, BuildOnThreeThreadsKeepsOneGlasssPeak) {
    const fs::path dir = root_ / "drawing";
    fs::create_directories(dir);
    {
        std::ofstream svg(dir / "squares.svg");
        svg << "<svg xmlns=\"http://www.w3.org/2000/svg\">\n";
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 200; ++x) {
                svg << "<rect x=\"" << x * 4 << "\" y=\"" << y * 4 << "\" width=\"2\" height=\"2\"/>\n";
            }
        }
        svg << "</svg>\n";
    }
    std::string list;
    for (int i = 0; i < 3; ++i) {
        list += std::string(i == 0 ? "" : ",") +
                R"({"recipe": {"shape": "svg", "file": "squares.svg", "path": "all", "strength": 20,
                               "area": 100}, "output": "g)" +
                std::to_string(i) + ".bin\"}";
    }
    put(dir / "m.json", R"({"glasses": [)" + list + "]}");
    std::vector<long> peaks;
    for (const char* jobs : {"1", "3"}) {
        fs::remove(dir / ".m.json.glassgen-stamps");
        const Measured run = run_glassgen(dir, {"build", "-j", jobs, "m.json"});
        std::cout << "[ row ] build -j " << jobs
                  << " of three path-all glasses of 40,000 squares: " << run.cpu_seconds << " s CPU, "
                  << run.peak_kb / 1024 << " MB peak\n";
        EXPECT_EQ(run.exit_status, 0) << (run.err.empty() ? "" : run.err[0]);
        EXPECT_NE(run.out.find("3 made, 0 up to date, 0 failed"), std::string::npos) << run.out;
        peaks.push_back(run.peak_kb);
    }
    if (bounds_measured) {
        EXPECT_LE(peaks[1], 700 * 1024);
        EXPECT_LT(peaks[1], peaks[0] * 3 / 2) << "-j 1: " << peaks[0] << " KB, -j 3: " << peaks[1] << " KB";
    }
}

}  // namespace
