/*
 * Builds a settings screen in rows: three volumes, three toggles, the installed packs and a reset
 * button. The constructor lays the rows out from top to bottom with one shared row height. A click
 * on a volume or toggle changes the value in Settings, saves it and redraws the control from the
 * stored value, so the screen holds no second copy of it. Choosing another pack and leaving the
 * screen are only announced by events, while a reset goes through a dialog that onBack also knows
 * about.
 */
#include "app/corner/CornerView.h"

#include <algorithm>
#include <cmath>

#include "app/corner/CornerButton.h"
#include "app/library/CloseBtn.h"
#include "app/media/SoundPlayer.h"
#include "app/model/Model.h"
#include "app/service/Packs.h"
#include "app/service/SO.h"
#include "app/service/Settings.h"
#include "app/shell/Main.h"
#include "app/utils/Device.h"
#include "app/utils/Script.h"
#include "app/view/AlertView.h"
#include "runtime/app/Application.h"
#include "runtime/app/Runtime.h"
#include "runtime/display/Shape.h"
#include "runtime/display/TextField.h"

namespace {

constexpr double side = 24;        // the margin at either side
constexpr double controlX = 220;   // where the controls of a row begin
constexpr double buttonSide = 64;  // a finger's worth
constexpr double volumeStep = 0.1;
constexpr rt::Color ink = 0x2e2c7b;

// The corner's texts: the pack's own words ("Corner" + `key`), else these English ones.
std::string uiText(const std::string& key, const std::string& english) {
    return Model::uiText("Corner" + key, english);
}

// What a parent changed: a progress line.
void log(const std::string& line) {
    rt::Runtime::get().debug(line);
}

std::string percentText(double level) {
    // Rounds instead of cutting off: 0.29 * 100 is slightly below 29 in floating point and would
    // otherwise show as 28%.
    return std::to_string(static_cast<int>(std::lround(level * 100))) + "%";
}

std::shared_ptr<rt::TextField> textField(const std::string& text, double size, const std::string& latinFont) {
    auto field = std::make_shared<rt::TextField>();
    field->setFont(Script::fontFor(text, latinFont));
    field->setSize(size);
    field->setColor(ink);
    field->setMouseEnabled(false);
    field->setText(text);
    return field;
}

}  // namespace

// The two sound names are the same ones changeVolume plays as samples, so a change to one place
// has to be made in the other.
ScreenKind cornerScreen() {
    return {cornerMenuId,
            "cornerView",
            [] { return std::make_shared<CornerView>(); },
            {"CorrectSelection_1", "TappedCorrect"},
            false,
            false};
}

CornerView::CornerView()
    : sample_(std::make_shared<SoundPlayer>(SoundGroup::speech)),
      effectSample_(std::make_shared<SoundPlayer>(SoundGroup::effects)) {
    setName("cornerView");
    addBackground();
    const double H = Device::Height;
    const double top = 96;
    // Eight rows share what the stage has below the title, never less than a finger needs.
    rowHeight_ = std::clamp((H - top - 12) / 8, buttonSide + 8, 110.0);
    addTitle();
    // The row gets the address of the setting itself, so it reads and writes that value directly.
    addVolume("speech", uiText("Speech", "Speech"), SoundGroup::speech, &Settings::speechVolume, top);
    addVolume("music", uiText("Music", "Music"), SoundGroup::music, &Settings::musicVolume, top + rowHeight_);
    addVolume("effects", uiText("Effects", "Effects"), SoundGroup::effects, &Settings::effectsVolume,
              top + 2 * rowHeight_);
    addToggles(top + 3 * rowHeight_);
    addPacks(top + 6 * rowHeight_);
    addReset(top + 7 * rowHeight_);
    // Needs the three buttons that addToggles creates, and gives them their first labels and
    // colours.
    refreshToggles();
    // F11 switches fullscreen from here too; the shell has handled it by the time the stage hears it.
    listenOnStage(rt::Event::KEY_DOWN, keyListener_, [this](rt::Event& e) {
        if (e.key == rt::Event::KEY_FULLSCREEN) refreshToggles();
    });
}

bool CornerView::onBack() {
    // An open question takes the first press of back; the next one leaves the screen.
    if (dialog_) {
        closeDialog();
        return true;
    }
    dispatchEvent(HOME_CLICK);
    return true;
}

void CornerView::addTitle() {
    const double W = Device::Width;
    auto title = textField(uiText("Title", "Parents' corner"), 40, "SourceSans");
    title->setName("cornerTitle");
    title->setBold(true);
    title->setX(side);
    title->setY(22);
    title->setWidth(W - 2 * side - 70);
    title->setHeight(title->textHeight() + 4);
    addChild(title);

    auto close = std::make_shared<CloseBtn>();
    close->setName("closeBtn");
    close->setX(W - 70);
    close->setY(14);
    close->addEventListener(rt::Event::CLICK, guard([this](rt::Event&) { dispatchEvent(HOME_CLICK); }));
    addChild(close);
}

