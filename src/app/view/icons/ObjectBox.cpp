/*
 * Shows a picture, a drawing or a text in a box that can be sized, aligned, faded and tapped for a
 * sound. addImage() stores the box settings first and then takes one of two asynchronous paths: a
 * bitmap goes through loadBitmap() and bitmapLoaded(), a drawing through loadDrawing(),
 * drawingText(), drawingLaidOut() and placeDrawing(). Both paths size the picture by the stored
 * settings and end in ADDED, or in FAILED when loading fails. The sound name is held in snd until
 * playSound() uses it, and the last picture faded in is held in fadedObj for fadeOutObject().
 */
#include "app/view/icons/ObjectBox.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/library/CheckMarker.h"
#include "app/library/Let1.h"
#include "app/media/SoundPlayer.h"
#include "app/model/Model.h"
#include "app/service/Service.h"
#include "app/utils/Device.h"
#include "app/utils/Randomizer.h"
#include "runtime/app/Runtime.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/Drawing.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextField.h"
#include "runtime/io/ImageLoader.h"

namespace {

// "after its first character": a suffix at position 0 does not count.
bool hasAfterFirst(const std::string& text, const std::string& part) {
    auto pos = text.find(part);
    return pos != std::string::npos && pos > 0;
}

// Expects `part` to be present, as callers check first; otherwise the whole text comes back.
// "a.mp3.onPress" cut at ".onP" gives "a.mp3".
std::string before(const std::string& text, const std::string& part) {
    return text.substr(0, text.find(part));
}

}  // namespace

ObjectBox::ObjectBox() : soundPlayer(std::make_shared<SoundPlayer>()), imgLoader(nullptr) {
    txt = std::make_shared<rt::TextField>();
    txt->setVisible(false);
    txt->setAutoSize(rt::AutoSize::left);
    setMouseChildren(false);
    // Drawings are parsed and rasterized by the runtime's workers, off the frame; nothing to bind.
}

ObjectBox::~ObjectBox() = default;

// Looks for ".svg" anywhere in the name and in any case, so "A.SVG" counts as a drawing too.
bool ObjectBox::isDrawing(const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower.find(".svg") != std::string::npos;
}

// Children read these texts while they learn the letters' shapes: one typeface for all of them,
// so that "a" looks the same in the grid, the pictures and the words. Hindi texts are
// legacy-encoded and have their own font.
std::string ObjectBox::fontFor(const std::string& fontType) {
    if (fontType == "Hindi") return "KrutiDev";
    return "CeesHand";
}

void ObjectBox::addImage(const std::string& name, const std::string& alignTokens, const std::string& sound,
                         double boxId, double width, double height, bool percent, bool keepRatio, double mx,
                         double my) {
    img = Model::imgPath + name;
    id = boxId;
    ww = width;
    hh = height;
    per = percent;
    // In percent mode the size is a share of the stage: a width of 50 becomes half the stage
    // width. ww and hh must be final before loading starts, since loadBitmap() copies them for
    // decoding.
    if (per) {
        ww = width * Device::Width / 100;
        hh = height * Device::Height / 100;
    }
    scaling = keepRatio;
    marginX = mx;
    marginY = my;
    // A sound string of five characters or fewer arms nothing and leaves snd as it was.
    if (sound.size() > 5) armImageSound(sound);
    if (isDrawing(name)) {
        // The caller's tokens are not used for a drawing: placeDrawing() centres it in the box,
        // and applyToken() has no case for this value.
        align = "ADD_IN";
        loadDrawing();
    } else {
        align = alignTokens;
        loadBitmap();
    }
}

// The ending of the string selects the trigger: ".onPress" plays on mouse down, "noClick" stores
// the name without a listener so that only a direct playSound() call plays it, and anything else
// plays on click. The ending is cut from the stored name in the first two cases.
void ObjectBox::armImageSound(const std::string& sound) {
    if (hasAfterFirst(sound, ".onPress")) {
        snd = before(sound, ".onP");
        addEventListener(rt::Event::MOUSE_DOWN, guard([this](rt::Event& e) { playSound(&e); }));
    } else if (hasAfterFirst(sound, "noClick")) {
        snd = before(sound, "noClic");
    } else {
        snd = sound;
        // Records where the press began, in the box's own coordinates, so that playSound() can
        // tell a tap from a drag when the click arrives.
        addEventListener(rt::Event::MOUSE_DOWN, guard([this](rt::Event& e) {
                             rt::Point local = globalToLocal({e.stageX, e.stageY});
                             startX = local.x;
                             startY = local.y;
                             pressRecorded_ = true;
                         }));
        addEventListener(rt::Event::CLICK, guard([this](rt::Event& e) { playSound(&e); }));
    }
}

