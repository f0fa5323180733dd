/*
 * Turns a JSON icon recipe into 8-bit RGBA pixels. RasterizeIcon checks the canvas size, then
 * takes the shapes in list order: MakeField turns a shape into a distance function, ParseColor
 * reads its colours, and sampling that function inside each pixel gives coverage. Blend lays the
 * covered colour over a canvas kept in doubles, so rounding to bytes happens once, at the end. A
 * shape is checked just before it is painted, but the caller's picture is written after the last
 * shape, so a failed recipe leaves it untouched.
 */
#include "icon_raster.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace tools {

namespace {

using Json = nlohmann::json;

struct Vec {
    double x = 0, y = 0;
};
struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
};

// Also bounds memory: the canvas keeps four doubles per pixel, so 1024 x 1024 pixels take 32 MiB.
constexpr int kMaxSize = 1024;
constexpr int kSamples = 4;  // per axis

// Takes 6 or 8 hex digits in either case, with alpha 255 when there are 6. `out` is assigned after
// the last digit has passed, so a bad colour leaves it unchanged.
bool ParseColor(const Json& j, Rgba& out) {
    if (!j.is_string()) return false;
    const std::string& s = j.get_ref<const std::string&>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    unsigned v[4] = {0, 0, 0, 255};
    // The digits of a pair sit at i + 1 and i + 2, and i / 2 is the channel. For "#F5C542" i takes
    // 0, 2 and 4, and the first channel is 15 * 16 + 5 = 245.
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        unsigned byte = 0;
        for (std::size_t k = 1; k <= 2; ++k) {
            const char c = s[i + k];
            unsigned d = c >= '0' && c <= '9' ? unsigned(c - '0')
                         : c >= 'a' && c <= 'f' ? unsigned(c - 'a' + 10)
                         : c >= 'A' && c <= 'F' ? unsigned(c - 'A' + 10)
                                                : 16u;
            // 16 stands for a character that is not a hex digit, one more than the largest digit.
            if (d > 15) return false;
            byte = byte * 16 + d;
        }
        v[i / 2] = byte;
    }
    out = {v[0] / 255.0, v[1] / 255.0, v[2] / 255.0, v[3] / 255.0};
    return true;
}

// Infinite values are refused after `out` has been assigned, so callers must not use `out` when
// this returns false.
bool ParseVec(const Json& j, Vec& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = {j[0].get<double>(), j[1].get<double>()};
    return std::isfinite(out.x) && std::isfinite(out.y);
}

bool ParseNumber(const Json& j, double& out) {
    if (!j.is_number()) return false;
    out = j.get<double>();
    return std::isfinite(out);
}

double Length(Vec v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Projects p onto the line through a and b and clamps the result to the segment. With a = (0, 0),
// b = (10, 0) and p = (13, 4), t is 1.3 clamped to 1, and the distance is the length of (3, 4),
// which is 5.
double SegmentDistance(Vec p, Vec a, Vec b) {
    const Vec ab{b.x - a.x, b.y - a.y}, ap{p.x - a.x, p.y - a.y};
    const double len2 = ab.x * ab.x + ab.y * ab.y;
    // When a and b coincide there is no direction to project on; t = 0 measures to a and avoids
    // dividing by zero.
    const double t = len2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.0, 1.0) : 0.0;
    return Length({ap.x - ab.x * t, ap.y - ab.y * t});
}

// Signed distance to the shape's edge: negative inside.
using Field = std::function<double(Vec)>;

