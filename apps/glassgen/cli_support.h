#pragma once

// What every glassgen subcommand shares: reading numbers as the user typed
// them, quoting the user's text in messages, and the one-error-line policy.

#include <CLI/CLI.hpp>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console.h"
#include "glass/glass_buffer.h"
#include "glass/glass_output.h"

namespace glassgen {

// A failure that ends the run: glassgen prints "glassgen: error: {message}"
// as its one error line and exits with status 1.
struct Failure {
    std::string message;
};

// The user's text in single quotes, shortened by glass::excerpt:
// quoted("abc") == "'abc'".
std::string quoted(std::string_view text);

// A message as one readable line: glass::excerpt with room for a whole
// message. When a long quoted path must be cut, the reason after it
// ("...': File name too long") is kept whole.
std::string shortened(std::string_view message);

// A whole number written in plain decimal: an optional sign and digits, with
// blanks around allowed; a leading zero is no octal prefix. Throws Failure
// naming `what` (the option) for an empty text, any other text, and a value
// outside min..max (overflow included), quoting the text as typed.
long long whole_number(std::string_view what, std::string_view text, long long min, long long max);

// A finite real written in plain decimal (sign, digits, point, exponent; no
// "inf", "nan" or hexadecimal), within min..max; otherwise as whole_number.
double real_number(std::string_view what, std::string_view text, double min, double max);

// Options read by whole_number / real_number: a bad value is a parse error
// of the command line. The default shown in the help is the value's own.
CLI::Option* add_whole_number_option(CLI::App& cmd, const std::string& name, long long& value,
                                     const std::string& description, long long min, long long max);
CLI::Option* add_whole_number_option(CLI::App& cmd, const std::string& name, int& value,
                                     const std::string& description, int min, int max);
CLI::Option* add_real_option(CLI::App& cmd, const std::string& name, double& value,
                             const std::string& description, double min, double max);

// An option whose text `read` turns into its value while the command line is
// parsed, so that a Failure it throws is a usage error (exit status 2).
// `type_name` names the value in the help; no default is shown.
CLI::Option* add_read_option(CLI::App& cmd, const std::string& name,
                             std::function<void(std::string_view)> read, const std::string& description,
                             const std::string& type_name);

// A usage error found once the options are read (options that do not go
// together): thrown from a subcommand's callback, it ends glassgen as a
// parse error does.
[[noreturn]] void usage_failure(const std::string& message);

// Finishes the help once every subcommand is added: --version, one
// synopsis line per subcommand above `notes` in the program's help, and each
// subcommand's help with its own synopsis and options only (a required
// value shows no default).
void finish_help(CLI::App& app, const std::string& version, const std::string& notes);

// The synopsis of one subcommand, its positionals first, e.g.
// "glassgen info FILE... [--json]".
std::string synopsis(const CLI::App& cmd);

// Prints the one line of a usage error, with a hint where to read more:
// "glassgen: error: {what} (see 'glassgen SUBCOMMAND --help')"; returns 2.
// Words the parser could not place are named from `args` (the command line
// after the program's name): "unknown option '--colour'", else
// "unexpected argument 'red'".
int usage_error(const CLI::App& app, const CLI::ParseError& error, std::span<const std::string> args);

// Where and how a subcommand writes its glass: -o/--output, --format and,
// for C output, --header, --name, --align and --align-pairs. An empty format is one the
// user did not give.
struct Output {
    std::string path;
    bool path_given = false;
    std::string format;
    std::string header;
    std::string name;
    int align = 4;
    bool align_given = false;
    bool align_pairs = false;
    std::string compress;  // "rle": the compressed glass, in a .bin or in the C array
};

void add_output_options(CLI::App& cmd, Output& output);

// The format the options choose: --format, else the output's name (".c"
// gives C source, ".h" is refused with a hint, anything else binary).
// Throws Failure.
glass::GlassFormat output_format(const Output& output);

// The output path: -o, else "glass_data.bin" or "glass_data.c" by format.
std::string output_path(const Output& output);

// A file a run reads or writes, and what it is to the user ("the recipe
// 'r.json'", "-o").
struct FileUse {
    std::string path;
    std::string role;
};

// Throws Failure when an output is one of the inputs or another output of the
// same run, compared by glass::file_identity (so "./lens.c" and "lens.c" meet
// before either exists). Standard input and output ("-") and empty names are
// left out.
void refuse_overlaps(const std::vector<FileUse>& inputs, const std::vector<FileUse>& outputs);

// The output these options name, for a glass made of `description`.
// Throws Failure for C options given to another format, and for an array's
// name made from the file's name that C or the applier keeps.
glass::GlassOutput glass_output(const Output& output, const std::string& description);

// The files write_glass writes for these options: the glass (or its C
// source) and a C output's header.
std::vector<FileUse> glass_outputs(const Output& output);

// Writes the bytes to the file (through glass::write_file_atomically), or to
// standard output for "-". Throws Failure or glass::GlassError.
void write_bytes(const std::string& path, std::span<const std::uint8_t> bytes);

// Writes the glass in the chosen format; C output writes its header too
// (beside the source, or at --header). `description` goes into the comment
// of the C source.
// With a highlight, a binary glass file gets it beside (NAME.highlight.bin,
// written together with the glass); without one, an older highlight there
// is removed, so that render never draws it over a new glass.
void write_glass(const Output& output, const glass::GlassBuffer& glass, const std::string& description,
                 const glass::Highlight* highlight = nullptr);

// Whether a highlight is written beside this output: a binary glass file.
bool highlight_beside(const Output& output);

// The console lines of the core while glassgen runs. By default only
// warnings and the one error line reach standard error; with --verbose the
// panels' console lines are shown too, as they come.
class Console {
public:
    Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;
    // Prints what is still held.
    ~Console();

    // Adds --verbose to the program.
    void add_verbose_flag(CLI::App& app);

    // "glassgen: warning: {text}", always shown.
    void warning(std::string_view text);

    // Prints the lines held so far that are to be shown.
    void flush();

    // Flushes, then prints the error line; returns the exit status 1.
    int error(std::string_view message);

private:
    struct Line {
        bool always;
        std::string text;
    };
    bool verbose_ = false;
    std::vector<Line> lines_;
    glass::console::Capture capture_;
};

}  // namespace glassgen