// Starts a fresh load and drops the previous one: the old holder leaves the box and the old loader
// is closed. The new holder is added empty at once, which fixes the picture's place among the
// children before the bitmap arrives.
void ObjectBox::loadBitmap() {
    if (imgLoader) removeChild(imgLoader.get());
    if (loader_) loader_->close();
    imgLoader = std::make_shared<rt::Container>();
    loader_ = std::make_shared<rt::ImageLoader>();
    loader_->addEventListener(rt::Event::COMPLETE, guard([this](rt::Event&) { bitmapLoaded(); }));
    loader_->addEventListener(rt::Event::IO_ERROR, guard([this](rt::Event&) {
                                  Model::track("Image not found: " + img);
                                  dispatchEvent(FAILED);
                              }));
    // Decoded at the size the box gives it: a word picture of 720 pixels shown in a box of 80
    // holds 140 pixels a side instead of its file's.
    loader_->load(img, false, [w = ww, h = hh, keep = scaling](double naturalW, double naturalH) {
        return fittedSize(naturalW, naturalH, w, h, keep);
    });
    addChild(imgLoader);
}

// Computes the size sizePicture() will arrive at, before any picture exists. The width sets the
// scale, and the height takes over only if the result would be too tall: 100 x 200 in a box of 80
// x 80 first scales by 0.8 to a height of 160, so 80 / 200 = 0.4 is used and gives 40 x 80. Keep
// the two methods in step, or pictures are decoded at one size and shown at another.
std::pair<double, double> ObjectBox::fittedSize(double naturalW, double naturalH, double width, double height,
                                                bool keepRatio) {
    // Written as negated comparisons so that NaN is caught along with zero and negative sizes; the
    // natural size is then kept.
    if (!(width > 0 || height > 0) || !(naturalW > 0) || !(naturalH > 0)) return {naturalW, naturalH};
    const double across = width > 0 ? width / naturalW : 1;
    if (!keepRatio) return {naturalW * across, height > 0 ? height : 0};
    const double scale = height > 0 && naturalH * across > height ? height / naturalH : across;
    return {naturalW * scale, naturalH * scale};
}

void ObjectBox::bitmapLoaded() {
    auto bitmap = std::make_shared<rt::Bitmap>(loader_->image());
    imgLoader->removeChildren();
    imgLoader->addChild(bitmap);
    obj = bitmap;
    // Sizing comes before aligning, because the alignment tokens compute positions from the sized
    // picture, and ADDED comes last so listeners see the final layout.
    setWidthHeight();
    alignObject(align, marginX, marginY);
    dispatchEvent(ADDED);
}

void ObjectBox::loadDrawing() {
    svgService_ = std::make_shared<Service>(img);
    // The handler keeps its own copy, so the message names the file this load asked for even if
    // img has changed since.
    std::string url = img;
    svgService_->addEventListener(Service::LOADED, guard([this](rt::Event& e) { drawingText(e.data); }));
    svgService_->addEventListener(Service::SERVICE_ERROR, guard([this, url](rt::Event& e) {
                                      Model::track("SVG not found: " + e.data + " URL=" + url);
                                      dispatchEvent(FAILED);
                                  }));
}

// Swaps in a new drawing for the loaded SVG text. The listeners hold it weakly, since the drawing
// owns them, and compare it with drawing_, so a late event from a replaced or dropped drawing is
// ignored.
void ObjectBox::drawingText(const std::string& text) {
    if (drawing_) removeChild(drawing_.get());
    drawing_ = std::make_shared<rt::Drawing>();
    std::weak_ptr<rt::Drawing> weak = drawing_;
    drawing_->addEventListener(rt::Event::LAYOUT, guard([this, weak](rt::Event&) {
                                   if (auto d = weak.lock(); d && d == drawing_) drawingLaidOut();
                               }));
    // A file that is there but holds no usable drawing fails like a missing one.
    drawing_->addEventListener(rt::Event::IO_ERROR, guard([this, weak, url = img](rt::Event& e) {
                                   if (auto d = weak.lock(); !d || d != drawing_) return;
                                   Model::track("SVG not found: " + e.data + " URL=" + url);
                                   dispatchEvent(FAILED);
                               }));
    // Called after both listeners are attached, so neither the layout event nor a failure can slip
    // by.
    drawing_->loadSvg(text);
    addChild(drawing_);
    if (marker) marker->setVisible(false);
}

