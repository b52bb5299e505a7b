#include "app/shell/ScreenKinds.h"

#include "app/activities/bingo/BingoView.h"
#include "app/activities/letters/AlphabetsView.h"
#include "app/activities/popping/PopView.h"
#include "app/activities/ride/RideView.h"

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

const ScreenKind* findScreenKind(const ScreenKinds& kinds, int menuId) {
    for (const auto& kind : kinds)
        if (kind.menuId == menuId) return &kind;
    return nullptr;
}
