/*
 * Loads a library drawing and, if it has no layout, builds a container with a filled rectangle and
 * an optional caption instead. Callers get a display object either way and need not know which.
 */
#include "app/library/PlainArt.h"

#include "runtime/display/Container.h"
#include "runtime/display/Drawing.h"
#include "runtime/display/Shape.h"
#include "runtime/display/TextField.h"

std::shared_ptr<rt::DisplayObject> artOrPlain(const std::string& art, double width, double height,
                                              rt::Color fill, double alpha, double radius,
                                              const std::string& caption) {
    auto drawing = rt::Drawing::fromLibrary(art);
    if (drawing->laidOut()) return drawing;
    auto plain = std::make_shared<rt::Container>();
    auto shape = std::make_shared<rt::Shape>();
    shape->fillRect({0, 0, width, height}, fill, alpha, radius);
    plain->addChild(shape);
    // The caption is added after the shape so that it draws on top; an empty one adds no field.
    if (!caption.empty()) {
        auto text = std::make_shared<rt::TextField>();
        text->setFont("CeesHand");
        text->setSize(30);
        text->setBold(true);
        text->setColor(0xffffff);
        text->setAlign(rt::TextField::Align::center);
        // Centres the 42 high field: a height of 72 puts it at y 15.
        text->setY((height - 42) / 2);
        text->setWidth(width);
        text->setHeight(42);
        text->setText(caption);
        plain->addChild(text);
    }
    return plain;
}