// Hides the drawing and places it from a 1 ms timer, so it is not seen at its unplaced size
// meanwhile. The timer checks that svg is still the same drawing, because dropImage() or a new
// layout may come in between.
void ObjectBox::drawingLaidOut() {
    svg = drawing_;
    svg->setVisible(false);
    std::weak_ptr<rt::Drawing> weak = svg;
    rt::Runtime::get().timers().setTimeout(lifetime(), 1, guard([this, weak]() {
                                               if (auto d = weak.lock(); d && d == svg) placeDrawing();
                                           }));
}

void ObjectBox::placeDrawing() {
    sizePicture(*svg);
    alignSVG();
    // Listeners of ADDED run while the drawing is still hidden; it is shown once they return.
    dispatchEvent(ADDED);
    svg->setVisible(true);
}

// The position is computed before the fade starts, because fadeInObject() sets the scale to 0 and
// the drawing's size would no longer be its real one. A drawing 60 wide in a box 100 wide gets x =
// 20.
void ObjectBox::alignSVG() {
    if (!svg) return;
    svg->setX((width() - svg->width()) / 2);
    svg->setY((height() - svg->height()) / 2);
    fadeInObject(svg);
}

void ObjectBox::setWidthHeight() {
    if (obj) sizePicture(*obj);
}

// Applies ww and hh to the picture, where a value of 0 or less means "not given"; with neither
// given the natural size stays. Setting the width changes scaleX, which is then copied to scaleY
// to keep the proportions. If that is too tall, the height is set instead and its scale copied
// back.
void ObjectBox::sizePicture(rt::DisplayObject& picture) {
    if (!(ww > 0 || hh > 0)) return;
    if (ww > 0) picture.setWidth(ww);
    if (!scaling) {
        picture.setHeight(hh);
        // Without keepRatio a missing height flattens the picture to nothing, in line with the 0
        // that fittedSize() returns.
        if (hh <= 0) picture.setScaleY(0);
        return;
    }
    picture.setScaleY(picture.scaleX());
    if (hh > 0 && picture.height() > hh) {
        picture.setHeight(hh);
        picture.setScaleX(picture.scaleY());
    }
}

// Applies blank-separated tokens from left to right, and a later one may overwrite an earlier one.
// "center middle" centres both ways, while "middle center" ends with y = my, because "center" sets
// y as well.
void ObjectBox::alignObject(const std::string& tokens, double mx, double my) {
    if (tokens.empty()) return;
    std::size_t start = 0;
    while (true) {
        std::size_t blank = tokens.find(' ', start);
        applyToken(tokens.substr(start, blank == std::string::npos ? std::string::npos : blank - start), mx,
                   my);
        if (blank == std::string::npos) break;
        start = blank + 1;
    }
}

// The plain words move the whole box on the stage: "left", "center" and "right" set x and y,
// "middle" and "bottom" only y. The words ending in "It" centre the picture on the box's origin,
// those ending in "In" centre it within the box's size and ignore the margins. Unknown and empty
// tokens do nothing. With "center" and mx = 10, a box 100 wide on a stage 600 wide gets x = 250 +
// 10 = 260.
void ObjectBox::applyToken(const std::string& token, double mx, double my) {
    const double W = Device::Width, H = Device::Height;
    if (token == "left") {
        setX(mx);
        setY(my);
    } else if (token == "center") {
        setX((W - width()) / 2 + mx);
        setY(my);
    } else if (token == "right") {
        setX(W - width() + mx);
        setY(my);
    } else if (token == "middle") {
        setY((H - height()) / 2 + my);
    } else if (token == "bottom") {
        setY(H - height() + my);
    } else if (token == "centerIt") {
        if (obj) obj->setX(-obj->width() / 2 + mx);
    } else if (token == "middleIt") {
        if (obj) obj->setY(-obj->height() / 2 + my);
    } else if (token == "centerIn") {
        if (obj) obj->setX((width() - obj->width()) / 2);
    } else if (token == "middleIn") {
        if (obj) obj->setY((height() - obj->height()) / 2);
    } else if (token == "fadeIn") {
        // For a drawing, obj may still hold an earlier bitmap, so svg is tried first when the
        // current name is a drawing.
        if (svg && isDrawing(img)) {
            fadeInObject(svg);
        } else if (obj) {
            fadeInObject(obj);
        }
    }
}

