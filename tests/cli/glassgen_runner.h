/*
 * Gives the command-line tests a fixture that runs the built program through the shell and reads
 * back what it left. A run writes its standard input to a file in the test's folder, starts
 * glassgen there with all three streams redirected to files, and hands back the exit status; the
 * accessors then read those files. The next run overwrites them, so a run has to be checked before
 * another one starts.
 */
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace glass::testing {

// A file that cannot be opened reads as empty, here and in read_text, so a missing output shows up
// as a mismatch and not as an exception.
inline std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A final newline adds no empty line: "a\n" gives one line and empty text gives none.
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Runs the real glassgen program in a fresh folder of its own per test.
class Glassgen : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("glassgen_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Runs glassgen in the test folder with `stdin_bytes` on standard input;
    // standard output and error go to files.
    int run(const std::string& args, const std::string& stdin_bytes = "") {
        return run_in("", args, stdin_bytes);
    }

    // As run, in the test folder's subfolder `folder` (made when missing).
    int run_in(const std::string& folder, const std::string& args, const std::string& stdin_bytes = "") {
        const std::filesystem::path in = dir_ / "stdin.txt";
        std::ofstream(in, std::ios::binary) << stdin_bytes;
        const std::filesystem::path where = dir_ / folder;
        std::filesystem::create_directories(where);
        // The arguments go in unquoted, so the shell splits them and a pair of double quotes
        // becomes an empty argument; the paths are in single quotes.
        const std::string command = "cd '" + where.string() + "' && '" GLASSGEN_PATH "' " + args + " < '" +
                                    in.string() + "' > '" + (dir_ / "stdout.bin").string() + "' 2> '" +
                                    (dir_ / "stderr.txt").string() + "'";
        const int status = std::system(command.c_str());
        // -1 cannot be mistaken for an exit status, which lies in 0..255.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::vector<std::uint8_t> stdout_bytes() const { return read_bytes(dir_ / "stdout.bin"); }
    std::string stdout_text() const { return read_text(dir_ / "stdout.bin"); }
    std::vector<std::string> stderr_lines() const { return lines_of(read_text(dir_ / "stderr.txt")); }
    std::filesystem::path path(const std::string& name) const { return dir_ / name; }

    std::filesystem::path dir_;
};

}  // namespace glass::testing
