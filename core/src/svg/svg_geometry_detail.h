#pragma once

// Geometry of SVG import shared by the path-data reader and the document
// reader: affine maps, number scanning, and the builder that turns drawing
// steps into outline records.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/point.h"
#include "outlines/vector_path.h"

namespace glass::svg_detail {

// The most outline records one SVG file may give, over all its paths: twice
// the points a closed outline may have, so every path the field can take
// loads, while a file of nothing but "Z" stays a few hundred MB.
inline constexpr std::size_t max_svg_records = 4'000'000;

// Asks for huge pages under a large buffer that is about to be written
// through: tens of megabytes then take a few dozen page faults instead of
// thousands. Only a hint; nothing changes where it is refused.
void advise_huge_pages(void* data, std::size_t size);

// x' = a x + c y + e, y' = b x + d y + f, as SVG writes matrix(a b c d e f).
struct Affine {
    double a = 1.0;
    double b = 0.0;
    double c = 0.0;
    double d = 1.0;
    double e = 0.0;
    double f = 0.0;

    bool is_identity() const { return a == 1.0 && b == 0.0 && c == 0.0 && d == 1.0 && e == 0.0 && f == 0.0; }
    Point apply(Point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
};

// The map that applies `inner` first, then `outer`.
Affine compose(const Affine& outer, const Affine& inner);

Affine translation(double tx, double ty);
Affine scaling(double sx, double sy);
Affine rotation(double degrees);
// The inverse map; nothing for a map that flattens the plane.
std::optional<Affine> inverse(const Affine& m);

// A transform list ("translate(10 20) rotate(45, 5, 5)", all six functions);
// nothing when the text does not follow the grammar, which viewers then
// ignore as a whole.
std::optional<Affine> parse_transform(std::string_view text);

// A CSS transform ("translate(10px, 5px) rotate(0.25turn) scaleX(2)"):
// lengths in px, angles in deg, rad or grad, the X and Y forms of
// translate, scale and skew; "none" is no transform. Nothing for text that
// does not read.
std::optional<Affine> parse_css_transform(std::string_view text);

// Reads an SVG number (sign, digits, point, exponent) at `pos`, moving past
// it. A value beyond the range of a real becomes a signed infinity and its
// text is kept in `too_large` when that is still empty.
std::optional<double> scan_number(std::string_view text, std::size_t& pos,
                                  std::optional<std::string>& too_large);

bool is_svg_space(char c);
// Skips white space and at most one comma.
void skip_comma_space(std::string_view text, std::size_t& pos);

// Command lines written as the records of one path are made, for a path that
// is printed and never kept: what it takes to validate and describe it, and
// the lines themselves, each ended by a line feed, handed to `write` a piece
// at a time. The lines stop before the first record beyond the range of a
// real and after stop_lines(), so a refused path's lines end where its
// trouble starts.
class LineStream {
public:
    LineStream(std::function<void(std::string_view)> write, double scale);

    void add(const VectorCommand& command);
    void stop_lines() { stopped_ = true; }
    // Hands on the lines not yet written.
    void flush();

    std::size_t records = 0;
    // The kinds (VectorCommand indexes) of the first and the last record,
    // which are all validation looks at. Records are never copied here: a
    // record built field by field and copied whole stalls the processor.
    std::optional<std::size_t> first_kind;
    std::optional<std::size_t> last_kind;
    std::vector<std::string> first_lines;
    bool beyond_range = false;

private:
    double scale_;
    std::function<void(std::string_view)> write_;
    std::unique_ptr<char[]> buffer_;
    char* at_;
    bool stopped_ = false;
};

// Collects outline records through a map: moves, lines, curves and ends in
// the element's coordinates become records in pixels. An identity map leaves
// every value exactly as written.
class RecordBuilder {
public:
    // `budget` counts the records every builder of one file may still add;
    // past it the file is refused with a GlassError.
    RecordBuilder(VectorPath& path, const Affine& map, std::size_t& budget, LineStream* stream = nullptr)
        : path_(path), map_(map), identity_(map.is_identity()), budget_(budget), stream_(stream) {}