void ObjectBox::fadeInObject(const std::shared_ptr<rt::DisplayObject>& target) {
    if (!target) return;
    auto& tweens = rt::Runtime::get().tweens();
    // The target scale is read before it is zeroed and becomes the end value of the tween, so the
    // picture must already have its final size when this is called.
    lastScl = target->scaleX();
    fadedObj = target;
    target->setScaleX(0);
    target->setScaleY(0);
    target->setAlpha(0);
    tweens.to(target, 1, {.scaleX = lastScl, .scaleY = lastScl, .alpha = 1});
    if (marker) tweens.to(marker, 1, {.scaleX = 1, .scaleY = 1, .alpha = 1});
}

// Shrinks the picture that fadeInObject() last handled and does nothing if there was none. The
// picture remains a child of the box at scale 0.
void ObjectBox::fadeOutObject() {
    if (!fadedObj) return;
    auto& tweens = rt::Runtime::get().tweens();
    fadedObj->setScaleY(fadedObj->scaleX());
    fadedObj->setAlpha(1);
    tweens.to(fadedObj, 1, {.scaleX = 0, .scaleY = 0, .alpha = 0});
    if (marker) tweens.to(marker, 1, {.scaleX = 0, .scaleY = 0, .alpha = 0});
}

// Takes the picture off the display but keeps the pointers and any load in progress, so
// holdsImage() still reports true; dropImage() is the one that lets go of them.
void ObjectBox::removeImage() {
    if (obj && obj->parent()) obj->parent()->removeChild(obj.get());
    if (drawing_) removeChild(drawing_.get());
    if (svg) removeChild(svg.get());
    if (marker) marker->setVisible(false);
}

// Abandons the picture at any stage of loading and releases what it held, after which addImage()
// can start over. Text, background and marker are left alone.
void ObjectBox::dropImage() {
    if (loader_) loader_->close();
    loader_.reset();
    svgService_.reset();
    if (imgLoader) removeChild(imgLoader.get());
    if (drawing_) removeChild(drawing_.get());
    if (svg) removeChild(svg.get());
    // Has to run before obj and svg are reset, since it compares with them. Otherwise fadedObj
    // would keep the dropped picture alive.
    if (fadedObj && (fadedObj == obj || fadedObj == svg)) fadedObj.reset();
    imgLoader.reset();
    obj.reset();
    drawing_.reset();
    svg.reset();
}

// True from the moment a load is requested, not just once the picture shows, because both load
// paths set one of these members straight away.
bool ObjectBox::holdsImage() const {
    return imgLoader || svgService_ || drawing_;
}

// Picks one of the letter's words at random, remembers the audio names of the word and the letter,
// and shows either the word's picture or the letter's own drawing through addImage().
void ObjectBox::addObject(pugi::xml_node question, pugi::xml_node letter, const std::string& alignTokens,
                          const std::string& sound, double boxId, double width, double height, bool percent,
                          bool keepRatio, double mx, double my) {
    const auto words = Model::children(letter.child("Words"), "Word");
    // The count is converted to double before subtracting, so an empty list gives -1 and not a
    // huge unsigned value. getRandom(0, -1) then returns 0, which the range check below rejects,
    // leaving `word` an empty node. With 3 words, a draw of 0.5 gives floor(1.5) = 1, the second
    // word.
    wordId = Randomizer::getRandom(0, static_cast<double>(words.size()) - 1);
    pugi::xml_node word;
    if (wordId >= 0 && wordId < static_cast<double>(words.size()))
        word = words[static_cast<std::size_t>(wordId)];
    audioWord = Model::text(word, "Audios/AudioWord");
    audioWordDetail = Model::text(word, "Audios/AudioWordDetail");
    audioLetter = Model::text(letter, "Audios/AudioLetter");
    audioLetterSound = Model::text(letter, "Audios/AudioLetterSound");
    letterDetailSound = Model::text(letter, "Audios/LetterDetailSound");
    audioPrevLetter = Model::text(letter, "Audios/AudioPrevLetter");
    audioNextLetter = Model::text(letter, "Audios/AudioNextLetter");

    const std::string display = Model::text(question, "Display");
    const std::string optionDisplay = Model::text(question, "OptionTemplate/Option/Display");
    // The placeholders in the question template decide: a letter image in the question or a word
    // image in the options calls for the word's picture.
    if (display.find("#Letter.ImageUrl#") != std::string::npos ||
        optionDisplay.find("#Word.ImageUrl#") != std::string::npos) {
        addImage(Model::text(word, "ImageUrl"), alignTokens, sound, boxId, width, height, percent, keepRatio,
                 mx, my);
    } else {
        // The fixed ".svg" ending sends this name down the drawing path of addImage(), so the
        // alignment tokens have no effect here.
        const double letterId = Model::integer(Model::attribute(letter, "id"));
        addImage("BingoImages/" + Model::numberText(letterId) + ".svg", alignTokens, sound, boxId, width,
                 height, percent, keepRatio, mx, my);
    }
}