// `s` must be an object, since value() throws on other types. The returned function holds copies
// of the numbers, so it does not depend on the JSON afterwards. Each false return sets `why`,
// which RasterizeIcon relies on.
bool MakeField(const Json& s, Field& field, std::string& why) {
    const std::string kind = s.contains("kind") && s["kind"].is_string() ? s["kind"].get<std::string>() : "";
    if (kind == "circle") {
        Vec c;
        double r = 0;
        // An absent member becomes null here, which the parsers reject, so missing and malformed
        // members share one message.
        if (!ParseVec(s.value("center", Json()), c) || !ParseNumber(s.value("radius", Json()), r) || r <= 0) {
            why = "circle needs center and a positive radius";
            return false;
        }
        field = [c, r](Vec p) { return Length({p.x - c.x, p.y - c.y}) - r; };
        return true;
    }
    if (kind == "ellipse") {
        Vec c, radii;
        double degrees = 0;
        if (!ParseVec(s.value("center", Json()), c) || !ParseVec(s.value("radii", Json()), radii) || radii.x <= 0 ||
            radii.y <= 0 || (s.contains("rotation") && !ParseNumber(s["rotation"], degrees))) {
            why = "ellipse needs center, positive radii and a numeric rotation";
            return false;
        }
        const double a = degrees * 3.14159265358979323846 / 180.0, cs = std::cos(a), sn = std::sin(a);
        // Distance in the unit circle's space scaled back by the smaller radius: exact on the
        // axes, close enough near the edge for 4x4 coverage.
        field = [=](Vec p) {
            // The offset is turned back by the rotation and divided by the radii, which puts the
            // edge at u * u + v * v = 1. As y grows downwards, a positive angle turns the ellipse
            // clockwise on screen.
            const double dx = p.x - c.x, dy = p.y - c.y;
            const double u = (dx * cs + dy * sn) / radii.x, v = (-dx * sn + dy * cs) / radii.y;
            return (std::sqrt(u * u + v * v) - 1.0) * std::min(radii.x, radii.y);
        };
        return true;
    }
    if (kind == "rect") {
        Vec lo, hi;
        double radius = 0;
        if (!ParseVec(s.value("min", Json()), lo) || !ParseVec(s.value("max", Json()), hi) || hi.x <= lo.x ||
            hi.y <= lo.y || (s.contains("cornerRadius") && !ParseNumber(s["cornerRadius"], radius)) || radius < 0) {
            why = "rect needs min < max and a non-negative cornerRadius";
            return false;
        }
        const Vec c{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
        // The radius is limited to half the shorter side, or `half` would go negative. A 40 x 20
        // rectangle with cornerRadius 15 gets rr = 10 and half = (10, 0), a pill.
        const double rr = std::min({radius, (hi.x - lo.x) / 2, (hi.y - lo.y) / 2});
        const Vec half{(hi.x - lo.x) / 2 - rr, (hi.y - lo.y) / 2 - rr};
        field = [=](Vec p) {
            // Taking absolute values folds the four quadrants into one. In that pill, a point 17
            // right of the centre has qx = 7 and qy = 0, so the result is 7 + 0 - 10 = -3: three
            // pixels inside the right edge.
            const double qx = std::abs(p.x - c.x) - half.x, qy = std::abs(p.y - c.y) - half.y;
            const double outside = Length({std::max(qx, 0.0), std::max(qy, 0.0)});
            return outside + std::min(std::max(qx, qy), 0.0) - rr;
        };
        return true;
    }
    if (kind == "polygon") {
        const Json pts = s.value("points", Json());
        std::vector<Vec> poly;
        if (pts.is_array())
            for (const Json& p : pts) {
                Vec v;
                if (!ParseVec(p, v)) {
                    // One bad point empties the list, so it fails through the same check as too
                    // few points.
                    poly.clear();
                    break;
                }
                poly.push_back(v);
            }
        if (poly.size() < 3) {
            why = "polygon needs at least 3 points of 2 numbers";
            return false;
        }
        field = [poly](Vec p) {
            double d = 1e300;
            bool inside = false;
            // j trails i by one and starts at the last point, which brings in the edge that closes
            // the polygon.
            for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
                const Vec a = poly[j], b = poly[i];
                d = std::min(d, SegmentDistance(p, a, b));
                // Counts edges crossed by a ray towards +x; an odd count means inside. Testing one
                // end with > on each side counts a shared corner once and skips level edges, which
                // also keeps a.y - b.y from being zero.
                if ((b.y > p.y) != (a.y > p.y) && p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x) inside = !inside;
            }
            return inside ? -d : d;
        };
        return true;
    }
    if (kind == "line") {
        Vec a, b;
        double width = 0;
        if (!ParseVec(s.value("from", Json()), a) || !ParseVec(s.value("to", Json()), b) ||
            !ParseNumber(s.value("width", Json()), width) || width <= 0) {
            why = "line needs from, to and a positive width";
            return false;
        }
        // Distance to a clamped segment rounds the ends by itself. If from equals to, the result
        // is a disc with diameter `width`.
        field = [=](Vec p) { return SegmentDistance(p, a, b) - width / 2; };
        return true;
    }
    why = "unknown kind [" + kind + "]";
    return false;
}