std::shared_ptr<rt::TextField> CornerView::addLabel(const std::string& text, double y) {
    auto label = textField(text, 28, "SourceSans");
    label->setX(side);
    label->setWidth(controlX - side - 8);
    label->setHeight(label->textHeight() + 4);
    // Centres the label on the row's buttons: a label 36 high beside a button of 64 starts 14
    // below y.
    label->setY(y + (buttonSide - label->height()) / 2);
    addChild(label);
    return label;
}

void CornerView::addVolume(const std::string& name, const std::string& label, SoundGroup group, double* level,
                           double y) {
    const double W = Device::Width;
    addLabel(label, y);
    // Taken before the row is appended, so it is the index this row will have. The handlers keep
    // the index rather than a reference, which could go stale as volumes_ grows.
    const std::size_t row = volumes_.size();
    auto down = std::make_shared<CornerButton>(name + "Down", buttonSide, buttonSide);
    down->setLabel("-");
    down->setX(controlX);
    down->setY(y);
    down->addEventListener(rt::Event::CLICK,
                           guard([this, row](rt::Event&) { changeVolume(row, -volumeStep); }));
    addChild(down);

    auto up = std::make_shared<CornerButton>(name + "Up", buttonSide, buttonSide);
    up->setLabel("+");
    up->setX(W - side - buttonSide);
    up->setY(y);
    up->addEventListener(rt::Event::CLICK, guard([this, row](rt::Event&) { changeVolume(row, volumeStep); }));
    addChild(up);

    VolumeRow volume{group, level, std::make_shared<rt::Shape>(), textField("", 22, "SourceSans")};
    // The bar fills the space between the buttons with 10 pixels on either side. With W = 480, "+"
    // stands at 392 and the bar starts at 294, so it is 88 wide.
    const double barX = controlX + buttonSide + 10, barW = up->x() - 10 - barX;
    volume.bar->setName(name + "Level");
    volume.bar->setX(barX);
    volume.bar->setY(y + 12);
    volume.bar->setMouseEnabled(false);
    addChild(volume.bar);
    volume.percent->setName(name + "Percent");
    volume.percent->setAlign(rt::TextField::Align::center);
    volume.percent->setX(barX);
    volume.percent->setWidth(barW);
    volume.percent->setY(y + buttonSide - 26);
    volume.percent->setHeight(28);
    addChild(volume.percent);
    volumes_.push_back(volume);
    showVolume(volumes_.back());
}

void CornerView::showVolume(const VolumeRow& row) {
    // The percent field was given the bar's width in addVolume, so it serves as the record of it.
    // With 88 pixels a level of 0.5 fills 44.
    const double width = row.percent->width();
    row.bar->clear();
    row.bar->fillRect({0, 0, width, 16}, 0xffffff, 1, 8);
    row.bar->fillRect({0, 0, width * *row.level, 16}, 0x2e7d32, 1, 8);
    row.percent->setText(percentText(*row.level));
}

void CornerView::changeVolume(std::size_t row, double step) {
    VolumeRow& volume = volumes_[row];
    *volume.level = std::clamp(std::round((*volume.level + step) * 10) / 10, 0.0, 1.0);
    // Applied before the sample is played below, so that the sample sounds at the new level.
    Settings::apply();
    Settings::save();
    showVolume(volume);
    // Indexed by the group's numeric value, so the order must match that of SoundGroup.
    static const char* names[] = {"speech", "music", "effects"};
    log("settings: " + std::string(names[static_cast<int>(volume.group)]) + " volume " +
        Model::numberText(*volume.level));
    // A parent hears the level just chosen (music is heard from the menu's own tune).
    if (volume.group == SoundGroup::speech) sample_->playSound(Model::getPages("CorrectSelection_1"));
    if (volume.group == SoundGroup::effects) effectSample_->playSound(Model::getPages("TappedCorrect"));
}

void CornerView::addToggles(double y) {
    const double W = Device::Width, width = W - side - controlX;
    struct Toggle {
        const char* name;
        std::string label;
        // Points to the member that receives the button, so one loop can fill all three before the
        // listeners below use them.
        std::shared_ptr<CornerButton>* button;
    };
    const Toggle toggles[] = {
        {"muteBtn", uiText("Sound", "All sound"), &muteBtn_},
        {"captionsBtn", uiText("Captions", "Captions"), &captionsBtn_},
        {"fullscreenBtn", uiText("Fullscreen", "Fullscreen"), &fullscreenBtn_},
    };
    for (const Toggle& toggle : toggles) {
        addLabel(toggle.label, y);
        auto button = std::make_shared<CornerButton>(toggle.name, width, buttonSide);
        button->setX(controlX);
        button->setY(y);
        addChild(button);
        *toggle.button = button;
        y += rowHeight_;
    }
    muteBtn_->addEventListener(rt::Event::CLICK, guard([this](rt::Event&) {
                                   Settings::muted = !Settings::muted;
                                   Settings::apply();
                                   Settings::save();
                                   log(std::string("settings: sound ") + (Settings::muted ? "muted" : "on"));
                                   refreshToggles();
                               }));
    captionsBtn_->addEventListener(
        rt::Event::CLICK, guard([this](rt::Event&) {
            Settings::captions = !Settings::captions;
            Settings::apply();
            Settings::save();
            log(std::string("settings: captions ") + (Settings::captions ? "on" : "off"));
            refreshToggles();
        }));
    fullscreenBtn_->addEventListener(rt::Event::CLICK, guard([this](rt::Event&) {
                                         rt::Application& app = rt::Runtime::get().application();
                                         app.setFullscreen(!app.fullscreen());
                                         // Stores what the application reports after the request,
                                         // not what was asked for. refreshToggles asks the
                                         // application too, so the label follows the real state of
                                         // the window.
                                         Settings::fullscreen = app.fullscreen();
                                         Settings::save();
                                         refreshToggles();
                                     }));
}

