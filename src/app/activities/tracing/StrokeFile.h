#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/activities/tracing/StrokePath.h"

// The tracing strokes of a pack, read from the file its content file names: for every letter form
// (one character, "A" or "a") its outline as drawn in the pack's children's font and its strokes in
// writing order, each a path from where the pen goes down to where it lifts. All in the form's em
// box: `em` units to the em, x from the form's pen origin, y down from the ascent line.
//
//   <Strokes em="1000" ascent="830" descent="264" corridor="0.12">
//     <Form char="A" advance="681">
//       <Outline d="M ... Z"/>
//       <Stroke d="M 336 139 L 58 808"/>   (lines L, curves Q; a lone M is a dot)
struct LetterForm {
    std::string character;
    double advance = 0;
    std::string outline;  // path data: M, L, Q and Z, absolute
    std::vector<StrokePath> strokes;
};

class StrokeFile {
  public:
    double em = 1000;
    double ascent = 800;
    double descent = 200;
    // The corridor a stroke is judged in, as a share of the em.
    double corridor = 0.12;
    std::vector<LetterForm> forms;

    // Reads the file's text; forms that cannot be used (no character, no stroke, a stroke that does
    // not read) are left out, each with a line in `problems`. Nothing when the text is not a stroke
    // file at all (the reason in `problems`). Never throws.
    static std::optional<StrokeFile> parse(std::string_view text, std::vector<std::string>& problems);

    // The form of one character, or null.
    const LetterForm* form(std::string_view character) const;

    // The outline's closed contours, curves flattened; empty when `d` is not M/L/Q/Z path data.
    static std::vector<std::vector<rt::Point>> contours(std::string_view d);
    // Whether `p` lies inside the contours (non-zero winding, as fonts fill), or within `tolerance`
    // of their edge.
    static bool inside(const std::vector<std::vector<rt::Point>>& contours, rt::Point p,
                       double tolerance = 0);
};
