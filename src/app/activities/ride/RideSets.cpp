/*
 * Steps through the sets in a ring and returns the first one whose FirstLetterId lies within the
 * letter list, trying each set at most once per call.
 */
#include "app/activities/ride/RideSets.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/model/Model.h"
#include "runtime/app/Runtime.h"

std::optional<RideSets::Choice> RideSets::next(const std::vector<pugi::xml_node>& sets, int letterCount) {
    const double before = current_;
    const auto n = static_cast<double>(sets.size());
    for (std::size_t tries = 0; tries < sets.size(); ++tries) {
        current_ += 1;
        // The doubled fmod brings negative positions into range too: with 5 sets, 5 gives 0 and -1
        // gives 4. current_ itself is not wrapped.
        const double index = std::fmod(std::fmod(current_, n) + n, n);
        pugi::xml_node sequence = sets[static_cast<std::size_t>(index)];
        const std::string first = Model::text(sequence, "FirstLetterId");
        const double position = Model::integer(first);
        if (position < 1 || position > letterCount) {
            rt::Runtime::get().log("ride set " + Model::numberText(index + 1) +
                                   " cannot be played: FirstLetterId \"" + first + "\" names no letter of " +
                                   std::to_string(letterCount));
            continue;
        }
        Choice choice;
        choice.firstLetter = static_cast<int>(position) - 1;
        // In a list of 49 letters, a FirstLetterId of 47 gives firstLetter 46 and a count of 3.
        choice.count = std::min(letters, letterCount - choice.firstLetter);
        if (choice.count < letters) {
            rt::Runtime::get().log("ride set " + Model::numberText(index + 1) + " has only " +
                                   std::to_string(choice.count) + " letters");
        }
        return choice;
    }
    current_ = before;
    return std::nullopt;
}
