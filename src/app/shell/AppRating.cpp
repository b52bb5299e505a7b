/*
 * Lays out the info panel and wires its buttons. The constructor builds the fixed parts, with the
 * about card showing; the icons belong to the menu bar, so the owner hands them over through
 * setIcons() once the panel exists. From then on a tap switches between the about card and the
 * more-apps view or opens a page named in the content file. Each listener made by bind() is
 * remembered in bindings_ so that releaseIcons() can take it off again, while CLOSE and CORNER are
 * only dispatched for the owner to act on.
 */
#include "app/shell/AppRating.h"

#include "app/corner/CornerButton.h"
#include "app/library/AppLogo.h"
#include "app/library/CloseBtn.h"
#include "app/model/Model.h"
#include "app/shell/RatingIcon.h"
#include "app/shell/RatingIcons.h"
#include "app/utils/Device.h"
#include "app/view/BackGround.h"
#include "app/view/icons/ObjectBox.h"
#include "runtime/app/Application.h"
#include "runtime/app/Runtime.h"
#include "runtime/display/Drawing.h"
#include "runtime/display/TextField.h"

namespace {

std::shared_ptr<rt::DisplayObject> art(const char* name, const char* file, double x, double y) {
    auto d = rt::Drawing::fromLibrary(std::string("Assets/Library/") + file);
    d->setName(name);
    d->setX(x);
    d->setY(y);
    return d;
}

std::string cornerLabel() {
    return Model::uiText("CornerTitle", "Parents' corner");
}

}  // namespace

// Static, so the text can be had without a panel. The version is asked for at run time: "1.2"
// would make the first line "ABC Play 1.2".
std::string AppRating::aboutText() {
    return "ABC Play " + rt::Runtime::get().application().versionNumber() +
           "\nPictures: Twemoji by Twitter, Inc and other contributors, CC-BY 4.0."
           "\nFonts: Andika, Source Sans 3, Open Sans, Noto Sans Devanagari (SIL OFL)."
           "\nVoice: Festival. Music: FluidSynth.";
}

AppRating::AppRating() {
    const double W = Device::Width, H = Device::Height;
    bg = art("bg", "AppRating_bg.svg", 0, 0);
    bg->setWidth(W);
    bg->setHeight(H);
    addChild(bg);

    aboutus = std::make_shared<rt::Container>();
    aboutus->setName("aboutus");
    // Centres the 520-wide card: on a stage 600 wide it starts at 40.
    aboutus->setX((W - 520) / 2);
    aboutus->setY(110);
    aboutus->addChild(rt::Drawing::fromLibrary("Assets/Library/AppRating_aboutus.svg"));
    auto about = std::make_shared<rt::TextField>();
    about->setName("aboutTxt");
    about->setFont("CeesHand");
    about->setSize(22);
    about->setColor(0x3d2b1f);
    about->setAlign(rt::TextField::Align::center);
    about->setMultiline(true);
    // The field is inset by 36 on both sides of the card: 36 + 448 + 36 = 520.
    about->setX(36);
    about->setY(100);
    about->setWidth(448);
    about->setHeight(250);
    about->setText(aboutText());
    about->setMouseEnabled(false);
    aboutus->addChild(about);
    aboutus->addChild(art("feedBtn", "AppRating_feedBtn.svg", 130, 370));
    aboutus->addChild(art("fbBtn", "AppRating_fbBtn.svg", 146, 474));
    aboutus->addChild(art("twBtn", "AppRating_twBtn.svg", 278, 474));
    addChild(aboutus);

    // Past the grown-up check already: the parents' settings are one tap away, in the top corner
    // where neither the card nor the menu bar below covers them on any stage's height.
    auto corner = std::make_shared<CornerButton>("cornerBtn", 260, 56);
    corner->setLabel(cornerLabel());
    corner->setX(10);
    corner->setY(8);
    corner->addEventListener(rt::Event::CLICK, guard([this](rt::Event&) { dispatchEvent(CORNER); }));
    addChild(corner);

    closeBtn = std::make_shared<CloseBtn>();
    closeBtn->setName("closeBtn");
    closeBtn->setX(W - 65);
    closeBtn->setY(5);
    addChild(closeBtn);

    auto tiler = std::make_shared<BackGround>();
    tiler->setMouseEnabled(false);
    tiler->setMouseChildren(false);
    // Index 0 puts the tiles beneath bg, which was added first and would otherwise be covered by
    // them.
    addChildAt(tiler, 0);
    tiler->init(Model::imgPath + Model::rootText("AppBackgroundImage"));

    closeBtn->addEventListener(rt::Event::CLICK, guard([this](rt::Event&) { dispatchEvent(CLOSE); }));
    // Only the panel's own removal counts. An event whose target is something inside it, such as
    // the more-apps view being swapped out, must not cut the icons off while the panel is open.
    addEventListener(rt::Event::REMOVED_FROM_STAGE, guard([this](rt::Event& e) {
                         if (e.target() == this) releaseIcons();
                     }));
    stop();
}

