/*
 * Checks the SVG importer from the outside: small documents go in as text or as temporary files,
 * and the elements, path records, printed lines and error messages that come out are compared with
 * tables of expected values. The tests follow the data's path, first the document reader, then
 * path data and numbers, then transforms, viewport and shapes, then the choice, the reports and
 * the file loader. Geometry is mostly compared through its one-decimal text lines, so the tests of
 * exact values and of the number writer underpin the others. Where a fast routine exists, its
 * results are held against a slower reference from the standard library. Randomized tests use
 * fixed seeds, and the file tests share a fixture that gives each test its own directory.
 */
#include "svg/svg_import.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "glass/errors.h"
#include "svg/svg_geometry_detail.h"

namespace glass {
namespace {

using Lines = std::vector<std::string>;

// The drawables of a document as "element#id" and the left-out line's counts.
struct Found {
    std::vector<std::string> drawables;
    // The comparison is by position, so the order of these name and count pairs matters as much as
    // the counts. Elements that draw nothing, such as a circle of radius 0, appear neither here
    // nor among the drawables.
    std::vector<std::pair<std::string, std::size_t>> left_out;
    friend bool operator==(const Found&, const Found&) = default;
};

// Reduces a parsed document to its element names and left-out counts. The geometry is dropped on
// purpose: a wrong coordinate cannot fail a test that uses this helper, so coordinates need a test
// of their own.
Found found(const std::string& text) {
    const SvgDocument document = read_svg_document(text);
    Found f;
    for (const SvgElement& e : document.elements) {
        f.drawables.push_back(e.id.empty() ? e.element : e.element + "#" + e.id);
    }
    f.left_out = document.left_out;
    return f;
}

// GoogleTest finds this operator through the namespace of Found and uses it to print both sides of
// a failed comparison. Without it a failure would show raw bytes instead of names.
std::ostream& operator<<(std::ostream& os, const Found& f) {
    for (const auto& d : f.drawables) {
        os << d << ' ';
    }
    for (const auto& [name, count] : f.left_out) {
        os << count << " <" << name << "> ";
    }
    return os;
}

TEST(SvgDocumentReading, FindsTheDrawablesAViewerDraws) {
    struct Case {
        std::string text;
        Found expected;
    };
    // An element's name is expected without its namespace prefix, so svg:circle is found as
    // "circle", while inkscape:path belongs to a foreign namespace and is not found at all. Shapes
    // inside defs, clipPath, mask, symbol, marker and pattern are not listed in their own right.
    // Empty text is a document without drawables and not an error.
    const std::vector<Case> cases = {
        {R"(<svg><path d="M0 0 L10 0 Z"/></svg>)", {{"path"}, {}}},
        {R"(<svg><path id='a' d='M0 0 L1 1'/><path id = "b" d = "M1 1 L2 2" /></svg>)",
         {{"path#a", "path#b"}, {}}},
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?><svg><path d=\"M1 1&#x20;L2 2\"/></svg>", {{"path"}, {}}},
        {R"(<svg><!-- <path d="M0 0 L1 1"/> --><![CDATA[<path d="M0 0 L1 1"/>]]></svg>)", {{}, {}}},
        {R"(<svg><path d=""/><path d="   "/><rect/><circle r="0"/><rect id="r" width="5" height="5"/></svg>)",
         {{"rect#r"}, {}}},
        {R"(<svg:svg xmlns:svg="http://www.w3.org/2000/svg"><svg:g><svg:circle id="c" r="4"/></svg:g></svg:svg>)",
         {{"circle#c"}, {}}},
        {R"(<svg><g><g><a><polygon points="0 0 5 0 5 5"/></a></g></g><ellipse rx="3" ry="2"/>)"
         R"(<line x2="4" y2="4"/><polyline points="0,0 1,1 2,0"/></svg>)",
         {{"polygon", "ellipse", "line", "polyline"}, {}}},
        {R"(<svg><defs><path id="p" d="M0 0 L5 5"/></defs><clipPath><rect width="1" height="1"/></clipPath>)"
         R"(<mask><circle r="1"/></mask><symbol><path d="M0 0 L1 1"/></symbol><marker><path d="M0 0 L1 1"/></marker>)"
         R"(<pattern><path d="M0 0 L1 1"/></pattern><use href="#p"/><use href="#p"/><text>hi</text>)"
         R"(<image href="x.png"/><svg><path d="M0 0 L1 1"/></svg><path id="kept" d="M0 0 L2 2"/></svg>)",
         // The uses draw instances and the nested <svg> its own path; neither is left out.
         {{"path", "path#kept"}, {{"text", 1}, {"image", 1}}}},
        {R"(<svg><metadata><rdf:RDF><path d="M0 0 L1 1"/></rdf:RDF></metadata><inkscape:path d="M0 0 L1 1"/></svg>)",
         {{}, {}}},
        // Entities a DTD declares are expanded; text stays left out.
        {"<!DOCTYPE svg [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
         "<svg><path d=\"M0 0 L1 1\"/><text>&b;&b;&b;&b;</text></svg>",
         {{"path"}, {{"text", 1}}}},
        {"", {{}, {}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(found(c.text), c.expected) << c.text;
    }
}

// The first document fails at its fourth line because </g> arrives while <path> is still open, so
// the message gives the line of the closing tag and not that of the element left open.
TEST(SvgDocumentReading, RefusesTextThatIsNotWellFormedXml) {
    struct Case {
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"<svg>\n<g>\n<path d=\"M0 0\">\n</g>\n</svg>", "not an SVG file: mismatched tag at line 4"},
        {"<svg><path d=\"M0 0/></svg>", "not an SVG file: "},
        {"<svg><path d=\"M0 0\"/>", "not an SVG file: "},
    };
    for (const auto& c : cases) {
        try {
            read_svg_document(c.text);
            // Reached only when nothing was thrown. It records the failure without leaving the
            // test, so the remaining cases still run.
            ADD_FAILURE() << c.text;
        } catch (const GlassError& e) {
            // Only the start is compared because two of the cases leave the parser's own wording
            // open. The next check still demands a line number in each message.
            EXPECT_TRUE(std::string(e.what()).starts_with(c.message)) << e.what();
            EXPECT_NE(std::string(e.what()).find(" at line "), std::string::npos) << e.what();
        }
    }
}

TEST(SvgDocumentReading, HostileDocumentsAreRefusedOrReadQuickly) {
    std::string deep;
    // Builds 2000 nested groups around one good path. The markup is well formed, so the refusal
    // expected below can come only from the depth.
    for (int i = 0; i < 2000; ++i) {
        deep += "<g>";
    }
    deep += "<path d=\"M0 0 L1 1\"/>";
    for (int i = 0; i < 2000; ++i) {
        deep += "</g>";
    }
    EXPECT_THROW(read_svg_document("<svg>" + deep + "</svg>"), GlassError);

    // A path of nothing but closes stops at the file's budget of records
    // instead of taking gigabytes.
    VectorPath path;
    // Room for the move and two closes of "M0 0 Z Z Z Z"; the third close finds the budget spent
    // and throws. The message still speaks of 4,000,000 because its text is fixed and does not
    // follow the number passed here.
    std::size_t budget = 3;
    svg_detail::RecordBuilder out(path, {}, budget);
    try {
        svg_detail::read_path_data("M0 0 Z Z Z Z", out);
        ADD_FAILURE() << "the budget was not kept";
    } catch (const GlassError& e) {
        EXPECT_NE(std::string(e.what()).find("4,000,000 path commands"), std::string::npos) << e.what();
    }
    // Records written before the throw stay in the path, and the one that broke the budget is not
    // added.
    EXPECT_EQ(path.commands.size(), 3u);

    // Many small paths are all listed.
    std::string many = "<svg>";
    // Repeats a path of two short commands 50,000 times, which checks that the number of elements
    // alone does not trigger the refusals tested above.
    for (int i = 0; i < 50'000; ++i) {
        many += "<path d=\"M0 0h1\"/>";
    }
    EXPECT_EQ(read_svg_document(many + "</svg>").paths.size(), 50'000u);
}

// Every letter, relative commands, implicit repeats, compact numbers, arcs.
TEST(SvgPathData, ReadsTheWholeGrammar) {
    // Each case gives path data and the lines it must become. A path that is never closed in the
    // text still ends with "end", and a path that closes itself with Z gets no second one.
    struct Case {
        std::string d;
        Lines expected;
    };
    // Relative pairs count from the previous end point: after 100,100 the pairs 80 0, 0 80 and -80
    // 0 give 180,100, then 180,180, then 100,180. Z returns to the start of the subpath, so "l5 5"
    // after it lands on 5,5. T mirrors the last control about the current point: 5,10 about 10,0
    // gives 15,-10, and that about 20,0 gives 25,10. A quarter turn of radius 10 puts its controls
    // about 5.5 along the tangents, hence the 4.5 and 15.5 of the half circles.
    const std::vector<Case> cases = {
        {"M10 20 L30 40 Z", {"move(10.0,20.0)", "lineto(30.0,40.0)", "end"}},
        {"m 100 100 l 80 0 0 80 -80 0 z",
         {"move(100.0,100.0)", "lineto(180.0,100.0)", "lineto(180.0,180.0)", "lineto(100.0,180.0)", "end"}},
        {"M1 2 3 4 5 6", {"move(1.0,2.0)", "lineto(3.0,4.0)", "lineto(5.0,6.0)", "end"}},
        {"m1 2 3 4", {"move(1.0,2.0)", "lineto(4.0,6.0)", "end"}},
        {"M0 0 H10 V5 h-2 v-1",
         {"move(0.0,0.0)", "lineto(10.0,0.0)", "lineto(10.0,5.0)", "lineto(8.0,5.0)", "lineto(8.0,4.0)",
          "end"}},
        {"M0 0 L10 0 Z l5 5", {"move(0.0,0.0)", "lineto(10.0,0.0)", "end", "lineto(5.0,5.0)", "end"}},
        {"M0 0 L1 0 Z M5 5 L6 5 Z",
         {"move(0.0,0.0)", "lineto(1.0,0.0)", "end", "move(5.0,5.0)", "lineto(6.0,5.0)", "end"}},
        {"M0 0 C1 2 3 4 5 6 c1 1 2 2 3 3",
         {"move(0.0,0.0)", "bezierto(1.0,2.0,3.0,4.0,5.0,6.0)", "bezierto(6.0,7.0,7.0,8.0,8.0,9.0)", "end"}},
        // S reflects the last cubic's second control; after anything else it starts at the current point.
        {"M0 0 C0 10 10 10 10 0 S20 -10 20 0",
         {"move(0.0,0.0)", "bezierto(0.0,10.0,10.0,10.0,10.0,0.0)",
          "bezierto(10.0,-10.0,20.0,-10.0,20.0,0.0)", "end"}},
        {"M0 0 L5 5 s5 5 10 0",
         {"move(0.0,0.0)", "lineto(5.0,5.0)", "bezierto(5.0,5.0,10.0,10.0,15.0,5.0)", "end"}},
        {"M0 0 Q5 10 10 0 T20 0 t10 0",
         {"move(0.0,0.0)", "quadto(5.0,10.0,10.0,0.0)", "quadto(15.0,-10.0,20.0,0.0)",
          "quadto(25.0,10.0,30.0,0.0)", "end"}},
        {"M0 0 L4 0 T8 0", {"move(0.0,0.0)", "lineto(4.0,0.0)", "quadto(4.0,0.0,8.0,0.0)", "end"}},
        {"M0 0 q1 2 3 4", {"move(0.0,0.0)", "quadto(1.0,2.0,3.0,4.0)", "end"}},
        {"M.5.5 1-2 2e1 1E-5", {"move(0.5,0.5)", "lineto(1.0,-2.0)", "lineto(20.0,0.0)", "end"}},
        {"M+1,+2L-.5e1-1.", {"move(1.0,2.0)", "lineto(-5.0,-1.0)", "end"}},
        // A half circle is two quarter turns; packed flags; a zero radius is a line.
        {"M0 0 A10 10 0 0 1 20 0",
         {"move(0.0,0.0)", "bezierto(0.0,-5.5,4.5,-10.0,10.0,-10.0)",
          "bezierto(15.5,-10.0,20.0,-5.5,20.0,0.0)", "end"}},
        {"M0 0a10,10 0 00 20,0",
         {"move(0.0,0.0)", "bezierto(0.0,5.5,4.5,10.0,10.0,10.0)", "bezierto(15.5,10.0,20.0,5.5,20.0,0.0)",
          "end"}},
        {"M0 0 A0 5 0 0 1 20 0", {"move(0.0,0.0)", "lineto(20.0,0.0)", "end"}},
        {"M0 0 A5 5 0 0 1 0 0 L1 1", {"move(0.0,0.0)", "lineto(1.0,1.0)", "end"}},
        // Radii too small to reach the end point grow to a half turn.
        {"M0 0 A1 1 0 0 1 20 0",
         {"move(0.0,0.0)", "bezierto(0.0,-5.5,4.5,-10.0,10.0,-10.0)",
          "bezierto(15.5,-10.0,20.0,-5.5,20.0,0.0)", "end"}},
        // An error ends the path where a viewer ends it, keeping what came before.
        {"M0 0 L10 0 L5", {"move(0.0,0.0)", "lineto(10.0,0.0)", "end"}},
        {"M0 0 L10 0 X L5 5", {"move(0.0,0.0)", "lineto(10.0,0.0)", "end"}},
        {"M0 0 L10 0 Z 5 5", {"move(0.0,0.0)", "lineto(10.0,0.0)", "end"}},
        {"M0 0 L10,0, L5 5", {"move(0.0,0.0)", "lineto(10.0,0.0)", "end"}},
        {"M0 0 A5 5 0 2 1 10 0", {"move(0.0,0.0)", "end"}},
        {"L1 1 M0 0", {"end"}},
        {"M,1 2", {"end"}},
        {"", {"end"}},
        {"hello", {"end"}},
        {"ZZ", {"end"}},
        {"M0 0 Z Z", {"move(0.0,0.0)", "end", "end"}},
        {"M\u0661 2 3", {"end"}},  // ASCII digits only
    };
    for (const auto& c : cases) {
        // The comparison goes through one-decimal text, so differences too small to change the
        // printed digit pass here. The next test looks at the stored values themselves.
        EXPECT_EQ(svg_command_lines(svg_path_to_vector_path(c.d)), c.expected) << c.d;
    }
}

// Rounding belongs to the text and not to the path: the records must hold the parsed doubles
// unchanged, so that a later scale or transform does not multiply a rounding error.
TEST(SvgPathData, KeepsFullValuesInThePath) {
    const VectorPath path = svg_path_to_vector_path("M12.34 -0.04 Q1.25 2.5 3 4");
    // An ASSERT rather than an EXPECT, because the lines below index into the vector and would
    // read past its end if records were absent.
    ASSERT_EQ(path.commands.size(), 3u);
    EXPECT_EQ(path.commands[0], (VectorCommand{MoveCommand{12.34, -0.04}}));
    EXPECT_EQ(path.commands[1], (VectorCommand{QuadraticToCommand{1.25, 2.5, 3, 4}}));
    // 1.25 is an exact tie and goes to the even digit, giving 1.2. The -0.04 rounds to zero but
    // keeps its minus sign.
    EXPECT_EQ(svg_command_lines(path), (Lines{"move(12.3,-0.0)", "quadto(1.2,2.5,3.0,4.0)", "end"}));
}

// Rounding looks at the exact value the double holds, not at the decimal written in the source.
// Exact ties go to the even digit, so 0.25 gives 0.2 and 0.75 gives 0.8. 0.35 is stored slightly
// below its decimal and gives 0.3, while 0.05 is stored slightly above and gives 0.1. Multiplying
// by ten first would turn both of these into false ties and round them the wrong way.
TEST(SvgCommandLines, OneDecimalRoundedFromTheBinaryValue) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {12.34, "12.3"}, {-0.04, "-0.0"},  {0.25, "0.2"},
        {0.75, "0.8"},   {0.35, "0.3"},    {0.05, "0.1"},
        {-2.5, "-2.5"},  {2.45, "2.5"},    {1e20, "100000000000000000000.0"},
        {nan, "nan"},    {inf, "inf"},     {-inf, "-inf"},
        {-0.0, "-0.0"},  {99.96, "100.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_fixed1(c.value), c.text) << c.value;
    }
    // The largest finite double has 309 digits before the point; the point and one decimal make
    // 311. A negative value would need one more for its sign.
    EXPECT_EQ(format_fixed1(1.7976931348623157e308).size(), 311u);

    // The fast writer against to_chars: every magnitude, values a few units
    // in the last place around each tie, and whole numbers near 2^53.
    const auto reference = [](double v) {
        // 400 characters hold the longest finite value with its sign, so the conversion cannot run
        // out of room and the error code of the result is not looked at.
        std::array<char, 400> buf{};
        return std::string(
            buf.data(),
            std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, 1).ptr);
    };
    // A fixed seed makes a failure repeatable with the same standard library.
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> power(-12, 60);
    for (int i = 0; i < 200'000; ++i) {
        // Scales a number between -1 and 1 by a power of two from -12 to 60. That covers values
        // that print as 0.0, ordinary coordinates, and values so large that a double has no
        // fraction bits left.
        const double v = std::ldexp(unit(rng), power(rng));
        ASSERT_EQ(format_fixed1(v), reference(v)) << v;
    }
    // Walks the midpoints between neighbouring one-decimal values from about -2000 to 2000. For k
    // = 12 the midpoint is 1.25, a true tie; for k = 3 it is 0.35, which a double can only
    // approximate, so the right answer depends on which side the stored value falls.
    for (int k = -20000; k <= 20000; ++k) {
        double v = (k + 0.5) / 10.0;
        // Stepping three doubles down first lets the next loop test six neighbours in a row: three
        // below the computed midpoint, the midpoint itself and two above it.
        for (int step = 0; step < 3; ++step) {
            v = std::nextafter(v, -1e300);
        }
        for (int step = 0; step < 6; ++step) {
            ASSERT_EQ(format_fixed1(v), reference(v)) << k;
            v = std::nextafter(v, 1e300);
        }
    }
    // Doubles from 2^52 up have no fraction, so 0x1p52 + 0.5 has already become 2^52 before it is
    // formatted. These values sit where a shortcut through integer arithmetic would reach its
    // limits, and 9.95 and 0.95 sit where a carry is decided.
    for (const double v : {0x1p53 - 1.0, 0x1p53 - 0.5, 0x1p52 + 0.5, 0x1p-8, 0x1p-8 - 0x1p-60, 0.05, 0.95,
                           9.95, -0.95, 0x1p53, -0x1p53, 1e300}) {
        EXPECT_EQ(format_fixed1(v), reference(v)) << v;
    }