// Centres the marker by the box's size at the time of the call, so the content that gives the box
// its size should be in place. It starts hidden, and the fades scale it along with the picture.
void ObjectBox::addMarker() {
    auto check = std::make_shared<CheckMarker>();
    check->setX((width() - check->width()) / 2);
    check->setY((height() - check->height()) / 2);
    check->setVisible(false);
    marker = check;
    addChild(check);
}

void ObjectBox::addText(const std::string& text, double size, rt::Color color, rt::Color bgColor, bool border,
                        const std::string& sound, const std::string& fontType, double margin) {
    snd = sound;
    txt->setVisible(true);
    txt->setAutoSize(rt::AutoSize::left);
    txt->setText(text);
    txt->setBorder(border);
    // A background colour of 0 means no background, so black cannot be asked for here.
    txt->setBackground(bgColor != 0);
    if (bgColor != 0) txt->setBackgroundColor(bgColor);
    txt->setFont(fontFor(fontType));
    txt->setColor(color);
    txt->setSize(size);
    txt->setLeftMargin(margin);
    txt->setRightMargin(margin);
    addChild(txt);

    // The four conjuncts come from the clip, sized by their ink like a letter of the font: `size` is
    // the glyph's height, and the clip stands where the field does so its ink lines up with the
    // letters'. Words that begin with one are shaped text like every other word.
    const int conjunct = Let1::conjunctFrame(text);
    if (Model::isNonDevnagari(text) && conjunct > 0) {
        auto let = std::make_shared<Let1>();
        let->gotoAndStop(conjunct);
        let->setHeight(size);
        // setHeight() changed only the vertical scale; copying it keeps the glyph's proportions.
        let->setScaleX(let->scaleY());
        let->setTint(color);
        addChild(let);
        // The clip draws the glyph now, so the field is blanked to keep it from being drawn twice.
        txt->setText(" ");
    }
    if (!sound.empty()) armTextSound(sound);
}

// addText() has already stored the full string in snd; only the ".onPress" form needs its ending
// cut off.
void ObjectBox::armTextSound(const std::string& sound) {
    if (hasAfterFirst(sound, ".onPress")) {
        snd = before(sound, ".onP");
        addEventListener(rt::Event::MOUSE_DOWN, guard([this](rt::Event& e) { playSound(&e); }));
    } else {
        addEventListener(rt::Event::CLICK, guard([this](rt::Event& e) { playSound(&e); }));
    }
}

// The shape goes in at index 0 so that it lies under everything else in the box. Later calls draw
// into the same shape, without clearing it. The tokens align the box as a whole, and do so after
// the fill because its size counts.
void ObjectBox::addBg(rt::Color color, const std::string& alignTokens, double width, double height, double x,
                      double y) {
    auto shape = std::dynamic_pointer_cast<rt::Shape>(bg_);
    if (!shape) {
        shape = std::make_shared<rt::Shape>();
        bg_ = shape;
        addChildAt(shape, 0);
    }
    shape->fillRect({x, y, width, height}, color);
    alignObject(alignTokens, 0, 0);
}

void ObjectBox::addMovie(const std::shared_ptr<rt::Clip>& clip, int index) {
    if (!clip) return;
    // `index` counts from 0 but clip frames count from 1, so index 0 shows frame 1.
    clip->gotoAndStop(index + 1);
    addChild(clip);
}

// Plays the stored sound. In the view tested here a press must have been recorded and the pointer
// must have moved less than 5 units on each axis since, so a drag stays silent: from (40, 40), a
// release at (43, 44) plays and one at (45, 40) does not. Without an event the stage's mouse
// position is used, and off the stage nothing plays.
void ObjectBox::playSound(const rt::Event* event) {
    if (Model::currentView == "alphabetsView") {
        if (!pressRecorded_) return;
        rt::Point pointer;
        if (event) {
            pointer = globalToLocal({event->stageX, event->stageY});
        } else if (auto* s = stage()) {
            pointer = globalToLocal({s->mouseX(), s->mouseY()});
        } else {
            return;
        }
        if (std::abs(pointer.x - startX) >= 5 || std::abs(pointer.y - startY) >= 5) return;
    }
    soundPlayer->playSound(snd);
}
