#pragma once

#include <vector>

#include "app/activities/tracing/StrokePath.h"

// Judges one try at one stroke as the pointer draws it: the try must begin at the stroke's start,
// stay inside a corridor around it, never run back, and cover most of its length. A dot is one
// press (and release) on its point. Plain rules, no display: the tracing page feeds it pointer
// positions in the stroke's own coordinates.
class StrokeJudge {
  public:
    enum class Verdict { tracing, accepted, leftCorridor, backwards, tooShort, wrongStart };

    // `corridor`: the corridor's full width; `coverage`: the share of the length to cover.
    StrokeJudge(StrokePath path, double corridor, double coverage = 0.9);

    // Each returns the verdict so far; once it is no longer `tracing` it stays as it is. A stroke
    // is accepted as soon as it is covered and the pointer is at its end, or on release.
    Verdict press(rt::Point p);
    Verdict move(rt::Point p);
    Verdict release(rt::Point p);

    Verdict verdict() const { return verdict_; }
    // The share of the stroke's length covered so far.
    double covered() const;
    const StrokePath& path() const { return path_; }

  private:
    void step(rt::Point p);
    void markCovered(double from, double to);

    StrokePath path_;
    double half_;
    double coverage_;
    Verdict verdict_ = Verdict::tracing;
    bool pressed_ = false;
    rt::Point last_;
    double along_ = 0;     // where the pointer is along the path
    double furthest_ = 0;  // the furthest it has been
    double binLength_ = 1;
    std::vector<bool> bins_;
};
