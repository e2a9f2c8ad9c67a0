/*
 * Turns command-line text into checked values and output settings, and writes the results and
 * messages. Value readers throw Failure; while parsing, add_converted_option turns that into a
 * CLI::ValidationError, which usage_error can report with status 2, whereas Console::error reports
 * with status 1. The Output that add_output_options fills is read after parsing through
 * glass_output, which the listing, highlight and writing functions share so that they agree on
 * formats and paths. Console queues captured lines and warnings together and prints them in order
 * of arrival at a flush.
 */
#include "cli_support.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>

#include "english.h"
#include "files/c_names.h"
#include "files/file_identity.h"
#include "glass/errors.h"
#include "glass/file_write.h"
#include "glass/glass_export.h"
#include "glass/glass_output.h"
#include "support/text_number.h"
#include "support/user_text.h"

namespace glassgen {
namespace {

// A whole error line quotes more than a single value, under the same rule.
constexpr std::size_t message_characters = 240;

// Compares against ASCII directly: unlike std::isdigit this ignores the locale and is defined for
// negative char values.
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// A bound at the limit of long long stands for "no bound" and is left out of the text. The range 1
// to 1024 gives " is outside 1..1024", while 0 with no upper bound gives " is less than 0". The
// caller must already know that the value is out of range.
std::string outside_text(long long min, long long max) {
    if (max == std::numeric_limits<long long>::max()) {
        return " is less than " + std::to_string(min);
    }
    if (min == std::numeric_limits<long long>::min()) {
        return " is more than " + std::to_string(max);
    }
    return " is outside " + std::to_string(min) + ".." + std::to_string(max);
}

// Common base of the options that convert their own text. `default_text` is only shown in the help
// and never goes through `read`, so the bound variable must already hold the default when the
// option is not given.
template <typename Read>
CLI::Option* add_converted_option(CLI::App& cmd, const std::string& name, const std::string& description,
                                  std::string default_text, Read read) {
    CLI::Option* option = cmd.add_option(
        name,
        [read, name](const CLI::results_t& results) {
            try {
                // The last value is the one read. Without a value `read` gets empty text, which
                // the number readers reject with a message of their own.
                read(results.empty() ? std::string_view() : std::string_view(results.back()));
            } catch (const Failure& failure) {
                // The parser reports its own exception types, so a Failure has to be translated
                // here; other exceptions pass through unchanged.
                throw CLI::ValidationError(failure.message);
            }
            return true;
        },
        description);
    option->type_name("NUMBER");
    option->default_str(std::move(default_text));
    return option;
}

// The word for an option's value in a synopsis: its type name, the choices
// of a set ("bin|c"), FILE for plain text (every text option of glassgen
// names a file), or else its name in capitals.
std::string value_word(const CLI::Option& option) {
    // For "TEXT:{bin,c}" the prefix takes 6 of the 12 characters and the brace 1, which leaves the
    // 5 of "bin,c" and so "bin|c". A matched prefix also means the text is not empty, which back()
    // requires.
    std::string type = option.get_type_name();
    const std::string set_prefix = "TEXT:{";
    if (type.rfind(set_prefix, 0) == 0 && type.back() == '}') {
        type = type.substr(set_prefix.size(), type.size() - set_prefix.size() - 1);
        std::replace(type.begin(), type.end(), ',', '|');
        return type;
    }
    if (type == "TEXT") {
        return "FILE";
    }
    if (!type.empty()) {
        return type;
    }
    // Without a type name, an option "--out-size" would show as OUT_SIZE.
    std::string name = option.get_name(false, false);
    name.erase(0, name.find_first_not_of('-'));
    std::transform(name.begin(), name.end(), name.begin(), [](char c) {
        return c == '-' ? '_' : static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    });
    return name;
}

// The program's usage: one line per subcommand, "Usage: glassgen circle
// ..." then "  or:  glassgen ring ...", the shape help2man turns into the
// man page's synopsis, one line each.
class SynopsisFormatter : public CLI::Formatter {
public:
    std::string make_usage(const CLI::App* app, std::string name) const override {
        // Only the root application has no parent; a subcommand keeps the library's usual usage
        // text.
        if (app->get_parent() != nullptr) {
            return CLI::Formatter::make_usage(app, std::move(name));
        }
        std::string lines;
        // The filter that accepts everything matters: without one, get_subcommands() returns just
        // the subcommands found while parsing.
        for (const CLI::App* cmd : app->get_subcommands([](const CLI::App*) { return true; })) {
            lines += (lines.empty() ? "Usage: " : "  or:  ") + synopsis(*cmd) + "\n";
        }
        return lines;
    }
};

// Error messages name the option by its last spelling; a name without a comma is used whole.
std::string option_label(const std::string& name) {
    // "-o,--output" -> "--output"
    const std::size_t comma = name.rfind(',');
    return comma == std::string::npos ? name : name.substr(comma + 1);
}

// A lone "-" means standard output, and "-5" or "-.5" is a negative number, so none of these
// counts as an option.
bool looks_like_option(const std::string& word) {
    return word.size() > 1 && word[0] == '-' && !is_digit(word[1]) && word[1] != '.';
}

// What the parser could not place, in the order the user typed it: the
// first unknown option by its name, else the words no option or value takes;
// empty when none of them is found among `args`.
std::string extras_text(const CLI::App& app, std::span<const std::string> args) {
    // Leftover words can sit at the root or at the chosen subcommand, so both are gathered.
    // Repeats do no harm, since the list only answers whether a word is in it; the order comes
    // from `args`.
    std::vector<std::string> extras = app.remaining(true);
    for (const CLI::App* cmd : app.get_subcommands()) {
        const std::vector<std::string> more = cmd->remaining(true);
        extras.insert(extras.end(), more.begin(), more.end());
    }
    const auto is_extra = [&](const std::string& word) {
        return std::find(extras.begin(), extras.end(), word) != extras.end();
    };
    for (const std::string& word : args) {
        if (looks_like_option(word) && is_extra(word)) {
            // "--colour=red" is reported as '--colour'. Without a '=' find() returns npos and
            // substr keeps the whole word.
            return "unknown option " + glassgen::quoted(word.substr(0, word.find('=')));
        }
    }
    std::string words;
    std::size_t count = 0;
    for (const std::string& word : args) {
        if (is_extra(word)) {
            words += (words.empty() ? "" : " ") + glassgen::quoted(word);
            ++count;
        }
    }
    // The empty result tells usage_error to keep the parser's own message.
    if (count == 0) {
        return {};
    }
    return (count == 1 ? "unexpected argument " : "unexpected arguments ") + words;
}

// The --format words, in the order of glass::glass_formats.
std::vector<std::string> format_words() {
    std::vector<std::string> words;
    for (const glass::GlassFormat format : glass::glass_formats) {
        words.emplace_back(glass::glass_format_traits(format).word);
    }
    return words;
}

// What a file of an output is to the user, in the lines that name it.
std::string output_role(glass::OutputRole role) {
    switch (role) {
        case glass::OutputRole::glass:
            return "the glass";
        case glass::OutputRole::c_source:
            return "the C source";
        case glass::OutputRole::c_header:
            return "the header";
        case glass::OutputRole::highlight:
            return "the highlight";
    }
    // Reached only for a role that has no case above.
    return "the output";
}

}  // namespace

std::string quoted(std::string_view text) {
    return "'" + glass::excerpt(text) + "'";
}

std::string shortened(std::string_view message) {
    // Counts UTF-8 characters and not bytes by skipping continuation bytes (10xxxxxx), so a
    // two-byte letter counts once.
    const auto characters = [](std::string_view text) {
        return static_cast<std::size_t>(std::count_if(
            text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    };
    // "cannot write '<long path>': File name too long": the path gives way,
    // the reason after it stays whole.
    constexpr std::size_t longest_reason = 120;
    // The last "': " is taken, so that the same characters inside a path do not split the message
    // too early.
    const std::size_t quote_end = message.rfind("': ");
    // The npos test has to come before substr, which throws for a start beyond the end. A reason
    // longer than 120 characters gets no special treatment, and the message is then cut as a
    // whole.
    if (characters(message) > message_characters && quote_end != std::string_view::npos &&
        characters(message.substr(quote_end)) <= longest_reason) {
        const std::string_view reason = message.substr(quote_end);
        // With a reason of 30 characters, counted from the closing quote, the part before it may
        // take 240 - 30 = 210.
        return glass::excerpt(message.substr(0, quote_end), message_characters - characters(reason)) +
               glass::excerpt(reason, longest_reason);
    }
    return glass::excerpt(message, message_characters);
}

// Checks in the order empty, unreadable, out of range, so each kind of bad text gets its own
// message starting with `what`. Both bounds are inclusive.
long long whole_number(std::string_view what, std::string_view text, long long min, long long max) {
    const std::string prefix = std::string(what) + ": ";
    const std::string_view t = glass::trim_ascii_space(text);
    if (t.empty()) {
        throw Failure{prefix + "an empty value is not a whole number"};
    }
    const std::optional<long long> value = glass::read_whole_number(text);
    if (!value) {
        // A sign and digits that still do not read are beyond 64 bits.
        const std::string_view digits = t.front() == '+' || t.front() == '-' ? t.substr(1) : t;
        // A lone sign leaves no digits, and all_of is true for an empty range, so emptiness is
        // tested first. "99999999999999999999" is thus too large, while "12x" and "-" are not
        // whole numbers.
        if (!digits.empty() && std::all_of(digits.begin(), digits.end(), is_digit)) {
            throw Failure{prefix + quoted(text) + (t.front() == '-' ? " is too small" : " is too large")};
        }
        throw Failure{prefix + quoted(text) + " is not a whole number"};
    }
    // -2^63 is left out of "any whole number" only so that it can be
    // negated: for the user it is too small like the numbers below it.
    if (*value < min && min == -std::numeric_limits<long long>::max() &&
        max == std::numeric_limits<long long>::max()) {
        throw Failure{prefix + quoted(text) + " is too small"};
    }
    if (*value < min || *value > max) {
        throw Failure{prefix + quoted(text) + outside_text(min, max)};
    }
    return *value;
}

// The counterpart of whole_number for doubles, with inclusive bounds and the same `what` prefix.
double real_number(std::string_view what, std::string_view text, double min, double max) {
    const std::string prefix = std::string(what) + ": ";
    if (glass::trim_ascii_space(text).empty()) {
        throw Failure{prefix + "an empty value is not a number"};
    }
    double value = 0;
    try {
        // The core's error does not name the option, so it is replaced by one that does.
        value = glass::read_real(text);
    } catch (const glass::GlassError&) {
        throw Failure{prefix + quoted(text) + " is not a finite decimal number"};
    }
    // The smallest normal double as the lower bound stands for "above 0".
    if (min == std::numeric_limits<double>::min() && value < min) {
        // A positive value below the bound is told it is too small; zero and negative values are
        // told only that they must be above 0.
        throw Failure{prefix + quoted(text) +
                      (value > 0 ? " is too small; it must be above 0" : " must be above 0")};
    }
    if (value < min || value > max) {
        // Two %g values take at most 13 characters each, so the longest text stays well within 64;
        // snprintf would cut it and not overrun. The largest double as `max` stands for "no upper
        // bound".
        char range[64];
        if (max == std::numeric_limits<double>::max()) {
            std::snprintf(range, sizeof range, " is less than %g", min);
        } else {
            std::snprintf(range, sizeof range, " is outside %g..%g", min, max);
        }
        throw Failure{prefix + quoted(text) + range};
    }
    return value;
}

// `value` must hold its default before this call, since the help text is made from it here. It is
// captured by reference and must still exist when the command line is parsed.
CLI::Option* add_whole_number_option(CLI::App& cmd, const std::string& name, long long& value,
                                     const std::string& description, long long min, long long max) {
    const std::string label = option_label(name);
    return add_converted_option(
        cmd, name, description, std::to_string(value),
        [&value, label, min, max](std::string_view text) { value = whole_number(label, text, min, max); });
}

CLI::Option* add_whole_number_option(CLI::App& cmd, const std::string& name, int& value,
                                     const std::string& description, int min, int max) {
    const std::string label = option_label(name);
    return add_converted_option(cmd, name, description, std::to_string(value),
                                [&value, label, min, max](std::string_view text) {
                                    // The cast cannot lose anything: whole_number has already kept
                                    // the result between two int bounds.
                                    value = static_cast<int>(whole_number(label, text, min, max));
                                });
}

CLI::Option* add_real_option(CLI::App& cmd, const std::string& name, double& value,
                             const std::string& description, double min, double max) {
    const std::string label = option_label(name);
    char shown[32];
    // %g shows six significant digits, so a default of 0.1234567 reads 0.123457 in the help while
    // the variable keeps its full value.
    std::snprintf(shown, sizeof shown, "%g", value);
    return add_converted_option(
        cmd, name, description, shown,
        [&value, label, min, max](std::string_view text) { value = real_number(label, text, min, max); });
}

// For values with a syntax of their own: `read` stores the result itself and throws Failure on bad
// text. The default text is empty, and `type_name` replaces the NUMBER set by
// add_converted_option.
CLI::Option* add_read_option(CLI::App& cmd, const std::string& name,
                             std::function<void(std::string_view)> read, const std::string& description,
                             const std::string& type_name) {
    CLI::Option* option = add_converted_option(cmd, name, description, std::string(), std::move(read));
    option->type_name(type_name);
    return option;
}

// Never returns. Throwing the parser's exception type lets a check made outside a single option's
// reader be reported like a bad value.
void usage_failure(const std::string& message) {
    throw CLI::ValidationError(message);
}

// Options are appended to `line` while positionals are gathered apart, so that positionals come
// first whatever the order of registration. The build command gives "glassgen build MANIFEST
// [--jobs NUMBER] [--out-dir DIR] [--dry-run]"; square brackets mark what may be left out.
std::string synopsis(const CLI::App& cmd) {
    std::string line = "glassgen " + cmd.get_name();
    std::string positionals;
    for (const CLI::Option* option : cmd.get_options()) {
        if (option == cmd.get_help_ptr() || option == cmd.get_help_all_ptr()) {
            continue;
        }
        if (!option->nonpositional()) {
            std::string word = option->get_name(true, false);
            std::transform(word.begin(), word.end(), word.begin(), [](char c) {
                return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
            });
            // Dots mark a positional that takes more than one value.
            if (option->get_items_expected_max() > 1) {
                word += "...";
            }
            positionals += " " + (option->get_required() ? word : "[" + word + "]");
            continue;
        }
        std::string item = option->get_name(false, false);
        // A flag expects no value, so it stands without a value word.
        if (option->get_expected_max() > 0) {
            item += " " + value_word(*option);
        }
        line += " " + (option->get_required() ? item : "[" + item + "]");
    }
    // The insertion point is the length of the text `line` started with, just ahead of the first
    // option.
    return line.insert(("glassgen " + cmd.get_name()).size(), positionals);
}

// Must run after the subcommands and their options are registered, because it walks them to build
// the footers; one added later would get neither a synopsis footer nor the cleared default.
void finish_help(CLI::App& app, const std::string& version, const std::string& notes) {
    app.set_version_flag("--version", "glassgen " + version, "Print the version and exit");
    app.formatter(std::make_shared<SynopsisFormatter>());
    for (CLI::App* cmd : app.get_subcommands([](CLI::App*) { return true; })) {
        const std::string line = synopsis(*cmd);
        cmd->footer("Synopsis: " + line);
        for (CLI::Option* option : cmd->get_options([](CLI::Option*) { return true; })) {
            if (option->get_required()) {
                // A required option always has to be given, so a default in its help would
                // mislead.
                option->default_str("");
            }
        }
    }
    app.footer(notes);
}

// Returns the exit status 2 for the caller to pass on. The hint names the first chosen
// subcommand's help, or the program's when parsing did not get as far as a subcommand.
int usage_error(const CLI::App& app, const CLI::ParseError& error, std::span<const std::string> args) {
    std::string help = "glassgen --help";
    const std::vector<CLI::App*> chosen = app.get_subcommands();
    if (!chosen.empty()) {
        help = "glassgen " + chosen.front()->get_name() + " --help";
    }
    std::string what = error.what();
    // Only leftover words are reworded; any other parse error keeps its own text.
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
        if (std::string named = extras_text(app, args); !named.empty()) {
            what = std::move(named);
        }
    }
    std::cerr << "glassgen: error: " << shortened(what) << " (see '" << help << "')\n";
    std::cerr.flush();
    return 2;
}

// The options write straight into `output`, which must therefore outlive the parsing. Rules that
// span several options are left to glass_output, since the options may come in any order.
void add_output_options(CLI::App& cmd, Output& output) {
    // `path_given` records that the option was used, which lets output_path tell an explicitly
    // empty path from a missing one.
    cmd.add_option("-o,--output", output.path,
                   "Output file, '-' for standard output; a .c name writes C source and its header "
                   "(default glass_data.bin, or glass_data.c with --format c)")
        ->each([&output](const std::string&) { output.path_given = true; });
    cmd.add_option("--format", output.format,
                   "bin: the glass buffer; c: C source and header for a device build (default: by the "
                   "output's name)")
        ->check(CLI::IsMember(format_words()));
    cmd.add_option("--header", output.header, "C output: the header's path (default: beside the .c)");
    cmd.add_option(
           "--name",
           [&output](const CLI::results_t& results) {
               const std::string& name = results.back();
               // The name is first checked as an identifier and then against reserved names, so
               // only the first problem is reported.
               auto problem = glass::c_identifier_problem(name);
               if (!problem) {
                   problem = glass::c_reserved_name_problem(name);
               }
               if (problem) {
                   throw CLI::ValidationError("--name: " + shortened(*problem));
               }
               output.name = name;
               return true;
           },
           "C output: the array's name (default: made from the output file's name)")
        ->type_name("NAME");
    // The "4" is only the help's text; without the option the value `output.align` already holds
    // stays. `align_given` lets glass_output refuse an explicit alignment for output that is not
    // C, even one equal to the default.
    add_converted_option(cmd, "--align", "C output: the array's alignment in bytes", "4",
                         [&output](std::string_view text) {
                             const long long align = whole_number("--align", text, 1, 4096);
                             // The range is checked first, so c_alignment_problem only sees values
                             // from 1 to 4096.
                             if (auto problem = glass::c_alignment_problem(align)) {
                                 throw Failure{"--align: " + *problem};
                             }
                             output.align = static_cast<int>(align);
                             output.align_given = true;
                         });
    cmd.add_flag("--align-pairs", output.align_pairs,
                 "C output: align the pairs (byte 14 on) rather than the array's start, for DMA");
    cmd.add_option("--compress", output.compress,
                   "rle: write the compressed glass (runs of (0, 0) pairs, mirrored halves stored once)")
        ->check(CLI::IsMember({"rle"}))
        ->type_name("rle");
}

// An explicit --format wins over the file's name, so "-o glass.txt --format c" gives C output. The
// name is consulted only when no format was given.
glass::GlassFormat output_format(const Output& output) {
    if (!output.format.empty()) {
        if (const std::optional<glass::GlassFormat> format = glass::glass_format_named(output.format)) {
            return *format;
        }
        throw Failure{"--format: " + glassgen::quoted(output.format) + " is no format"};
    }
    // Standard output and the default path offer no name to judge by, so the choice is that for an
    // empty name.
    if (!output.path_given || output.path == "-") {
        return glass::glass_format_for("");
    }
    try {
        return glass::glass_format_for(output.path);
    } catch (const glass::GlassError& e) {
        throw Failure{std::string(e.what()) + ", or --header " + glassgen::quoted(output.path) + " with it"};
    }
}

// The default name depends on the format and not the other way round: output_format never calls
// this function, which keeps the two from recursing. With --format c the result is "glass_data.c".
std::string output_path(const Output& output) {
    if (output.path_given) {
        return output.path;
    }
    return "glass_data" + std::string(glass::glass_format_traits(output_format(output)).extension);
}

// Turns the parsed options into the core's settings and checks the combinations that no single
// option can. The functions below that list or write a glass call it again, so the same Failure
// can come from any of them.
glass::GlassOutput glass_output(const Output& output, const std::string& description) {
    glass::GlassOutput out;
    out.file = output_path(output);
    // Only an explicitly empty -o gets here, as the default name is never empty.
    if (out.file.empty()) {
        throw Failure{"the output path is empty"};
    }
    out.format = output_format(output);
    out.header = output.header;
    out.name = output.name;
    out.align = output.align;
    out.align_pairs = output.align_pairs;
    // The option accepts nothing but "rle", so any other content means it was not given.
    out.coding = output.compress == "rle" ? glass::GlassCoding::rle : glass::GlassCoding::raw;
    out.description = description;
    if (!glass::glass_format_traits(out.format).c_source) {
        // C settings are refused for other formats and not silently dropped. The test uses
        // `align_given` because `align` always holds some value.
        if (!output.header.empty() || !output.name.empty() || output.align_given || output.align_pairs) {
            throw Failure{
                "--header, --name, --align and --align-pairs are for C output: give a .c name or --format c"};
        }
        return out;
    }
    // A name derived from the file can be reserved although the user never typed it, so the
    // message points to --name. The derived name is only tested here; `out.name` stays empty.
    // Standard output has no file name to derive from.
    if (out.name.empty() && out.file != "-") {
        const std::string made = glass::c_identifier_from_stem(out.file.stem().string());
        if (auto problem = glass::c_reserved_name_problem(made)) {
            throw Failure{"the array's name made from " + glassgen::quoted(out.file.string()) + ": " +
                          *problem + "; give --name"};
        }
    }
    return out;
}

// Inputs are registered before the outputs, so that add_output can weigh each output against all
// of them. Call this before writing anything. Empty paths and "-" name no file and are skipped.
void refuse_overlaps(const std::vector<FileUse>& inputs, const std::vector<FileUse>& outputs) {
    glass::FileRoles roles;
    for (const FileUse& input : inputs) {
        if (!input.path.empty() && input.path != "-") {
            roles.add_input(input.path, input.role);
        }
    }
    for (const FileUse& output : outputs) {
        if (output.path.empty() || output.path == "-") {
            continue;
        }
        if (auto problem = roles.add_output(output.path, output.role)) {
            throw Failure{output.role + " " + glassgen::quoted(output.path) + " " + *problem};
        }
    }
}

// Gives the files in the form refuse_overlaps takes. The description is left empty because only
// paths and roles are used.
std::vector<FileUse> glass_outputs(const Output& output) {
    std::vector<FileUse> uses;
    // The highlight's file is named whenever a glass could carry one, so that
    // it is never one of the run's inputs.
    glass::GlassOutput out = glass_output(output, "");
    out.highlight = true;
    for (const glass::OutputFile& file : glass::output_files(out)) {
        uses.push_back({file.path.string(), output_role(file.role)});
    }
    return uses;
}

// Throws Failure when standard output cannot be written. A named file goes through
// write_file_atomically, so readers do not find a half-written one.
void write_bytes(const std::string& path, std::span<const std::uint8_t> bytes) {
    if (path == "-") {
        // write() bypasses the stream's buffer, so text already in std::cout has to go out first
        // to keep its place.
        std::cout.flush();
        const std::uint8_t* data = bytes.data();
        std::size_t left = bytes.size();
        // write() may take only part of the data, above all on a pipe: if 65536 of 70000 bytes go
        // out, the next round sends the remaining 4464.
        while (left > 0) {
            const ssize_t written = ::write(STDOUT_FILENO, data, left);
            if (written < 0) {
                // A signal arrived before any byte was written, so the same call is simply
                // repeated.
                if (errno == EINTR) {
                    continue;
                }
                throw Failure{std::string("cannot write to standard output: ") + std::strerror(errno)};
            }
            data += written;
            left -= static_cast<std::size_t>(written);
        }
        return;
    }
    if (path.empty()) {
        throw Failure{"the output path is empty"};
    }
    glass::write_file_atomically(path, bytes);
}

// Asks output_files what it would list if the glass had a highlight, so the rule for when one is
// stored stays in a single place.
bool highlight_beside(const Output& output) {
    glass::GlassOutput out = glass_output(output, "");
    out.highlight = true;
    const std::vector<glass::OutputFile> files = glass::output_files(out);
    return std::any_of(files.begin(), files.end(),
                       [](const glass::OutputFile& f) { return f.role == glass::OutputRole::highlight; });
}

// `highlight` may be null when the glass has none. It is also left unwritten when this kind of
// output has no file for it.
void write_glass(const Output& output, const glass::GlassBuffer& glass, const std::string& description,
                 const glass::Highlight* highlight) {
    glass::GlassOutput out = glass_output(output, description);
    out.highlight = highlight != nullptr && highlight_beside(output);
    if (out.file != "-") {
        glass::write_glass(glass, out, highlight);
        // A highlight left by an earlier run would no longer match the new glass, so it is
        // removed, but only after the glass has been written without an exception.
        if (!out.highlight && highlight_beside(output)) {
            const std::filesystem::path beside = glass::highlight_path(out.file);
            std::error_code ec;
            // A missing file or a directory of that name is left alone; only a regular file is
            // removed.
            if (std::filesystem::is_regular_file(beside, ec)) {
                std::filesystem::remove(beside, ec);
                if (ec) {
                    throw Failure{"cannot remove the older highlight " + glassgen::quoted(beside.string()) +
                                  ": " + ec.message()};
                }
            }
        }
        return;
    }
    // Standard output takes the main file; the others go where they are named.
    std::vector<glass::OutputBytes> files = glass::output_bytes(glass, out);
    // `main` refers into `files`, so its bytes must be written before the first element is erased.
    const std::string& main = files.front().bytes;
    write_bytes("-", {reinterpret_cast<const std::uint8_t*>(main.data()), main.size()});
    files.erase(files.begin());
    glass::write_output_bytes(files);
}

// The capture stores each line marked as not always shown, so flush prints it only with --verbose.
// Its callback holds `this`, which ties it to this object's address.
Console::Console()
    : capture_([this](glass::console::Stream, std::string_view text) {
          lines_.push_back(Line{false, std::string(text)});
      }) {}

// Prints what is still queued when the object goes away, so that late warnings are not lost.
Console::~Console() {
    flush();
}

void Console::add_verbose_flag(CLI::App& app) {
    app.add_flag("-v,--verbose", verbose_, "Also print the panels' console lines on standard error");
}

// The text is translated and shortened here, prefix included, so flush prints it unchanged.
// Queueing keeps it in order with the captured lines.
void Console::warning(std::string_view text) {
    lines_.push_back(Line{true, "glassgen: warning: " + shortened(glass::console::in_english(text))});
}

// Captured lines are translated and shortened only when shown. Those hidden without --verbose are
// dropped by the clear, so a later flush does not bring them back, and calling it twice prints
// nothing twice.
void Console::flush() {
    for (const Line& line : lines_) {
        if (line.always || verbose_) {
            std::cerr << (line.always ? line.text : shortened(glass::console::in_english(line.text))) << '\n';
        }
    }
    lines_.clear();
    std::cerr.flush();
}

// Queued warnings are printed first, so the error comes last where the user looks for it. Returns
// the exit status 1 for the caller.
int Console::error(std::string_view message) {
    flush();
    std::cerr << "glassgen: error: " << shortened(glass::console::in_english(message)) << '\n';
    std::cerr.flush();
    return 1;
}

}  // namespace glassgen