void CornerView::refreshToggles() {
    const std::string on = uiText("On", "On"), off = uiText("Off", "Off");
    muteBtn_->setLabel(Settings::muted ? uiText("Muted", "Muted") : on);
    // Lit means muted here, with a label of its own, whereas the other two buttons are lit when
    // their setting is on.
    muteBtn_->setLit(Settings::muted);
    captionsBtn_->setLabel(Settings::captions ? on : off);
    captionsBtn_->setLit(Settings::captions);
    const bool full = rt::Runtime::get().application().fullscreen();
    fullscreenBtn_->setLabel(full ? on : off);
    fullscreenBtn_->setLit(full);
}

void CornerView::addPacks(double y) {
    const double W = Device::Width;
    addLabel(uiText("Language", "Language"), y);
    const std::vector<Pack> packs = Packs::installed();
    const std::string open = Packs::keyOf(rt::Runtime::get().application().appDir());
    // Leaves before the width is worked out, which would divide by the number of packs.
    if (packs.empty()) return;
    const double gap = 8, span = W - side - controlX;
    // The packs share one row, so more packs mean narrower buttons: with W = 480 the span is 236,
    // and two packs get (236 - 8) / 2 = 114 each.
    const double width =
        (span - gap * static_cast<double>(packs.size() - 1)) / static_cast<double>(packs.size());
    // The title tells packs apart only where two share a language.
    auto named = [&packs](const Pack& pack) {
        const auto same = std::count_if(packs.begin(), packs.end(), [&pack](const Pack& other) {
            return other.language == pack.language;
        });
        // The count includes the pack itself, so a language found once gives 1 and the plain name.
        return same > 1 ? pack.name + " " + pack.title : pack.name;
    };
    double x = controlX;
    for (std::size_t k = 0; k < packs.size(); ++k) {
        const Pack& pack = packs[k];
        auto button = std::make_shared<CornerButton>("pack_" + std::to_string(k), width, buttonSide);
        button->setLabel(named(pack));
        button->setLit(pack.key == open);
        button->setX(x);
        button->setY(y);
        // The key is copied into the handler because packs is a local list that is gone by the
        // time of a click. The pack already open does nothing; for another one the key travels in
        // the event's data.
        button->addEventListener(rt::Event::CLICK, guard([this, key = pack.key, open](rt::Event&) {
                                     if (key == open) return;
                                     rt::Event change(Main::CHANGE_PACK, true);
                                     change.data = key;
                                     dispatchEvent(change);
                                 }));
        addChild(button);
        packBtns_.push_back(button);
        x += width + gap;
    }
}

void CornerView::addReset(double y) {
    const double W = Device::Width;
    auto reset = std::make_shared<CornerButton>("resetBtn", W - 2 * side, buttonSide);
    reset->setLabel(uiText("Reset", "Reset progress"));
    reset->setX(side);
    reset->setY(y);
    reset->addEventListener(rt::Event::CLICK, guard([this](rt::Event&) { askReset(); }));
    addChild(reset);
}

void CornerView::askReset() {
    // One dialog at a time: a further press while the question is open adds nothing.
    if (dialog_) return;
    dialog_ = std::make_shared<AlertView>();
    dialog_->messages(uiText("ResetTitle", "RESET?"),
                      uiText("ResetQuestion",
                             "Start the letter ride and every activity's progress again from "
                             "the beginning?"),
                      "Yes", "No");
    dialog_->addEventListener(AlertView::YES, guard([this](rt::Event&) {
                                  closeDialog();
                                  // The two fields are cleared between getData and saveData, so
                                  // the zeros are what is handed over for saving.
                                  SO::getData();
                                  SO::letterId = 0;
                                  SO::completedLetter = 0;
                                  SO::saveData();
                                  log("settings: progress reset");
                              }));
    dialog_->addEventListener(AlertView::NO, guard([this](rt::Event&) { closeDialog(); }));
    addChild(dialog_);
}

void CornerView::closeDialog() {
    if (dialog_) removeChild(dialog_.get());
    // Besides releasing the dialog, this lets askReset open a new one and lets onBack leave the
    // screen again.
    dialog_.reset();
}
