/*
 * Gathers the activity rows into one table and answers questions about such a table: which row
 * relearning opens and which page assets are needed. The lookups take the table as an argument, so
 * they work on any set of rows.
 */
#include "app/shell/ScreenKinds.h"

#include <algorithm>

#include "app/activities/bingo/BingoActivity.h"
#include "app/activities/letters/LettersActivity.h"
#include "app/activities/popping/PoppingActivity.h"
#include "app/activities/ride/RideActivity.h"
#include "app/activities/tracing/TracingActivity.h"
#include "app/corner/CornerView.h"

const ScreenKinds& screenKinds() {
    // Built on the first call and kept until the program ends, so references to it stay valid.
    static const ScreenKinds kinds = {
        lettersActivity(), bingoActivity(),   poppingActivity(),
        rideActivity(),    tracingActivity(), cornerScreen(),
    };
    return kinds;
}

const ScreenKind* relearnKind(const ScreenKinds& kinds) {
    for (const auto& kind : kinds)
        if (kind.opensOnRelearn) return &kind;
    return nullptr;
}

const std::vector<std::string>& shellPageAssets() {
    // The menu's music.
    static const std::vector<std::string> names = {"LoopMusicLetterRide"};
    return names;
}

std::vector<std::string> allPageAssets(const ScreenKinds& kinds) {
    std::vector<std::string> all = shellPageAssets();
    for (const auto& kind : kinds)
        for (const auto& name : kind.pageAssets)
            if (std::find(all.begin(), all.end(), name) == all.end()) all.push_back(name);
    return all;
}
