#pragma once

// What the polygon library's sweep costs, counted from the edges before it
// runs, so that a drawing it would take minutes to combine is refused first.

#include <polyclipping/clipper.hpp>
#include <vector>

namespace glass::union_detail {

// The steps the library's sweep takes over the edges of `subject` and
// `clip`: for each band between two vertex heights, a pass over the edges
// that cross it; for each edge, the walk that inserts it (or, for a
// horizontal one, the walk along it); for each crossing of two edges, its
// swap; for each point where several edges cross, the square of their
// crossings, as crossings of one point are put in order by searching them;
// and for each stretch of a line that several edges cover, the square of
// their pairs, as each pair is joined by walking the polygons it joins.
// Counting stops once the steps pass `limit`; the result is then above it.
double union_steps(const ClipperLib::Paths& subject, const ClipperLib::Paths& clip, double limit);

// The steps the library spends merging the polygons it builds. Rings that
// share a point are merged there, and each merge walks the whole polygon
// merged so far (to find its lowest point, and whether one part lies in the
// other): a long run of small rings, each meeting the next (the segments and
// joins of a stroke), costs each ring every point of the run. Rings linked
// by shared points form groups; each group costs its rings times its
// points, counted as one step for every `merge_points_per_step`.
double merge_steps(const ClipperLib::Paths& subject, const ClipperLib::Paths& clip);

// Points of a merge's walk to one step of the sweep, as the two are timed.
inline constexpr double merge_points_per_step = 64.0;

// The steps one drawing may spend in the library's unions and intersections.
inline constexpr double max_union_steps = 250'000'000.0;

// A drawing's share of steps, spent union by union.
class UnionBudget {
public:
    // Counts the steps of one operation over these paths before it runs.
    // Throws GlassError when they pass what is left.
    void spend(const ClipperLib::Paths& subject, const ClipperLib::Paths& clip = {});

    // Counts steps of work of our own over the library's results. Throws
    // GlassError when they pass what is left.
    void spend_steps(double steps);

private:
    double left_ = max_union_steps;
    // The merges are counted apart: they are spent after the sweep.
    double merges_left_ = max_union_steps;
};

// The rings of a union in a tree: each hole under the least outer ring
// around it, each outer ring under the least hole around it (or the root),
// children in the order of the rings. The library keeps such a tree itself
// only at a cost, for each ring its joins part in two, of testing every
// other ring; here it is found once, from the rings the union gives. (Where
// the library's joins leave a ring lying in a hole along the hole's edge,
// its own tree may keep that ring at the root; this one puts it in the
// hole.) The work (box tests, and the points of each ring a ring is tested
// against) is spent from `budget` as it goes.
class RingTree {
public:
    RingTree(ClipperLib::Paths rings, UnionBudget& budget);
    RingTree(const RingTree&) = delete;
    RingTree& operator=(const RingTree&) = delete;

    const ClipperLib::PolyNode& root() const { return root_; }

private:
    ClipperLib::PolyNode root_;
    std::vector<ClipperLib::PolyNode> nodes_;
};

// Runs the operation; throws GlassError when the library fails (out of
// memory or beyond its range), which it reports only by its result. No
// edges at all give an empty result.
void execute(ClipperLib::Clipper& clipper, ClipperLib::ClipType type, ClipperLib::Paths& result,
             ClipperLib::PolyFillType subject_fill, ClipperLib::PolyFillType clip_fill);
void execute(ClipperLib::Clipper& clipper, ClipperLib::ClipType type, ClipperLib::PolyTree& result,
             ClipperLib::PolyFillType subject_fill, ClipperLib::PolyFillType clip_fill);

}  // namespace glass::union_detail
