#include "app/activities/tracing/StrokeJudge.h"

#include <algorithm>
#include <cmath>

namespace {

double distance(rt::Point a, rt::Point b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

}  // namespace

StrokeJudge::StrokeJudge(StrokePath path, double corridor, double coverage)
    : path_(std::move(path)), half_(std::max(corridor, 1e-6) / 2), coverage_(coverage) {
    if (path_.empty()) {
        verdict_ = Verdict::tooShort;
        return;
    }
    // Bins far finer than the corridor: the covered share is exact to a fraction of a percent.
    const double length = path_.length();
    const auto count = std::clamp<std::size_t>(std::size_t(std::ceil(length / (half_ / 8))), 1, 4096);
    binLength_ = length > 0 ? length / double(count) : 1;
    bins_.assign(count, false);
}

StrokeJudge::Verdict StrokeJudge::press(rt::Point p) {
    if (verdict_ != Verdict::tracing || pressed_) return verdict_;
    pressed_ = true;
    last_ = p;
    // A try begins on the start dot, not anywhere along the stroke.
    if (distance(p, path_.start()) > half_) return verdict_ = Verdict::wrongStart;
    along_ = furthest_ = path_.project(p, 0, half_).along;
    return verdict_;
}

StrokeJudge::Verdict StrokeJudge::move(rt::Point p) {
    if (verdict_ != Verdict::tracing || !pressed_) return verdict_;
    // Pointer events come far apart when the hand is quick: the way between them is judged too,
    // so a jump across the letter does not count as following it.
    const double gap = distance(last_, p);
    const int steps = std::max(1, int(std::ceil(gap / (half_ / 2))));
    const rt::Point from = last_;
    for (int i = 1; i <= steps && verdict_ == Verdict::tracing; ++i) {
        const double t = double(i) / steps;
        step({from.x + t * (p.x - from.x), from.y + t * (p.y - from.y)});
    }
    last_ = p;
    return verdict_;
}

StrokeJudge::Verdict StrokeJudge::release(rt::Point p) {
    if (verdict_ != Verdict::tracing || !pressed_) return verdict_;
    move(p);
    if (verdict_ != Verdict::tracing) return verdict_;
    if (path_.isDot()) return verdict_ = Verdict::accepted;
    return verdict_ = covered() >= coverage_ ? Verdict::accepted : Verdict::tooShort;
}

double StrokeJudge::covered() const {
    if (path_.isDot()) return verdict_ == Verdict::accepted ? 1 : 0;
    if (bins_.empty()) return 0;
    return double(std::count(bins_.begin(), bins_.end(), true)) / double(bins_.size());
}

void StrokeJudge::step(rt::Point p) {
    if (path_.isDot()) {
        if (distance(p, path_.start()) > half_) verdict_ = Verdict::leftCorridor;
        return;
    }
    // Only the stretch just behind and ahead of the pointer is searched, so a stroke that comes
    // back near itself (the ring of an "o") is followed round, not cut short where it closes.
    const auto near = path_.project(p, furthest_ - 2 * half_, furthest_ + 4 * half_);
    if (near.distance > half_) {
        verdict_ = Verdict::leftCorridor;
        return;
    }
    if (near.along < furthest_ - half_) {
        verdict_ = Verdict::backwards;
        return;
    }
    markCovered(along_, near.along);
    along_ = near.along;
    furthest_ = std::max(furthest_, along_);
    if (covered() >= coverage_ && path_.length() - along_ <= half_) verdict_ = Verdict::accepted;
}

void StrokeJudge::markCovered(double from, double to) {
    if (from > to) std::swap(from, to);
    const auto last = bins_.size() - 1;
    const auto first = std::min(last, std::size_t(std::max(0.0, from / binLength_)));
    const auto end = std::min(last, std::size_t(std::max(0.0, to / binLength_)));
    for (std::size_t i = first; i <= end; ++i) bins_[i] = true;
}
