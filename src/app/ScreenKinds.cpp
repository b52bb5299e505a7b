/*
 * Keeps the table that ties menu ids 1 to 4 to a screen name and a maker, and finds rows by id.
 */
#include "app/ScreenKinds.h"

#include "app/view/AlphabetsView.h"
#include "app/view/BingoView.h"
#include "app/view/PopView.h"
#include "app/view/RideView.h"

namespace {

template <class View>
std::shared_ptr<Screen> make() {
    return std::make_shared<View>();
}

}  // namespace

const ScreenKinds& screenKinds() {
    static const ScreenKinds kinds = {
        {1, "alphabetsView", make<AlphabetsView>},
        {2, "bingoView", make<BingoView>},
        {3, "popView", make<PopView>},
        {4, "rideView", make<RideView>},
    };
    return kinds;
}

// The result points into the caller's table and is valid only as long as that is; an unknown id
// gives null.
const ScreenKind* findScreenKind(const ScreenKinds& kinds, int menuId) {
    for (const auto& kind : kinds)
        if (kind.menuId == menuId) return &kind;
    return nullptr;
}
