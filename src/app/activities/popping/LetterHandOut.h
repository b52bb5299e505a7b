#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

// The rules of one popping game, apart from how it is shown: its settings brought into range, and
// which letter each gun carries. The guns start with the first entries of a shuffled order; each
// burst hands the gun the next fresh entry while there is one, then the oldest one burst.
class LetterHandOut {
  public:
    static constexpr int maxGuns = 8;
    // What a game time that cannot be played becomes, and the longest game.
    static constexpr int defaultTime = 60;
    static constexpr int longestTime = 3600;

    struct Settings {
        int time = defaultTime;
        int guns = 0;
    };
    // The content file's game time and gun count as they will be played with `letters` letters;
    // `log` receives one line per value that had to be changed.
    static Settings playableSettings(int letters, const std::function<void(const std::string&)>& log);

    // The letter position the next burst brings, with G guns, the score s after the burst and L
    // letters: the next fresh entry of the shuffled order while there is one, then the oldest
    // entry of the burst history (taken out of it). -1 when neither is left.
    static int nextLetterPosition(int guns, int score, int letters, std::deque<int>& burstIds);

    // A new game: `guns` guns over `letters` letters, freshly shuffled, no bursts yet.
    void newGame(int letters, int guns);
    void setOrder(std::vector<int> order) { order_ = std::move(order); }
    const std::vector<int>& order() const { return order_; }
    // The letter (its index in the game's letter list) at `position` of the order.
    int letterAt(int position) const { return order_.at(static_cast<std::size_t>(position)); }

    // The gun holding `position` burst its balloon, bringing the score to `score`: the position it
    // carries now (the same one when nothing else is left to hand out).
    int afterBurst(int position, int score);

  private:
    std::vector<int> order_;
    std::deque<int> burstIds_;
    int guns_ = 0;
};
