/*
 * Builds a fixed tree of named shapes, text fields and a clip, then wires listeners that write to
 * the runtime's log or call the application. All the work happens in the constructor, which
 * reaches the stage through Runtime::get(), so a runtime must exist before a scene is made.
 * Children are drawn in the order they are added, so the background goes in first.
 */
#include "TestScene.h"

#include "runtime/app/Application.h"
#include "runtime/app/Runtime.h"
#include "runtime/display/Clip.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextField.h"

namespace rt {

namespace {

// Fills from the shape's own origin and then moves the shape, so rect is in the parent's
// coordinates: {50, 100, 200, 80} fills 0 to 200 by 0 to 80 and sets x 50, y 100.
std::shared_ptr<Shape> box(const std::string& name, Rect rect, Color color) {
    auto shape = std::make_shared<Shape>();
    shape->setName(name);
    shape->fillRect({0, 0, rect.w, rect.h}, color);
    shape->setX(rect.x);
    shape->setY(rect.y);
    return shape;
}

// The text is captured by value because the listener runs after the caller's string is gone.
void logTaps(DisplayObject& object, const std::string& text) {
    object.addEventListener(Event::CLICK, [text](Event&) { Runtime::get().log(text); });
}

}  // namespace

TestScene::TestScene() {
    Runtime& runtime = Runtime::get();
    Stage& stage = runtime.stage();
    stage.setInputMode(InputMode::gesture);
    setName("scene");

    addChild(box("background", {0, 0, stage.stageWidth(), stage.stageHeight()}, 0xe0f0ff));

    auto ok = box("okBtn", {50, 100, 200, 80}, 0x3a9d23);
    logTaps(*ok, "okBtn tapped");
    ok->addEventListener(Event::CLICK, [](Event&) {
        Runtime::get().application().navigateToURL("https://abcplay.example/ok");
    });
    addChild(ok);

    auto bad = box("badLinkBtn", {300, 100, 200, 80}, 0xc03030);
    bad->addEventListener(Event::CLICK,
                          [](Event&) { Runtime::get().application().navigateToURL("file:///etc/passwd"); });
    addChild(bad);

    // Offsets add up through the parents: item at 20, 10 in a panel at 100, 300 covers 120 to 220
    // across and 310 to 360 down within the scene.
    auto panel = std::make_shared<Container>();
    panel->setName("panel");
    panel->setX(100);
    panel->setY(300);
    auto item = box("item", {20, 10, 100, 50}, 0xffcc00);
    logTaps(*item, "panel/item tapped");
    panel->addChild(item);
    addChild(panel);

    // Two objects share a name; the later one is drawn on top.
    auto lower = box("dup", {50, 500, 100, 100}, 0x808080);
    logTaps(*lower, "lower dup tapped");
    addChild(lower);
    auto upper = box("dup", {400, 500, 100, 100}, 0x404040);
    logTaps(*upper, "upper dup tapped");
    addChild(upper);

    auto hidden = box("hidden", {50, 700, 100, 100}, 0x000000);
    hidden->setVisible(false);
    addChild(hidden);

    auto counter = std::make_shared<Clip>(10);
    counter->setName("counter");
    counter->addChild(box("face", {0, 0, 40, 40}, 0x2040c0));
    counter->setX(500);
    counter->setY(800);
    addChild(counter);

    auto label = std::make_shared<TextField>();
    label->setName("label");
    label->setSize(24);
    label->setText("Hello");
    label->setX(50);
    label->setY(620);
    addChild(label);

    auto answer = std::make_shared<TextField>();
    answer->setName("answer");
    answer->setType(TextFieldType::input);
    answer->setBorder(true);
    answer->setSize(24);
    answer->setWidth(200);
    answer->setHeight(40);
    answer->setX(300);
    answer->setY(620);
    // A raw pointer, since capturing the shared_ptr would make the field own a listener that owns
    // the field, and neither would be freed.
    TextField* field = answer.get();
    answer->addEventListener(Event::KEY_DOWN, [field](Event& e) {
        if (e.key == Event::KEY_ENTER) Runtime::get().log("answer entered " + field->text());
    });
    addChild(answer);

    // The listeners from here on capture nothing and go through Runtime::get(), so they keep no
    // pointer into the scene.
    stage.addEventListener(Event::SWIPE, [](Event& e) {
        Runtime::get().log("swipe " + std::to_string(e.offsetX) + " " + std::to_string(e.offsetY));
    });
    stage.addEventListener(Event::ACTIVATE, [](Event&) {
        Runtime::get().log("activated");
        Runtime::get().application().setIdleMode(IdleMode::keepAwake);
    });
    stage.addEventListener(Event::DEACTIVATE, [](Event&) {
        Runtime::get().log("deactivated");
        Runtime::get().application().setIdleMode(IdleMode::normal);
    });
    runtime.application().addEventListener(Event::KEY_DOWN,
                                           [](Event& e) { Runtime::get().log("key " + e.key); });
}

}  // namespace rt
