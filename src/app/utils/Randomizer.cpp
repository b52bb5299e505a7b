/*
 * Turns the runtime's random draws into whole numbers and shuffled sequences.
 */
#include "app/utils/Randomizer.h"

#include <algorithm>
#include <limits>

#include "runtime/app/Runtime.h"

double Randomizer::draw() {
    return rt::Runtime::get().random();
}

double Randomizer::getRandom(double min, double max) {
    return std::floor(min + (max - min + 1) * draw());
}

std::vector<int> Randomizer::getRandomNumbers(double max, int min) {
    std::vector<int> numbers;
    // Stopping one below the largest int keeps the last ++value from overflowing.
    const double top = std::min(max, static_cast<double>(std::numeric_limits<int>::max() - 1));
    for (int value = min; value <= top; ++value) numbers.push_back(value);
    shuffle(numbers);
    return numbers;
}