AppRating::~AppRating() {
    releaseIcons();
}

// A missing button is skipped, so callers can pass the result of a lookup unchecked. The binding
// keeps a weak pointer and so does not prolong the target's life.
void AppRating::bind(const std::shared_ptr<rt::EventDispatcher>& target, std::function<void()> action) {
    if (!target) return;
    rt::ListenerId id = target->addEventListener(rt::Event::CLICK, guard([action](rt::Event&) { action(); }));
    bindings_.push_back({target, id});
}

// Can be called repeatedly: the list is emptied, and a target that has already died is passed
// over. The owner, the removal listener and the destructor may all get here for one closing.
void AppRating::releaseIcons() {
    for (const Binding& b : bindings_) {
        if (auto target = b.target.lock()) target->removeEventListener(b.id);
    }
    bindings_.clear();
}

void AppRating::open(const std::string& element) {
    rt::Runtime::get().application().navigateToURL(Model::findText(element), "_blank");
}

// Expects the menu bar's icons and may be called again with the same set. Without icons it returns
// early, and then the three buttons on the about card are not bound either.
void AppRating::setIcons(const std::shared_ptr<RatingIcons>& icons) {
    if (!icons) return;
    auto icon1 = icons->child<RatingIcon>("icon_1");
    auto icon2 = icons->child<RatingIcon>("icon_2");
    auto icon3 = icons->child<RatingIcon>("icon_3");
    // Each icon rests on the frame of its own number, while the strip that holds them plays on
    // from frame 2; Main::closeInfoPanel() sends it back to frame 1.
    if (icon1) icon1->gotoAndStop(1);
    if (icon2) icon2->gotoAndStop(2);
    if (icon3) icon3->gotoAndStop(3);
    icons->gotoAndPlay(2);
    // Old bindings go before new ones are made; otherwise a second call would leave two listeners
    // on an icon and one tap would open its page twice.
    releaseIcons();
    bind(icon1, [this] { showAbout(); });
    bind(icon2, [this] { rate(); });
    bind(icon3, [this] { showMoreApps(); });
    bind(aboutus->getChildByName("feedBtn"), [] { open("FeedbackURL"); });
    bind(aboutus->getChildByName("fbBtn"), [] { open("FacebookURL"); });
    bind(aboutus->getChildByName("twBtn"), [] { open("TwitterURL"); });
}

// Drops the more-apps view rather than hiding it, so showMoreApps() builds it anew from the
// content.
void AppRating::showAbout() {
    aboutus->setVisible(true);
    if (moreApps) {
        removeChild(moreApps.get());
        moreApps.reset();
    }
}

void AppRating::rate() {
    open("RateUsURL");
}

void AppRating::showMoreApps() {
    const double W = Device::Width;
    aboutus->setVisible(false);
    // A second tap on the icon replaces the view instead of stacking another on top.
    if (moreApps) removeChild(moreApps.get());
    moreApps = std::make_shared<rt::Container>();
    moreApps->setName("moreApps");
    auto card = rt::Drawing::fromLibrary("Assets/Library/AppRating_moreApps.svg");
    card->setX((W - 520) / 2);
    card->setY(90);
    moreApps->addChild(card);
    auto logo = std::make_shared<AppLogo>();
    logo->setScaleX(0.5);
    logo->setScaleY(0.5);
    logo->setX((W - logo->width()) / 2);
    logo->setY(0);
    moreApps->addChild(logo);

    auto apps = Model::children(Model::find("Apps"), "App");
    for (std::size_t i = 0; i < apps.size(); ++i) {
        auto box = std::make_shared<ObjectBox>();
        box->setName("app_" + std::to_string(i));
        // Steps of 200 starting at -180: the first three apps get -180, 20 and 220.
        double offset = static_cast<double>(i) * 200 - 180;
        box->addImage(Model::text(apps[i], "ImageURL"), "center middle", "", static_cast<double>(i), 0, 0,
                      false, true, 0, offset);
        // The listener is stored in the box, so a strong pointer here would make the box keep
        // itself alive.
        std::weak_ptr<ObjectBox> weak = box;
        box->addEventListener(rt::Event::CLICK, guard([weak](rt::Event&) {
                                  auto b = weak.lock();
                                  if (!b) return;
                                  // The list is read again at the tap and the box's id serves as
                                  // the index into it, so the id must match the app's place; one
                                  // past the end opens nothing.
                                  auto all = Model::children(Model::find("Apps"), "App");
                                  auto at = static_cast<std::size_t>(b->id);
                                  if (at < all.size()) {
                                      rt::Runtime::get().application().navigateToURL(
                                          Model::text(all[at], "AppURL"), "_blank");
                                  }
                              }));
        moreApps->addChild(box);
    }
    addChild(moreApps);
}