    struct LineCase {
        VectorCommand command;
        const char* line;
    };
    // One command of each kind, so a new kind of record needs a line here too. -3.25 is again an
    // exact tie and is written as -3.2.
    const LineCase lines[] = {
        {MoveCommand{1, 2}, "move(1.0,2.0)"},
        {LineToCommand{-3.25, 4}, "lineto(-3.2,4.0)"},
        {BezierToCommand{1, 2, 3, 4, 5, 6}, "bezierto(1.0,2.0,3.0,4.0,5.0,6.0)"},
        {QuadraticToCommand{1, 2, 3, 4}, "quadto(1.0,2.0,3.0,4.0)"},
        {CubicToCommand{1, 2, 3, 4, 5, 6}, "cubicto(1.0,2.0,3.0,4.0,5.0,6.0)"},
        {EndCommand{}, "end"},
    };
    for (const auto& c : lines) {
        EXPECT_EQ(svg_command_line(c.command), c.line);
        // Every line reads back as the same kind of record.
        EXPECT_EQ(VectorPath::parse_command_string(c.line).index(), c.command.index()) << c.line;
    }
    EXPECT_EQ(VectorPath::parse_command_string("move(12.3,-0.0)"), (VectorCommand{MoveCommand{12.3, -0.0}}));
}

// Numbers as editors write them, read against from_chars: short decimals take
// a fast conversion, long ones and large exponents the general one.
TEST(SvgPathData, NumbersReadExactlyAsFromChars) {
    // Seeded with a constant, so a text that fails in one run comes up again in the next on the
    // same standard library.
    std::mt19937_64 rng(29);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> length(1, 21);
    std::uniform_int_distribution<int> exponent(-330, 330);
    // Picks the form of the number: 0 and 1 add a sign, 2 has no digits before the point, 3 leaves
    // out the fraction, 4 is a plain decimal, and 5 to 7 add an exponent.
    std::uniform_int_distribution<int> shape(0, 7);
    for (int round = 0; round < 300'000; ++round) {
        std::string text;
        const int form = shape(rng);
        if (form == 0) {
            text += '-';
        } else if (form == 1) {
            text += '+';
        }
        // Form 2 takes the remainder by 1, which is always 0, and so begins with the point. The
        // other forms get 0 to 7 digits, which may include leading zeros.
        const int whole = length(rng) % (form == 2 ? 1 : 8);
        for (int k = 0; k < whole; ++k) {
            text += static_cast<char>('0' + digit(rng));
        }
        // A number without whole digits gets a fraction whatever its form. Otherwise form 3 could
        // produce an empty text or a bare exponent, which is no number. With up to 21 digits here
        // the text can carry more than a double can hold, which exercises the general conversion.
        if (form != 3 || whole == 0) {
            text += '.';
            const int fraction = length(rng);
            for (int k = 0; k < fraction; ++k) {
                text += static_cast<char>('0' + digit(rng));
            }
        }
        if (form >= 5) {
            // "e330", "E-330" and small exponents of either sign.
            text += form == 6 ? "E-" : "e";
            // The absolute value is needed for form 6, which has already written its minus sign.
            // Form 7 keeps the sign of the remainder, so it yields exponents from -24 to 24, while
            // forms 5 and 6 reach 330 and overflow or underflow.
            text += std::to_string(form == 7 ? exponent(rng) % 25 : std::abs(exponent(rng)));
        }
        std::size_t pos = 0;
        std::optional<std::string> too_large;
        const std::optional<double> read = svg_detail::scan_number(text, pos, too_large);
        ASSERT_TRUE(read) << text;
        // The scanner must use up the whole text. Stopping early, for example before the exponent,
        // could still give a plausible number and would leave the rest to be read as the next one.
        ASSERT_EQ(pos, text.size()) << text;
        // from_chars does not accept a leading plus sign, which path data allows, so the reference
        // gets the text without it.
        const std::string_view plain =
            text[0] == '+' ? std::string_view(text).substr(1) : std::string_view(text);
        double expected = 0.0;
        const auto res = std::from_chars(plain.data(), plain.data() + plain.size(), expected);
        // When a number is out of range, from_chars leaves its output untouched, so expected would
        // still be 0.0. strtod supplies what the scanner has to match: an infinity for overflow
        // and a zero or tiny value for underflow.
        if (res.ec == std::errc::result_out_of_range) {
            expected = std::strtod(std::string(plain).c_str(), nullptr);
        }
        // Comparing the bits also tells -0.0 from 0.0, which the ordinary comparison of doubles
        // treats as equal, and it allows no difference in the last place.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(*read), std::bit_cast<std::uint64_t>(expected)) << text;
    }
}

// The inputs are megabytes long, so a reader that went back over earlier text for each number
// would make this test very slow.
TEST(SvgPathData, HugeTextIsReadInOnePass) {
    std::string numbers = "M1 2";
    numbers.reserve(2u << 20);
    while (numbers.size() < (2u << 20)) {
        numbers += " 3.5 -4";
    }
    // "M1 2" takes 4 characters and each repeat of " 3.5 -4" takes 7 and makes one implied lineto;
    // the 2 stands for the move and the end. The text grows to 2,097,155 characters, which is
    // 299,593 repeats and 299,595 commands.
    EXPECT_EQ(svg_path_to_vector_path(numbers).commands.size(), (numbers.size() - 4) / 7 + 2);
    // The data does not begin with a move, so reading stops at the first letter and only the
    // closing record remains.
    EXPECT_EQ(svg_path_to_vector_path(std::string(1'000'000, 'H')).commands.size(), 1u);
    // 400 digits exceed the range of a double. The number becomes an infinity and stays in the
    // path instead of ending it as a grammar error would.
    EXPECT_EQ(svg_command_lines(svg_path_to_vector_path("M" + std::string(400, '9') + " 1")),
              (Lines{"move(inf,1.0)", "end"}));
    // Overflow keeps its sign, and a number too small for a double becomes zero and reads on as an
    // ordinary coordinate.
    EXPECT_EQ(svg_command_lines(svg_path_to_vector_path("M1e999 -1e999 1e-999 0")),
              (Lines{"move(inf,-inf)", "lineto(0.0,0.0)", "end"}));
}

// Transforms of the element and of every group above it, applied to points.
TEST(SvgTransforms, MapEveryPointAndKeepCurvesCurves) {
    // The group's transform wraps the element's, so the element's is applied to a point first.
    // Many cases leave the group's attribute empty, which must act as no transform at all.
    struct Case {
        std::string group;
        std::string element;
        Lines expected;
    };
    // With translate(5,5) scale(2) the point 10,0 becomes 20,0 and then 25,5; the other order
    // would give 30. The same holds across levels: scale(2) inside translate(100 0) takes 10 to 20
    // and then to 120, not to 220. In the half turn about 5,5 one coordinate comes out as zero
    // with a minus sign, and the text shows it as -0.0.
    const std::vector<Case> cases = {
        {"",
         "translate(10 20)",
         {"move(10.0,20.0)", "lineto(20.0,20.0)", "quadto(20.0,30.0,10.0,30.0)", "end"}},
        {"", "translate(10)", {"move(10.0,0.0)", "lineto(20.0,0.0)", "quadto(20.0,10.0,10.0,10.0)", "end"}},
        {"", "scale(2)", {"move(0.0,0.0)", "lineto(20.0,0.0)", "quadto(20.0,20.0,0.0,20.0)", "end"}},
        {"", "scale(2,-1)", {"move(0.0,0.0)", "lineto(20.0,0.0)", "quadto(20.0,-10.0,0.0,-10.0)", "end"}},
        {"", "rotate(90)", {"move(0.0,0.0)", "lineto(0.0,10.0)", "quadto(-10.0,10.0,-10.0,0.0)", "end"}},
        {"",
         "rotate(180, 5, 5)",
         {"move(10.0,10.0)", "lineto(0.0,10.0)", "quadto(-0.0,0.0,10.0,0.0)", "end"}},
        {"",
         "matrix(1 0 0 1 3 4)",
         {"move(3.0,4.0)", "lineto(13.0,4.0)", "quadto(13.0,14.0,3.0,14.0)", "end"}},
        {"", "skewX(45)", {"move(0.0,0.0)", "lineto(10.0,0.0)", "quadto(20.0,10.0,10.0,10.0)", "end"}},
        {"", "skewY(45)", {"move(0.0,0.0)", "lineto(10.0,10.0)", "quadto(10.0,20.0,0.0,10.0)", "end"}},
        // A list applies right to left: scale first, then translate.
        {"",
         "translate(5,5) scale(2)",
         {"move(5.0,5.0)", "lineto(25.0,5.0)", "quadto(25.0,25.0,5.0,25.0)", "end"}},
        {"translate(100 0)",
         "scale(2)",
         {"move(100.0,0.0)", "lineto(120.0,0.0)", "quadto(120.0,20.0,100.0,20.0)", "end"}},
        // A transform that does not follow the grammar is ignored as a whole.
        {"",
         "translate(5 5) bogus(1)",
         {"move(0.0,0.0)", "lineto(10.0,0.0)", "quadto(10.0,10.0,0.0,10.0)", "end"}},
    };
    for (const auto& c : cases) {
        // The path has a line and a quadratic curve, so each case also shows that a curve keeps
        // its kind while its control point is moved along with the end points.
        const std::string text = "<svg><g transform=\"" + c.group + "\"><path transform=\"" + c.element +
                                 "\" d=\"M0 0 L10 0 Q10 10 0 10 Z\"/></g></svg>";
        const SvgDocument document = read_svg_document(text);
        // Guards the index into paths below; an empty list would otherwise be read out of bounds.
        ASSERT_EQ(document.paths.size(), 1u);
        EXPECT_EQ(svg_command_lines(document.paths[0]), c.expected) << c.group << " / " << c.element;
    }
}

// The root's size and view box map user units to pixels as a viewer shows
// the file at 100 %.
TEST(SvgViewport, MapsUserUnitsToPixels) {
    // Only the attributes of the root vary. The path always runs from 10,10 to 20,20, so the two
    // printed points are enough to read off both the scale and the shift.
    struct Case {
        std::string root;
        Lines expected;
    };
    // Units are taken at 96 pixels to the inch, so 25.4mm, 2.54cm, 72pt and 6pc are each 96 pixels
    // and double a view box of 48. A 200 by 100 view of a 100 by 100 box has scales 2 and 1: meet
    // takes 1 and centres the spare 100 pixels, moving x from 10 to 60, while slice takes 2 and
    // centres the overflow, moving y from 20 to -30. Percentages leave the scale at 1, and a view
    // box of zero width is ignored.
    const std::vector<Case> cases = {
        {R"(width="100" height="100")", {"move(10.0,10.0)", "lineto(20.0,20.0)", "end"}},
        {R"(width="100" height="100" viewBox="0 0 100 100")",
         {"move(10.0,10.0)", "lineto(20.0,20.0)", "end"}},
        {R"(width="200px" height="200" viewBox="0 0 100 100")",
         {"move(20.0,20.0)", "lineto(40.0,40.0)", "end"}},
        {R"(viewBox="10 10 100 100")", {"move(0.0,0.0)", "lineto(10.0,10.0)", "end"}},
        {R"(width="100%" height="50%" viewBox="0 0 50 50")", {"move(10.0,10.0)", "lineto(20.0,20.0)", "end"}},
        {R"(width="1in" height="1in" viewBox="0 0 96 96")", {"move(10.0,10.0)", "lineto(20.0,20.0)", "end"}},
        {R"(width="25.4mm" height="2.54cm" viewBox="0 0 48 48")",
         {"move(20.0,20.0)", "lineto(40.0,40.0)", "end"}},
        {R"(width="72pt" height="6pc" viewBox="0 0 48 48")", {"move(20.0,20.0)", "lineto(40.0,40.0)", "end"}},
        // One side given: the other follows the view box.
        {R"(width="240" viewBox="0 0 24 24")", {"move(100.0,100.0)", "lineto(200.0,200.0)", "end"}},
        // meet centres the smaller scale, slice fills with the larger, none stretches.
        {R"(width="200" height="100" viewBox="0 0 100 100")",
         {"move(60.0,10.0)", "lineto(70.0,20.0)", "end"}},
        {R"(width="200" height="100" viewBox="0 0 100 100" preserveAspectRatio="xMinYMin")",
         {"move(10.0,10.0)", "lineto(20.0,20.0)", "end"}},
        {R"(width="200" height="100" viewBox="0 0 100 100" preserveAspectRatio="xMaxYMax meet")",
         {"move(110.0,10.0)", "lineto(120.0,20.0)", "end"}},
        {R"(width="200" height="100" viewBox="0 0 100 100" preserveAspectRatio="xMidYMid slice")",
         {"move(20.0,-30.0)", "lineto(40.0,-10.0)", "end"}},
        {R"(width="200" height="100" viewBox="0 0 100 100" preserveAspectRatio="none")",
         {"move(20.0,10.0)", "lineto(40.0,20.0)", "end"}},
        {R"(width="200" height="100" viewBox="0 0 0 100")", {"move(10.0,10.0)", "lineto(20.0,20.0)", "end"}},
    };
    for (const auto& c : cases) {
        const SvgDocument document =
            read_svg_document("<svg " + c.root + "><path d=\"M10 10 L20 20\"/></svg>");
        ASSERT_EQ(document.paths.size(), 1u);
        EXPECT_EQ(svg_command_lines(document.paths[0]), c.expected) << c.root;
    }
}

TEST(SvgShapes, BecomeTheSameRecordsAsPaths) {
    struct Case {
        std::string element;
        Lines expected;
    };
    // A circle starts at its rightmost point and takes four quarter turns. Corner radii of 50 on a
    // 20 by 10 rectangle shrink to 10 and 5, which uses up the straight sides, so no lineto
    // remains between the curves. A polyline drops a last number that has no partner, and it ends
    // with the same closing record as a polygon. 10mm is 10 / 25.4 * 96, about 37.8 pixels.
    const std::vector<Case> cases = {
        {R"(<rect x="1" y="2" width="10" height="5"/>)",
         {"move(1.0,2.0)", "lineto(11.0,2.0)", "lineto(11.0,7.0)", "lineto(1.0,7.0)", "end"}},
        // rx alone sets ry too; both are held to half the sides.
        {R"(<rect width="20" height="10" rx="2"/>)",
         {"move(2.0,0.0)", "lineto(18.0,0.0)", "bezierto(19.1,0.0,20.0,0.9,20.0,2.0)", "lineto(20.0,8.0)",
          "bezierto(20.0,9.1,19.1,10.0,18.0,10.0)", "lineto(2.0,10.0)", "bezierto(0.9,10.0,0.0,9.1,0.0,8.0)",
          "lineto(0.0,2.0)", "bezierto(0.0,0.9,0.9,0.0,2.0,0.0)", "end"}},
        {R"(<rect width="20" height="10" rx="50" ry="50"/>)",
         {"move(10.0,0.0)", "bezierto(15.5,0.0,20.0,2.2,20.0,5.0)", "bezierto(20.0,7.8,15.5,10.0,10.0,10.0)",
          "bezierto(4.5,10.0,0.0,7.8,0.0,5.0)", "bezierto(0.0,2.2,4.5,0.0,10.0,0.0)", "end"}},
        {R"(<circle cx="10" cy="10" r="10"/>)",
         {"move(20.0,10.0)", "bezierto(20.0,15.5,15.5,20.0,10.0,20.0)",
          "bezierto(4.5,20.0,0.0,15.5,0.0,10.0)", "bezierto(0.0,4.5,4.5,0.0,10.0,0.0)",
          "bezierto(15.5,0.0,20.0,4.5,20.0,10.0)", "end"}},
        {R"(<ellipse cx="0" cy="0" rx="4" ry="2"/>)",
         {"move(4.0,0.0)", "bezierto(4.0,1.1,2.2,2.0,0.0,2.0)", "bezierto(-2.2,2.0,-4.0,1.1,-4.0,0.0)",
          "bezierto(-4.0,-1.1,-2.2,-2.0,0.0,-2.0)", "bezierto(2.2,-2.0,4.0,-1.1,4.0,0.0)", "end"}},
        {R"(<line x1="1" y1="2" x2="3" y2="4"/>)", {"move(1.0,2.0)", "lineto(3.0,4.0)", "end"}},
        {R"(<polyline points="0,0 10,0 10,10 7"/>)",
         {"move(0.0,0.0)", "lineto(10.0,0.0)", "lineto(10.0,10.0)", "end"}},
        {R"(<polygon points="0 0, 10 0 10 10"/>)",
         {"move(0.0,0.0)", "lineto(10.0,0.0)", "lineto(10.0,10.0)", "end"}},
        {R"(<rect width="10mm" height="1in"/>)",
         {"move(0.0,0.0)", "lineto(37.8,0.0)", "lineto(37.8,96.0)", "lineto(0.0,96.0)", "end"}},
    };
    for (const auto& c : cases) {
        const SvgDocument document = read_svg_document("<svg>" + c.element + "</svg>");
        // Naming the element in the message matters because the comparison below is not reached
        // once this fails.
        ASSERT_EQ(document.paths.size(), 1u) << c.element;
        EXPECT_EQ(svg_command_lines(document.paths[0]), c.expected) << c.element;
    }
}

TEST(SvgChoice, ScalesTheChosenPathAndNamesCoordinatesBeyondAReal) {
    const SvgDocument document =
        read_svg_document(R"(<svg><path d="M0 0 L10 0"/><rect id="r" x="1" y="1" width="2" height="3"/>)"
                          R"(<path d="M0 0 L1e308 0"/></svg>)");
    // The index counts from 0 and the second number is the scale. The rectangle's edges at x 1 and
    // 3 and y 1 and 4 become 2.5 and 7.5, and 2.5 and 10.
    const SvgChoice rect = choose_svg_path(document.paths, document.elements, {1, 2.5});
    EXPECT_EQ(rect.lines,
              (Lines{"move(2.5,2.5)", "lineto(7.5,2.5)", "lineto(7.5,10.0)", "lineto(2.5,10.0)", "end"}));
    // This field concerns a number in the file's text, whereas beyond_range concerns coordinates
    // after scaling. The third path shows the difference: 1e308 fits a double as written, but ten
    // times that does not.
    EXPECT_EQ(rect.too_large, std::nullopt);
    EXPECT_FALSE(choose_svg_path(document.paths, document.elements, {2, 1.0}).beyond_range);
    EXPECT_TRUE(choose_svg_path(document.paths, document.elements, {2, 10.0}).beyond_range);
    EXPECT_FALSE(rect.beyond_range);
    // With three paths the last valid index is 2. An index past the end is an error and is not
    // moved back to the last path.
    EXPECT_THROW(choose_svg_path(document.paths, document.elements, {3, 1.0}), GlassError);
    EXPECT_EQ(svg_element_label(document.elements[1]), "<rect id=\"r\">");
    EXPECT_EQ(svg_element_label(document.elements[0]), "<path>");
}

TEST(SvgReport, DescribesEveryPath) {
    // The curves' controls lie inside the box of the on-curve points, so the
    // box is exact.
    const std::vector<VectorPath> paths = {
        svg_path_to_vector_path("M0 0 L30 40.25 Q30 0 10 10 C5 5 5 5 0 0 Z"),
        VectorPath{{LineToCommand{1, 1}, EndCommand{}}}};
    const std::string hyphens(60, '-');
    // The second path starts with a lineto, so it is reported as invalid and its box and centre
    // are zeros, although its point is 1,1. Its commands are listed all the same. The height 40.25
    // prints as 40.2, and half of it, 20.125, prints as 20.1.
    EXPECT_EQ(svg_paths_report(paths),
              "VectorPath 1:\n"
              "  Validation: Valid\n"
              "  Number of commands: 5\n"
              "  Bounding box: (0.0, 0.0) to (30.0, 40.2)\n"
              "  Center point: (15.0, 20.1)\n"
              "  Commands:\n"
              "    0: MoveCommand(0.0, 0.0) - Move pen to specified position\n"
              "    1: LineToCommand(30.0, 40.2) - Draw straight line to specified position\n"
              "    2: QuadraticToCommand(30.0, 0.0, 10.0, 10.0) - Draw quadratic Bezier curve\n"
              "    3: BezierToCommand(5.0, 5.0, 5.0, 5.0, 0.0, 0.0) - Draw cubic Bezier curve\n"
              "    4: EndCommand - Close path (draw straight line back to start point)\n" +
                  hyphens +
                  "\n\n"
                  "VectorPath 2:\n"
                  "  Validation: Invalid - 路径必须以move命令开始\n"
                  "  Number of commands: 2\n"
                  "  Bounding box: (0.0, 0.0) to (0.0, 0.0)\n"
                  "  Center point: (0.0, 0.0)\n"
                  "  Commands:\n"
                  "    0: LineToCommand(1.0, 1.0) - Draw straight line to specified position\n"
                  "    1: EndCommand - Close path (draw straight line back to start point)\n" +
                  hyphens + "\n\n");
    // The copied text is the shorter form: it counts the commands without listing them, uses
    // shorter labels, and puts an empty line between paths but none after the last.
    EXPECT_EQ(svg_paths_copy_text(paths),
              "VectorPath 1:\n"
              "  Validation: Valid\n"
              "  Commands: 5\n"
              "  Bounding box: (0.0, 0.0) to (30.0, 40.2)\n"
              "  Center: (15.0, 20.1)\n"
              "\n"
              "VectorPath 2:\n"
              "  Validation: Invalid - 路径必须以move命令开始\n"
              "  Commands: 2\n"
              "  Bounding box: (0.0, 0.0) to (0.0, 0.0)\n"
              "  Center: (0.0, 0.0)\n");
    EXPECT_EQ(svg_paths_report({}), "");

    // With elements, each report names its element; past the limit one line
    // counts the rest.
    SvgElement frame;
    frame.element = "rect";
    frame.id = "frame";
    SvgElement plain;
    plain.element = "path";
    // Elements are matched to paths by position, so both lists must be in the same order.
    const std::vector<SvgElement> elements = {frame, plain};
    // The limit of 1 shows only the first path. One path is left over, so the closing line uses
    // the singular "path".
    const std::string named = svg_paths_report(paths, elements, 1);
    EXPECT_TRUE(named.starts_with("VectorPath 1:\n  Element: <rect id=\"frame\">\n  Validation: Valid\n"));
    EXPECT_EQ(named.find("VectorPath 2:"), std::string::npos);
    EXPECT_TRUE(named.ends_with(hyphens + "\n\n... and 1 more path\n"));
}

class SvgLoad : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the directory, so tests of this fixture that run at the same
        // time in separate processes do not overwrite each other's files. A directory that already
        // exists is accepted.
        dir_ = std::filesystem::temp_directory_path() /
               ("svg_load_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    // Removes the directory with whatever the test wrote into it, so tests need no clean-up of
    // their own.
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path write(const std::string& name, const std::string& bytes) {
        const auto path = dir_ / name;
        // Binary mode keeps the bytes exactly as given, which the encoding tests depend on. The
        // stream is a temporary and closes at the end of this statement, so the file is complete
        // before its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::filesystem::path dir_;
};

TEST_F(SvgLoad, SaysWhatItFoundAndReturnsTheFirstPathsLines) {
    const auto file = write("two.svg",
                            "<svg>\n<path d=\"M0 0 L10 0 L10 10 L0 10 L5 5 L1 1 Z\"/>\n"
                            "<path fill=\"none\" d=\"M1 1 Q2 2 3 3\"/></svg>");
    const SvgLoadResult result = load_svg_file(file);
    ASSERT_EQ(result.paths.size(), 2u);
    EXPECT_EQ(result.paths[1].commands.size(), 3u);
    const Lines lines = {"move(0.0,0.0)",
                         "lineto(10.0,0.0)",
                         "lineto(10.0,10.0)",
                         "lineto(0.0,10.0)",
                         "lineto(5.0,5.0)",
                         "lineto(1.0,1.0)",
                         "end"};
    EXPECT_EQ(result.commands, lines);
    // The path has seven commands but only the first five are echoed here, while result.commands
    // holds all of them. The second path adds to the count and prints no lines of its own.
    EXPECT_EQ(result.lines, (Lines{"Selected SVG file: " + file.string(), "Found 2 path(s)",
                                   "Converted 7 commands to string format", "First path validation: Valid",
                                   "First path commands: 7", "  Command 0: move(0.0,0.0)",
                                   "  Command 1: lineto(10.0,0.0)", "  Command 2: lineto(10.0,10.0)",
                                   "  Command 3: lineto(0.0,10.0)", "  Command 4: lineto(5.0,5.0)"}));
}

TEST_F(SvgLoad, ReportsAnInvalidFirstPathAndKeepsIt) {
    // The path element is itself the root here, and the loader takes it without an enclosing svg
    // element.
    const auto file = write("bad.svg", "<path d=\"L1 1\"/>");
    const SvgLoadResult result = load_svg_file(file);
    EXPECT_EQ(result.commands, (Lines{"end"}));
    // A broken path is reported and does not make the load fail. The position counts from 1: the
    // very first letter is the error, because a lineto cannot come before a move.
    EXPECT_EQ(result.lines,
              (Lines{"Selected SVG file: " + file.string(), "Found 1 path(s)",
                     "Converted 1 commands to string format", "First path validation: 路径必须以move命令开始",
                     "First path data stops at character 1 with an error; the commands before it are "
                     "kept"}));
}

TEST_F(SvgLoad, NamesTheChosenPathAndWhatWasLeftOut) {
    const auto file = write("icon.svg",
                            "<svg><image href=\"a.png\"/><path d=\"M0 0 L1 1\"/><text>t</text>"
                            "<circle id=\"dot\" cx=\"5\" cy=\"5\" r=\"5\"/></svg>");
    // Picks the second path by its zero-based index and doubles it. The printed line counts from 1
    // and therefore says "2 of 2".
    const SvgLoadResult result = load_svg_file(file, {1, 2.0});
    ASSERT_TRUE(result.commands);
    EXPECT_EQ(result.commands->front(), "move(20.0,10.0)");
    // The scale applies to the command lines and not to result.paths: the circle's first point
    // stays at 10,5 here while its line reads 20,10.
    EXPECT_EQ(result.paths[1].commands.front(), (VectorCommand{MoveCommand{10, 5}}));
    // Only the first six lines are compared; the echo of the commands that follows is covered by
    // an earlier test. The text is counted ahead of the image although the image comes first in
    // the file. The six commands are a move, four quarter turns and the end.
    EXPECT_EQ(Lines(result.lines.begin(), result.lines.begin() + 6),
              (Lines{"Selected SVG file: " + file.string(), "Found 2 path(s)",
                     "Left out: 1 <text>, 1 <image>", "Chosen path: 2 of 2, <circle id=\"dot\">",
                     "Converted 6 commands to string format", "Path 2 validation: Valid"}));
    EXPECT_THROW(load_svg_file(file, {2, 1.0}), GlassError);
    try {
        load_svg_file(write("broken.svg", "<svg>\n<path d=\"M0 0\">\n</svg>"));
        ADD_FAILURE();
    } catch (const GlassError& e) {
        // The loader puts the file's name in place of the reader's opening words and keeps the
        // reason and the line number.
        EXPECT_EQ(std::string(e.what()),
                  "'" + (dir_ / "broken.svg").string() + "' is not an SVG file: mismatched tag at line 3");
    }
}

TEST_F(SvgLoad, FileWithoutPathsLeavesTheLinesAlone) {
    const auto file = write("none.svg", "\xEF\xBB\xBF<svg><path d=''/><path d=\"  \"/><rect/></svg>");
    const SvgLoadResult result = load_svg_file(file);
    EXPECT_TRUE(result.paths.empty());
    // The value is absent and not an empty list, which lets a caller tell a file without paths
    // from a path that was converted and leave its present lines as they are.
    EXPECT_FALSE(result.commands.has_value());
    EXPECT_EQ(result.lines, (Lines{"Selected SVG file: " + file.string(), "Found 0 path(s)"}));
}

TEST_F(SvgLoad, AcceptsValidMultiByteText) {
    // The comment holds characters of three and of four bytes, so the check of the encoding must
    // follow longer sequences and not just ASCII.
    const auto file = write("utf8.svg", "<!-- 玻璃 \xF0\x9F\x98\x80 -->\n<path d=\"M1 2 L3 4\"/>");
    EXPECT_EQ(load_svg_file(file).commands, (Lines{"move(1.0,2.0)", "lineto(3.0,4.0)", "end"}));
}

TEST_F(SvgLoad, RefusesUnreadableAndNonUtf8Files) {
    // The length is given because the text contains zero bytes; built from the literal alone, the
    // string would stop at the first of them. It is 2 bytes of byte order mark and 5 characters of
    // 2 bytes each.
    const std::string utf16("\xFF\xFE<\0p\0a\0t\0h\0", 12);
    // After a missing file and a directory come different ways to break UTF-8: a continuation byte
    // on its own, a slash spelled in two bytes, an encoded surrogate, a code point just above
    // U+10FFFF, a lead byte that is never valid, and a sequence cut off by the end of the file.
    const std::vector<std::filesystem::path> files = {
        dir_ / "missing.svg",
        dir_,
        write("utf16.svg", utf16),
        write("lone.svg", "<path d=\"M1 1\"/>\x80"),
        write("overlong.svg", "\xC0\xAF"),
        write("surrogate.svg", "\xED\xA0\x80"),
        write("beyond.svg", "\xF4\x90\x80\x80"),
        write("f5.svg", "\xF5\x80\x80\x80"),
        write("truncated.svg", "<path d=\"M1 1\"/>\xE2\x82"),
    };
    for (const auto& file : files) {
        try {
            load_svg_file(file);
            ADD_FAILURE() << "loaded " << file;
        } catch (const GlassError& e) {
            // Whatever the cause, the message must contain the file's path so that a user can tell
            // which file was refused.
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(svg_load_error_line("boom"), "Error loading SVG file: boom");
    EXPECT_EQ(svg_load_error_message("boom"), "Failed to load SVG file: boom");
}

// The lines written as the file is read are the lines a load makes, with the
// same console lines, for every path and scale; for a path beyond the range
// of a real they stop before the first line that is.
TEST(SvgLinesText, WritesWhatALoadMakes) {
    // The inputs mix transforms, a view box, an invalid path, one that breaks off at an unknown
    // letter, and one with a coordinate of 1e300. The two routes to the lines are compared with
    // each other, so no expected text is needed.
    const std::string files[] = {
        "<svg><path d='M0 0 L10 0 L10 10 Z'/><g transform='scale(2) rotate(10)'><circle id='c' r='5'/></g>"
        "<use/><path d='L1 1'/><rect width='4' height='4' rx='1'/><path d='M0 0 h5 v5 x 1'/></svg>",
        "<svg width='48' height='48' viewBox='0 0 24 24'><path d='M12 2a10 10 0 1 0 0 20a10 10 0 1 0 0-20z'/>"
        "<path d='M0 0 L1e300 0 L0 1 Z'/></svg>",
    };
    for (const std::string& file : files) {
        const std::size_t count = read_svg_document(file).paths.size();
        for (std::size_t index = 0; index < count; ++index) {
            // At 1e10 the coordinate of 1e300 overflows and the lines must break off; at 1.0 and
            // 0.5 it stays finite and they must not.
            for (const double scale : {1.0, 0.5, 1e10}) {
                SCOPED_TRACE(file.substr(0, 40) + " path " + std::to_string(index) + " scale " +
                             std::to_string(scale));
                const SvgLoadResult loaded = load_svg_text(file, "f.svg", {index, scale});
                const SvgLinesResult streamed = svg_lines_text(file, "f.svg", {index, scale});
                EXPECT_EQ(streamed.lines, loaded.lines);
                EXPECT_FALSE(loaded.lines.empty());
                std::string joined;
                // Rebuilds from the loaded lines what the streamed text should be: each line with
                // a newline, up to but excluding the first that shows an infinity or a value that
                // is not a number.
                for (const std::string& line : *loaded.commands) {
                    if (line.find("inf") != std::string::npos || line.find("nan") != std::string::npos) {
                        break;
                    }
                    joined += line + "\n";
                }
                EXPECT_EQ(streamed.text, joined);
                // Handed on in pieces, the lines are the same.
                std::string pieces;
                // The pieces are simply joined, so the test says nothing about where one ends.
                // Each view is copied at once and not kept beyond the call.
                const SvgLinesResult written = svg_lines_text(
                    file, "f.svg", {index, scale}, [&pieces](std::string_view piece) { pieces += piece; });
                EXPECT_EQ(pieces, joined);
                // With a receiver the text goes there alone and the result's own text stays empty,
                // so a caller must not expect both.
                EXPECT_TRUE(written.text.empty());
                EXPECT_EQ(streamed.paths, count);
                EXPECT_EQ(streamed.beyond_range, loaded.beyond_range);
                EXPECT_EQ(streamed.element.too_large, loaded.first_path_too_large);
            }
        }
    }
}

// A number too large for a real ends the lines at its command, even where
// the records it makes stay finite (an arc's radius).
TEST(SvgLinesText, StopAtTheFirstNumberTooLarge) {
    const std::string file = "<svg><path d='M0 0 L5 5 A1e400 1 0 0 1 10 0 L3 3 Z'/></svg>";
    const SvgLinesResult lines = svg_lines_text(file, "f.svg");
    // The lineto after the arc is missing too: the lines stop for good and do not resume once the
    // numbers are in range again.
    EXPECT_EQ(lines.text, "move(0.0,0.0)\nlineto(5.0,5.0)\n");
    EXPECT_EQ(lines.element.too_large, "1e400");
}

TEST(SvgNumberTooLarge, NamesTheFirstNumberBeyondARealAsWritten) {
    const std::string huge(10000, '9');
    // 300 nines stay just below 1e300 and fit a double, so a long number alone must not be
    // reported.
    const std::string finite(300, '9');
    struct Case {
        std::string element;
        std::optional<std::string> expected;
    };
    // The number comes back as it was spelled, minus sign included, and the first one wins: the
    // second case has two that are too large and expects the negative one. The rectangle shows
    // that attributes of shapes are watched as well as path data.
    const std::vector<Case> cases = {
        {"<path d=\"M0 0 L" + huge + " 0 Z\"/>", huge},
        {"<path d=\"M0 0 L5 -" + huge + " L" + huge + " 1\"/>", "-" + huge},
        {"<path d=\"m0 0 l" + finite + " 0 z\"/>", std::nullopt},
        {"<path d=\"M0 0 L1e400 0\"/>", "1e400"},
        {"<rect width=\"" + huge + "\" height=\"5\"/>", huge},
    };
    for (const Case& c : cases) {
        // Only the start of the element labels the case, which keeps 10,000 digits out of the
        // trace.
        SCOPED_TRACE(c.element.substr(0, 30));
        const SvgDocument document = read_svg_document("<svg>" + c.element + "</svg>");
        ASSERT_EQ(document.elements.size(), 1u);
        EXPECT_EQ(document.elements[0].too_large, c.expected);
    }
}

TEST_F(SvgLoad, NotesANumberTooLargeInTheFirstPathOnly) {
    const std::string huge(10000, '9');
    const auto file =
        write("huge.svg", "<svg><path d=\"M0 0 L1 1 Z\"/><path d=\"M0 0 L" + huge + " 0\"/></svg>");
    // The default choice is the first path, whose numbers fit, so the oversized number in the
    // second is not mentioned. The file below puts it in the first path, and there it must be
    // reported.
    EXPECT_EQ(load_svg_file(file).first_path_too_large, std::nullopt);
    const auto first = write("first.svg", "<path d=\"M0 0 L" + huge + " 0\"/>");
    EXPECT_EQ(load_svg_file(first).first_path_too_large, huge);
}

}  // namespace
}  // namespace glass