// Source-over for straight alpha. An opaque colour at half coverage over a clear pixel gives outA
// = 0.5 and keeps its own colour, because the sum is divided by outA.
void Blend(Rgba& dst, const Rgba& src, double coverage) {
    const double a = src.a * coverage;
    // Needed before the division: with a = 0 over a clear pixel outA would be 0.
    if (a <= 0) return;
    const double outA = a + dst.a * (1 - a);
    auto mix = [&](double s, double d) { return (s * a + d * dst.a * (1 - a)) / outA; };
    dst = {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), outA};
}

}  // namespace

bool RasterizeIcon(const Json& recipe, IconPicture& out, std::string& error) {
    if (!recipe.is_object() || !recipe.contains("size") || !recipe["size"].is_number_integer()) {
        error = "size: an integer is required";
        return false;
    }
    const int size = recipe["size"].get<int>();
    if (size < 1 || size > kMaxSize) {
        error = "size: must be 1.." + std::to_string(kMaxSize);
        return false;
    }
    const Json shapes = recipe.value("shapes", Json());
    if (!shapes.is_array()) {
        error = "shapes: an array is required";
        return false;
    }
    std::vector<Rgba> canvas(static_cast<std::size_t>(size) * size);
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const Json& s = shapes[i];
        const std::string where = "shapes[" + std::to_string(i) + "]: ";
        Field field;
        std::string why;
        if (!s.is_object() || !MakeField(s, field, why)) {
            // An empty `why` means MakeField was not called, so the entry was not an object.
            error = where + (why.empty() ? "an object is required" : why);
            return false;
        }
        Rgba fill, outline;
        double outlineWidth = 0;
        // A shape with neither fill nor outline is accepted and paints nothing.
        const bool hasFill = s.contains("fill");
        const bool hasOutline = s.contains("outline");
        if ((hasFill && !ParseColor(s["fill"], fill)) || (hasOutline && !ParseColor(s["outline"], outline))) {
            error = where + "colours are #RRGGBB or #RRGGBBAA";
            return false;
        }
        if (hasOutline && (!ParseNumber(s.value("outlineWidth", Json()), outlineWidth) || outlineWidth <= 0)) {
            error = where + "an outline needs a positive outlineWidth";
            return false;
        }
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // A sample adds to at most one count, and the outline goes first. An outlineWidth
                // of 6 claims samples up to 3 pixels either side of the edge; the fill gets what
                // is left inside.
                int inFill = 0, inOutline = 0;
                for (int sy = 0; sy < kSamples; ++sy)
                    for (int sx = 0; sx < kSamples; ++sx) {
                        // Samples sit at the centres of a 4x4 split of the pixel, at offsets
                        // 0.125, 0.375, 0.625 and 0.875.
                        const Vec p{x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples};
                        const double d = field(p);
                        // The outline straddles the edge, half inside and half outside.
                        if (hasOutline && std::abs(d) <= outlineWidth / 2) ++inOutline;
                        else if (hasFill && d <= 0) ++inFill;
                    }
                Rgba& px = canvas[static_cast<std::size_t>(y) * size + x];
                constexpr double n = kSamples * kSamples;
                if (inFill) Blend(px, fill, inFill / n);
                if (inOutline) Blend(px, outline, inOutline / n);
            }
    }
    out.size = size;
    out.rgba.resize(canvas.size() * 4);
    auto byte = [](double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    for (std::size_t i = 0; i < canvas.size(); ++i) {
        const Rgba& c = canvas[i];
        // Fully clear pixels carry no colour, so equal pictures have equal bytes.
        const bool clear = byte(c.a) == 0;
        out.rgba[i * 4 + 0] = clear ? 0 : byte(c.r);
        out.rgba[i * 4 + 1] = clear ? 0 : byte(c.g);
        out.rgba[i * 4 + 2] = clear ? 0 : byte(c.b);
        out.rgba[i * 4 + 3] = byte(c.a);
    }
    return true;
}

}  // namespace tools
