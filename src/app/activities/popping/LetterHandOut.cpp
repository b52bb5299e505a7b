/*
 * Reads the game's time and gun count from the content, brings them into range and deals letters
 * to guns. A game begins with newGame, which shuffles the order; afterBurst then works on that
 * order, the gun count and the history of burst positions. Positions index the shuffled order, not
 * the letter list.
 */
#include "app/activities/popping/LetterHandOut.h"

#include <algorithm>
#include <cmath>

#include "app/model/Model.h"
#include "app/utils/Randomizer.h"

namespace {

std::string configuration(std::size_t position) {
    auto values = Model::children(Model::find("ConfigurationValues"), "Configuration");
    return position < values.size() ? Model::attribute(values[position], "value") : "";
}

}  // namespace

LetterHandOut::Settings LetterHandOut::playableSettings(int letters,
                                                        const std::function<void(const std::string&)>& log) {
    Settings s;
    const std::string timeText = configuration(0), gunsText = configuration(1);
    const double time = Model::integer(timeText);
    if (std::isnan(Model::number(timeText)) || time < 1) {
        s.time = defaultTime;
        log("popping game time \"" + timeText + "\" cannot be played; the game lasts " +
            std::to_string(s.time) + " seconds");
    } else if (time > longestTime) {
        s.time = longestTime;
        log("popping game time \"" + timeText + "\" is too long; the game lasts " + std::to_string(s.time) +
            " seconds");
    } else {
        s.time = static_cast<int>(time);
    }

    // Each gun needs its own colour and a letter of its own, with one letter left over to refill.
    const int most = letters > 1 ? std::min(maxGuns, letters - 1) : std::max(letters, 0);
    // Falls to 0 when there are no letters, because std::clamp needs a lower bound no higher than
    // the upper one.
    const int least = std::min(1, most);
    const double wanted = Model::integer(gunsText);
    s.guns = static_cast<int>(std::clamp(wanted, static_cast<double>(least), static_cast<double>(most)));
    if (std::isnan(Model::number(gunsText)) || wanted != s.guns) {
        log("popping guns \"" + gunsText + "\" cannot be played with " + std::to_string(letters) +
            " letters; the game has " + std::to_string(s.guns) + " guns");
    }
    return s;
}

// With 3 guns and 5 letters, scores 1 and 2 bring the fresh positions 3 and 4; score 3 would give
// 5, past the end, so the oldest burst position returns.
int LetterHandOut::nextLetterPosition(int G, int s, int L, std::deque<int>& history) {
    if (G + s - 1 <= L - 1) return G + s - 1;
    if (history.empty()) return -1;
    int p = history.front();
    history.pop_front();
    return p;
}

void LetterHandOut::newGame(int letters, int guns) {
    guns_ = guns;
    burstIds_.clear();
    order_ = Randomizer::getRandomNumbers(letters - 1);
}

int LetterHandOut::afterBurst(int position, int score) {
    int p = nextLetterPosition(guns_, score, static_cast<int>(order_.size()), burstIds_);
    // Only a single letter for a single gun leaves nothing else to hand out: it comes back.
    if (p < 0) p = position;
    // Recorded only after the next position is chosen, so that with an empty history the letter
    // just burst is not drawn straight back.
    burstIds_.push_back(position);
    return p;
}
