#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "glass/vector_path.h"

namespace glass {

// SVG path import: path data only (no transforms, groups, units or styles),
// the commands M, L, C, Q and Z, every coordinate taken as written. Any text
// parses in time linear in its length. White space and digits in the path
// patterns are the ASCII ones, and letters are upper-cased as ASCII only.

// The d values of every <path ...> tag, in file order, without letter case:
// the tag must hold a white-space character, then d="..." (the last such
// attribute of the tag counts). Values are trimmed of white space; empty ones
// are dropped. Single-quoted values and blanks around "=" are not found.
std::vector<std::string> parse_svg_paths(std::string_view text);

// One path data text as a VectorPath: the text is upper-cased (so relative
// commands act as absolute ones), each letter of MLHVCSQTAZ starts a segment,
// numbers are "-?digits[.digits]" runs. M, L, C and Q take their first 2, 2, 6
// and 4 numbers (fewer numbers make nothing), Z makes an end, H, V, S, T and
// A make nothing. An end is appended unless the path already ends with one.
VectorPath svg_path_to_vector_path(std::string_view d);

// The first number that svg_path_to_vector_path reads as an infinity (too
// many digits for a real) among those it uses, as written in `d`; nothing
// when every such number is finite.
std::optional<std::string> svg_path_number_too_large(std::string_view d);

// A real in fixed-point notation with one decimal, rounded to nearest from
// its binary value ("12.3", "-0.0" for -0.04); "nan", "inf", "-inf".
std::string format_fixed1(double value);

// The command line of a record, e.g. "move(12.3,4.0)", "quadto(1.0,2.0,3.0,4.0)",
// "bezierto(...)" for cubic curves, "end". A CubicToCommand, which the import
// never makes, reads "cubicto(...)".
std::string svg_command_line(const VectorCommand& command);

// What a load of an SVG file gives the main window.
struct SvgLoadResult {
    // One VectorPath per path found, in file order.
    std::vector<VectorPath> paths;
    // The command lines of the first path; nothing when no path was found, so
    // the window keeps the lines it had.
    std::optional<std::vector<std::string>> commands;
    // svg_path_number_too_large of the first path.
    std::optional<std::string> first_path_too_large;
};

// Reads the file as strict UTF-8 and imports its paths, printing
// "Selected SVG file: {file}", "Found N path(s)" and, for a file with paths,
// "Converted N commands to string format" and the validation lines of the
// first path. Throws GlassError with the description when the file cannot be
// read or is not valid UTF-8; nothing is printed then.
SvgLoadResult load_svg_file(const std::filesystem::path& file);

// The console line and the message box text for a failed load.
std::string svg_load_error_line(std::string_view error);     // "Error loading SVG file: {e}"
std::string svg_load_error_message(std::string_view error);  // "Failed to load SVG file: {e}"

// The text of the path information window: per path its validation, number of
// commands, bounding box, centre and one described line per command, closed
// by 60 hyphens and an empty line.
std::string svg_paths_report(std::span<const VectorPath> paths);

// The clipboard text of "Copy Path Info": a five-line block per path, blocks
// separated by an empty line.
std::string svg_paths_copy_text(std::span<const VectorPath> paths);

}  // namespace glass