    void move_to(Point p) {
        const Point q = at(p);
        add(MoveCommand{q.x, q.y});
    }
    void line_to(Point p) {
        const Point q = at(p);
        add(LineToCommand{q.x, q.y});
    }
    // Inline, as the steps above: a call that takes points by value has GCC
    // store them in halves and load them whole, which stalls.
    void quad_to(Point c, Point p) {
        if (identity_) {
            add(QuadraticToCommand{c.x, c.y, p.x, p.y});
            return;
        }
        const Point q1 = map_.apply(c);
        const Point q = map_.apply(p);
        add(QuadraticToCommand{q1.x, q1.y, q.x, q.y});
    }
    void cubic_to(Point c1, Point c2, Point p) {
        if (identity_) {
            add(BezierToCommand{c1.x, c1.y, c2.x, c2.y, p.x, p.y});
            return;
        }
        const Point q1 = map_.apply(c1);
        const Point q2 = map_.apply(c2);
        const Point q = map_.apply(p);
        add(BezierToCommand{q1.x, q1.y, q2.x, q2.y, q.x, q.y});
    }
    void end() { add(EndCommand{}); }
    // Lines written as they are made stop here (a number too large for a real).
    void stop_lines() {
        if (stream_ != nullptr) {
            stream_->stop_lines();
        }
    }
    // An elliptical arc from `from` to `to` as cubic curves of at most a
    // quarter turn each; radii too small to reach are scaled up, a zero radius
    // makes a line, equal end points make nothing.
    void arc_to(Point from, double rx, double ry, double x_axis_rotation, bool large_arc, bool sweep,
                Point to);

    // Whether the records are kept (false when they are written as lines).
    bool keeps_records() const { return stream_ == nullptr; }
    void reserve(std::size_t records) {
        if (stream_ == nullptr) {
            path_.commands.reserve(std::min(records, budget_));
            advise_huge_pages(path_.commands.data(), path_.commands.capacity() * sizeof(VectorCommand));
        }
    }
    std::size_t records() const { return stream_ != nullptr ? stream_->records : path_.commands.size(); }
    bool ends_with_end() const {
        constexpr std::size_t end_kind = VectorCommand(EndCommand{}).index();
        if (stream_ != nullptr) {
            return stream_->last_kind == end_kind;
        }
        return !path_.commands.empty() && path_.commands.back().index() == end_kind;
    }

private:
    Point at(Point p) const { return identity_ ? p : map_.apply(p); }
    void add(const VectorCommand& command);

    VectorPath& path_;
    Affine map_;
    bool identity_;
    std::size_t& budget_;
    LineStream* stream_;
};

// How a path data text ended: the characters read when an error stopped it,
// and the first number too large for a real.
struct PathDataOutcome {
    std::optional<std::size_t> stopped_at;
    std::optional<std::string> too_large;
};

// Reads path data with the whole SVG grammar into `out`. An error ends the
// path where a viewer ends it, keeping the segments before it.
PathDataOutcome read_path_data(std::string_view d, RecordBuilder& out);

// The record with every coordinate multiplied by `scale`.
VectorCommand scaled_command(VectorCommand command, double scale);
// Whether every coordinate of the record is finite.
bool finite_command(const VectorCommand& command);

}  // namespace glass::svg_detail

namespace glass {
struct SvgDocument;
}

namespace glass::svg_detail {

// read_svg_document, with the drawable numbered `streamed` (0-based) written
// into `stream` instead of kept: its VectorPath stays empty. The XML is read
// in place, so `text` is changed.
SvgDocument read_svg_document(std::string& text, std::size_t streamed, LineStream* stream);

}  // namespace glass::svg_detail
