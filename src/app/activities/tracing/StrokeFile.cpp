/*
 * Reads stroke XML into letter forms and tests points against their outlines. parse collects
 * problems as it goes and drops only the forms it cannot use, while a bad document or root ends it
 * at once. Outlines stay as path text until contours flattens them into polygons, which inside
 * then takes as input.
 */
#include "app/activities/tracing/StrokeFile.h"

#include <charconv>
#include <cmath>
#include <pugixml.hpp>

#include "app/model/Model.h"

namespace {

// Letter outlines curve gently at the size shown: eight lines a curve follow them within a pixel.
constexpr int curveSegments = 8;

// Zero, negative and non-finite values all give the fallback, so sizes read through here are above
// zero whenever the fallback is.
double positive(const pugi::xml_node& node, const char* name, double fallback) {
    const double v = Model::number(node.attribute(name).value());
    return std::isfinite(v) && v > 0 ? v : fallback;
}

bool number(std::string_view text, std::size_t& at, double& value) {
    while (at < text.size() && (text[at] == ' ' || text[at] == ',' || text[at] == '\n' || text[at] == '\t'))
        ++at;
    const char* begin = text.data() + at;
    auto [end, ec] = std::from_chars(begin, text.data() + text.size(), value);
    // std::from_chars also reads "inf" and "nan", hence the finite check. On failure the position
    // stays at the text that did not read.
    if (ec != std::errc() || !std::isfinite(value)) return false;
    at += static_cast<std::size_t>(end - begin);
    return true;
}

double segmentDistance(rt::Point p, rt::Point a, rt::Point b) {
    const double ex = b.x - a.x, ey = b.y - a.y, span = ex * ex + ey * ey;
    // Clamping keeps the nearest point on the segment: for p (5,3), a (0,0), b (4,0), t is 20/16,
    // cut to 1, so the distance is measured from b. A zero-length segment measures from a.
    const double t = span > 0 ? std::clamp(((p.x - a.x) * ex + (p.y - a.y) * ey) / span, 0.0, 1.0) : 0;
    return std::hypot(p.x - (a.x + t * ex), p.y - (a.y + t * ey));
}

}  // namespace

std::optional<StrokeFile> StrokeFile::parse(std::string_view text, std::vector<std::string>& problems) {
    auto doc = Model::parse(text);
    if (!doc) {
        problems.push_back("not well-formed XML");
        return std::nullopt;
    }
    const pugi::xml_node root = doc->child("Strokes");
    if (!root) {
        problems.push_back("no Strokes element");
        return std::nullopt;
    }
    StrokeFile file;
    // The em is read before the forms because a form without a usable advance gets half of it, 500
    // for an em of 1000.
    file.em = positive(root, "em", file.em);
    file.ascent = positive(root, "ascent", file.ascent);
    file.descent = positive(root, "descent", file.descent);
    file.corridor = positive(root, "corridor", file.corridor);
    for (const pugi::xml_node& node : root.children("Form")) {
        LetterForm form;
        form.character = node.attribute("char").value();
        const std::string name = "form '" + form.character + "'";
        if (form.character.empty()) {
            problems.push_back("a form without a char");
            continue;
        }
        form.advance = positive(node, "advance", file.em / 2);
        form.outline = node.child("Outline").attribute("d").value();
        bool usable = true;
        int number = 0;
        for (const pugi::xml_node& stroke : node.children("Stroke")) {
            ++number;
            std::string error;
            StrokePath path = StrokePath::parse(stroke.attribute("d").value(), &error);
            if (path.empty()) {
                problems.push_back(name + " stroke " + std::to_string(number) + ": " + error);
                // The loop carries on after a bad stroke so that each one is reported; the whole
                // form is then left out, since a missing stroke would change the writing order.
                usable = false;
            }
            form.strokes.push_back(std::move(path));
        }
        if (form.strokes.empty()) {
            problems.push_back(name + " has no stroke");
            usable = false;
        }
        if (usable) file.forms.push_back(std::move(form));
    }
    return file;
}

const LetterForm* StrokeFile::form(std::string_view character) const {
    // With duplicate characters the first form in the file wins.
    for (const LetterForm& f : forms)
        if (f.character == character) return &f;
    return nullptr;
}

std::vector<std::vector<rt::Point>> StrokeFile::contours(std::string_view d) {
    std::vector<std::vector<rt::Point>> out;
    std::size_t at = 0;
    auto point = [&](rt::Point& p) { return number(d, at, p.x) && number(d, at, p.y); };
    while (true) {
        while (at < d.size() && (d[at] == ' ' || d[at] == '\n' || d[at] == '\t')) ++at;
        if (at >= d.size()) break;
        // Each point needs its own command letter: a second pair after one L arrives here as a
        // digit and is refused. A refusal returns nothing at all, not the contours read so far.
        const char c = d[at++];
        rt::Point p, control;
        if (c == 'M') {
            if (!point(p)) return {};
            out.push_back({p});
        } else if (c == 'L' && !out.empty()) {
            if (!point(p)) return {};
            out.back().push_back(p);
        } else if (c == 'Q' && !out.empty()) {
            if (!point(control) || !point(p)) return {};
            const rt::Point from = out.back().back();
            for (int i = 1; i <= curveSegments; ++i) {
                // From (0,0) with control (10,20) to (20,0), i = 4 gives t = 0.5 and the point
                // (10,10). The last step has t = 1 and lands on p.
                const double t = double(i) / curveSegments, u = 1 - t;
                out.back().push_back({u * u * from.x + 2 * u * t * control.x + t * t * p.x,
                                      u * u * from.y + 2 * u * t * control.y + t * t * p.y});
            }
        } else if (c == 'Z' && !out.empty()) {
            // No closing point is added; inside joins the last point to the first by its modulo.
            continue;
        } else {
            return {};
        }
    }
    return out;
}

bool StrokeFile::inside(const std::vector<std::vector<rt::Point>>& contours, rt::Point p, double tolerance) {
    int winding = 0;
    double nearest = INFINITY;
    for (const auto& poly : contours) {
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const rt::Point a = poly[i], b = poly[(i + 1) % poly.size()];
            const double side = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
            // The half-open y ranges count a vertex shared by two rising edges once. For the
            // square (0,0), (10,0), (10,10), (0,10) and p (5,5), the edge at x = 10 has side 50
            // and adds one; the edge at x = 0 falls with side 50 and subtracts nothing, so winding
            // is 1.
            if (a.y <= p.y && p.y < b.y && side > 0) ++winding;
            if (b.y <= p.y && p.y < a.y && side < 0) --winding;
            if (tolerance > 0) nearest = std::min(nearest, segmentDistance(p, a, b));
        }
    }
    // Without a positive tolerance, nearest is still infinite and winding alone decides.
    return winding != 0 || nearest <= tolerance;
}
