/*
 * Runs letter tracing as two alternating displays, a grid of letters and a page for one form of a
 * letter. The constructor reads the stored progress and then loads the strokes, and each outcome
 * of that load ends in showGrid. A click on a cell leads to openPage, which builds the page and
 * calls showStroke. A press creates a judge, moves and the release feed it, and judged passes its
 * verdict on to strokeDone or strokeFailed. The page's objects live in members that clearPage
 * drops, while strokes_ has to outlast the page because forms_ holds pointers obtained from it.
 */
#include "app/activities/tracing/TracingView.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "app/activities/tracing/InkLayer.h"
#include "app/activities/tracing/TracingActivity.h"
#include "app/library/AppLogo.h"
#include "app/media/SoundPlayer.h"
#include "app/model/Model.h"
#include "app/service/SO.h"
#include "app/service/Service.h"
#include "app/utils/Device.h"
#include "runtime/app/Runtime.h"
#include "runtime/display/Container.h"
#include "runtime/display/Drawing.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextField.h"
#include "runtime/io/Store.h"
#include "runtime/time/Tweens.h"

namespace {

constexpr rt::Color inkColor = 0x1f6fd0;
constexpr rt::Color demoColor = 0xf4900c;
constexpr rt::Color dotColor = 0x8a94a6;
constexpr rt::Color startColor = 0x2fb344;
constexpr rt::Color shapeColor = 0xdfe6f0;
constexpr rt::Color black = 0;
// The page: the letter's em box between the logo and the row of the next arrow and home button.
constexpr double pageTop = 100;
constexpr double pageBottomMargin = 150;
constexpr double pageSideMargin = 20;
// The child's ink is as wide as the font's own strokes, so it fills the pale letter.
constexpr double inkShare = 0.085;
constexpr double arrowSpeed = 420;  // stage pixels a second
constexpr double demoSpeed = 140;
constexpr int arrowPasses = 2;
// Measured along the stroke from its start: with a dot of radius 22, the arrow's centre rests 34
// pixels beyond the rim on a straight stroke.
constexpr double arrowRestPx = 56;
// Counted for one stroke: an accepted stroke and the start of a demonstration both set the count
// back to 0.
constexpr int failsBeforeDemo = 3;
constexpr double fadeSeconds = 0.5;
constexpr double startDotRadius = 22;

void log(const std::string& line) {
    rt::Runtime::get().log("tracing: " + line);
}

// Where the child is: the driver's lines, and the real app's only with --verbose.
void progress(const std::string& line) {
    rt::Runtime::get().debug("tracing: " + line);
}

// The characters of a letter's name ("Aa" -> "A", "a"), UTF-8 aware.
std::vector<std::string> characters(const std::string& name) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at < name.size();) {
        // Takes the lead byte and then the following bytes of the form 10xxxxxx. For the bytes C3
        // A9, A9 & C0 is 80, so n becomes 2 and the two bytes stay one character.
        std::size_t n = 1;
        while (at + n < name.size() && (static_cast<unsigned char>(name[at + n]) & 0xc0) == 0x80) ++n;
        out.push_back(name.substr(at, n));
        at += n;
    }
    return out;
}

// A ring that stands out from the letter's colour: dark round a light letter, white round a dark one.
rt::Color ringFor(rt::Color c) {
    // Weighted brightness from 0 to 255. The orange 0xf4900c gives 0.299 * 244 + 0.587 * 144 +
    // 0.114 * 12, about 158.9, so it still gets the white ring; white gives 255 and gets the dark
    // one.
    const double luma =
        0.299 * double((c >> 16) & 0xff) + 0.587 * double((c >> 8) & 0xff) + 0.114 * double(c & 0xff);
    return luma > 160 ? 0x2b2118 : 0xffffff;
}

// Only what path data is made of: an outline from the pack never brings markup into the drawing.
std::string pathData(const std::string& text) {
    std::string out;
    // The test for 0 is needed because strchr also matches the zero that ends its list. Quotes and
    // angle brackets are dropped, so the text stays inside the d attribute that openPage builds
    // around it.
    for (char c : text)
        if (c != 0 && (std::isdigit(static_cast<unsigned char>(c)) || std::strchr(" ,.-+eEMLQZ", c)))
            out += c;
    return out;
}

std::shared_ptr<rt::Container> button(const char* name, const char* artwork) {
    auto box = std::make_shared<rt::Container>();
    box->setName(name);
    box->addChild(rt::Drawing::fromLibrary(artwork));
    // The box itself is the target of a click, whichever part of the drawing is hit.
    box->setMouseChildren(false);
    return box;
}

// Opens the record on first use and returns the same one afterwards. SO keeps the ownership; both
// callers test the pointer for null and then carry on without stored progress.
rt::Store* store() {
    // The one record of the app: SO holds it, and two handles on one file would overwrite each
    // other's keys.
    if (!SO::so) SO::so = rt::Store::open("flash");
    return SO::so.get();
}

}  // namespace

TracingView::TracingView() {
    speech_ = std::make_shared<SoundPlayer>();
    effects_ = std::make_shared<SoundPlayer>();
    addBackground();

    appLogo_ = addLogo(0.5, 0, 5);

    homeBtn_ = button("homeBtn", "Assets/Library/HomeBtn.svg");
    addChild(homeBtn_);
    Model::align(*homeBtn_, "right", "bottom", -5, -5);
    auto home = guard([this](rt::Event&) { showExitConfirmation(); });
    homeBtn_->addEventListener(rt::Event::CLICK, home);
    appLogo_->addEventListener(rt::Event::CLICK, home);

    // Moves and releases anywhere count: the hand often leaves the letter while drawing.
    listenOnStage(rt::Event::MOUSE_MOVE, moveListener_, [this](rt::Event& e) { onMove(e); });
    listenOnStage(rt::Event::MOUSE_UP, upListener_, [this](rt::Event& e) { onRelease(e); });
    // The target check keeps an event that concerns a child from stopping the sounds; only the
    // removal of the screen itself does so.
    addEventListener(rt::Event::REMOVED_FROM_STAGE, guard([this](rt::Event& e) {
                         if (e.target() == this) silence();
                     }));
    // This order matters: loadStrokes can reach showGrid before it returns, and the grid counts
    // its stars from traced_.
    readProgress();
    loadStrokes();
}

TracingView::~TracingView() = default;

// Only asks the question. The screen is left when the dialog's answer runs the callback given to
// confirmExit.
bool TracingView::onBack() {
    showExitConfirmation();
    return true;
}

rt::Matrix TracingView::formPlacement(const StrokeFile& file, const LetterForm& form, double stageWidth,
                                      double stageHeight) {
    // The scale comes from the widest form of the file, not from the one shown, which is what
    // makes it the same on each page.
    double widest = 0;
    for (const LetterForm& f : file.forms) widest = std::max(widest, f.advance);
    const double boxHeight = file.ascent + file.descent;
    // The lower bound of 1 keeps the scale positive on a stage lower than the two margins
    // together.
    const double areaHeight = std::max(1.0, stageHeight - pageTop - pageBottomMargin);
    // The tighter of height and width decides. On a 480 x 800 stage the area is 550 high; an em
    // box of 1000 and a widest advance of 700 give min(0.55, 440 / 700), so 0.55. A form with
    // advance 500 is then 275 pixels wide and starts at x = 102.5, y = 100.
    const double scale =
        std::min(areaHeight / boxHeight, (stageWidth - 2 * pageSideMargin) / std::max(widest, 1.0));
    return {scale,
            0,
            0,
            scale,
            (stageWidth - form.advance * scale) / 2,
            pageTop + (areaHeight - boxHeight * scale) / 2};
}

// ---- content and progress ----------------------------------------------------------------------

void TracingView::loadStrokes() {
    // With no file named, or one that fails to load, strokes_ stays empty. formsOf then finds
    // nothing, so the grid still appears, but with pale cells that open no page.
    const std::string file = Model::rootText(tracingStrokesElement);
    if (file.empty()) {
        log("the content file names no strokes file");
        showGrid();
        return;
    }
    strokesService_ = std::make_shared<Service>(file);
    strokesService_->addEventListener(Service::LOADED,
                                      guard([this](rt::Event& e) { strokesLoaded(e.data); }));
    strokesService_->addEventListener(Service::SERVICE_ERROR, guard([this, file](rt::Event& e) {
                                          log(file + " could not be loaded: " + e.data);
                                          showGrid();
                                      }));
}

void TracingView::strokesLoaded(const std::string& text) {
    const std::string file = Model::rootText(tracingStrokesElement);
    std::vector<std::string> problems;
    // Problems are logged whether or not the parse yields a result. Pointers from formsOf refer to
    // the old value of strokes_, so it must not be replaced while a page is using them; here it
    // happens before the grid is built.
    strokes_ = StrokeFile::parse(text, problems);
    for (const std::string& problem : problems) log(file + ": " + problem);
    showGrid();
}

void TracingView::readProgress() {
    // An absent record or value leaves the set empty, meaning nothing traced yet. In a list,
    // entries that are not strings are skipped and the others still count.
    traced_.clear();
    rt::Store* record = store();
    if (!record) return;
    const nlohmann::json value = record->get(progressKey);
    if (value.is_null()) return;
    if (!value.is_array()) {
        log(std::string("the stored ") + progressKey + " is not a list; no letter counts as traced");
        return;
    }
    for (const auto& entry : value)
        if (entry.is_string()) traced_.insert(entry.get<std::string>());
}

void TracingView::saveProgress() {
    rt::Store* record = store();
    if (!record) return;
    nlohmann::json list = nlohmann::json::array();
    // The whole set is written, including stored characters that the present strokes file has no
    // form for, so their progress is kept.
    for (const std::string& c : traced_) list.push_back(c);
    record->set(progressKey, list);
    record->flush();
    progress("progress saved: " + std::to_string(traced_.size()) + " forms traced");
}

std::vector<const LetterForm*> TracingView::formsOf(const pugi::xml_node& letter) const {
    std::vector<const LetterForm*> out;
    if (!strokes_) return out;
    for (const std::string& c : characters(Model::text(letter, "Name"))) {
        const LetterForm* form = strokes_->form(c);
        // All or nothing: for "Aa" with strokes for "A" alone the result is empty, and the letter
        // counts as one that cannot be traced.
        if (!form) return {};
        out.push_back(form);
    }
    return out;
}

// ---- grid --------------------------------------------------------------------------------------

void TracingView::showGrid() {
    // The page goes first, so this can be called from a page as well as when a grid is already
    // showing. Cells and letters_ are rebuilt together because the click handlers keep only an
    // index into letters_.
    clearPage();
    if (grid_) removeChild(grid_.get());
    letters_ = Model::letterGameList;
    auto colors = Model::descendants(Model::root().child("Colors"), "Color");
    grid_ = std::make_shared<rt::Container>();
    grid_->setName("traceGrid");
    constexpr int columns = 5;
    constexpr double rowHeight = 100;
    const double columnWidth = Device::Width / columns;
    for (std::size_t i = 0; i < letters_.size(); ++i) {
        const auto forms = formsOf(letters_[i]);
        auto cell = std::make_shared<rt::Container>();
        cell->setName("trace_" + std::to_string(i));
        // Cells fill row by row: with five columns, index 7 lands in column 2 of row 1, so its y
        // is 100.
        cell->setX(columnWidth * double(i % columns));
        cell->setY(rowHeight * double(i / columns));
        auto area = std::make_shared<rt::Shape>();
        // A fully transparent rectangle gives the cell its whole area to click on, not just the
        // glyphs and stars.
        area->fillRect({0, 0, columnWidth, rowHeight}, black, 0);
        cell->addChild(area);

        rt::Color color = black;
        if (!colors.empty()) {
            // With four colours a random value of 0.9 gives 3.6 and so index 3. The min below
            // covers a product that reaches the size itself.
            auto pick = static_cast<std::size_t>(std::floor(rt::Runtime::get().random() * colors.size()));
            color = Device::getColor(Model::text(colors[std::min(pick, colors.size() - 1)]));
        }
        auto name = std::make_shared<rt::TextField>();
        name->setFont("CeesHand");
        name->setSize(56);
        name->setAutoSize(rt::AutoSize::left);
        name->setColor(color);
        name->setOutline(3, ringFor(color));
        name->setText(Model::text(letters_[i], "Name"));
        name->setX((columnWidth - name->width()) / 2);
        name->setY(-8);
        cell->addChild(name);

        // A star for each form traced.
        int stars = 0;
        // The test adds 1 or 0 for each form, so "Aa" with only "A" traced shows one star.
        for (const LetterForm* form : forms) stars += traced_.contains(form->character);
        for (int k = 0; k < stars; ++k) {
            auto star = rt::Drawing::fromLibrary("Assets/Library/Stars_star.svg");
            star->setName("star");
            star->setScaleX(0.7);
            star->setScaleY(0.7);
            // Steps of 24 pixels centred on the cell: one star starts 12 left of the middle, two
            // start at -24 and 0. Dividing by 2.0 keeps the half step for odd counts.
            star->setX(columnWidth / 2 + (k - stars / 2.0) * 24);
            star->setY(rowHeight - 26);
            cell->addChild(star);
        }
        cell->setMouseChildren(false);
        if (forms.empty()) {
            cell->setAlpha(0.35);
        }
        // The forms and traced_ are looked up at the time of the click. With "A" traced and "a"
        // not, first stops at 1 and the small letter opens; with both traced it reaches 2, the
        // size, and page 0 opens.
        cell->addEventListener(rt::Event::CLICK, guard([this, i](rt::Event&) {
                                   const auto forms = formsOf(letters_[i]);
                                   if (forms.empty()) {
                                       log("no strokes for " + Model::text(letters_[i], "Name"));
                                       return;
                                   }
                                   // The first form not yet traced, else the capital.
                                   std::size_t first = 0;
                                   while (first < forms.size() && traced_.contains(forms[first]->character))
                                       ++first;
                                   openPage(i, first < forms.size() ? first : 0);
                               }));
        grid_->addChild(cell);
    }
    grid_->setX((Device::Width - columnWidth * columns) / 2);
    grid_->setY(appLogo_->height() + 20);
    // Goes in beneath the two topmost children, so the home button stays above the grid and can be
    // clicked. openPage places its page the same way.
    addChildAt(grid_, numChildren() - 2);
    speech_->playSound(Model::getPages("TracingGridInstructions"));
}

// ---- page --------------------------------------------------------------------------------------

void TracingView::clearPage() {
    // The arrow is stopped while its page still exists. letter_, formIndex_, stroke_ and fails_
    // are not touched here; openPage sets them anew for the next page.
    stopArrow();
    if (page_) {
        rt::Runtime::get().tweens().killTweensOf(page_.get());
        removeChild(page_.get());
    }
    page_.reset();
    form_.reset();
    guides_.reset();
    done_.reset();
    ink_.reset();
    startDot_.reset();
    arrow_.reset();
    next_.reset();
    // Dropping the judge and the pointer together ends a stroke under way: later moves of the same
    // finger find no judge, and the next page accepts a new press.
    judge_.reset();
    pointer_ = -1;
    demo_ = false;
    finished_ = false;
}

void TracingView::openPage(std::size_t letter, std::size_t form) {
    forms_ = formsOf(letters_[letter]);
    if (form >= forms_.size() || !strokes_) return;
    clearPage();
    if (grid_) removeChild(grid_.get());
    grid_.reset();
    letter_ = letter;
    formIndex_ = form;
    stroke_ = 0;
    fails_ = 0;
    const LetterForm& shape = *forms_[form];
    progress("page " + shape.character);

    page_ = std::make_shared<rt::Container>();
    page_->setName("tracePage");
    // The whole page takes the press: a hand that lands beside the start dot is a try too.
    auto area = std::make_shared<rt::Shape>();
    area->setName("traceArea");
    // Starts at pageTop, below the corner button, and ends 90 pixels above the bottom edge. As the
    // letter's box ends at least 150 above that edge, a press up to 60 pixels below the box still
    // counts.
    area->fillRect({0, pageTop, Device::Width, std::max(0.0, Device::Height - pageTop - 90)}, black, 0);
    page_->addChild(area);
    area->addEventListener(rt::Event::MOUSE_DOWN, guard([this](rt::Event& e) { onPress(e); }));

    const rt::Matrix m = formPlacement(*strokes_, shape, Device::Width, Device::Height);
    // showStroke and the arrow convert between pixels and em units with this one factor, which
    // works because the matrix has the same scale in x and y.
    emScale_ = m.a;
    form_ = std::make_shared<rt::Container>();
    form_->setName("letterForm");
    form_->setX(m.tx);
    form_->setY(m.ty);
    form_->setScaleX(m.a);
    form_->setScaleY(m.d);
    // The letter lies over traceArea, which has the press listener. With the mouse switched off
    // here, a press on the letter reaches the area beneath.
    form_->setMouseChildren(false);
    form_->setMouseEnabled(false);
    const double boxHeight = strokes_->ascent + strokes_->descent;
    auto outline = std::make_shared<rt::Drawing>();
    outline->setName("letterShape");
    char head[256];
    // Width and height equal the viewBox, so one SVG unit is one em unit. The outline, the guides
    // and the ink therefore share the coordinates of form_, whose scale alone turns them into
    // pixels.
    std::snprintf(
        head, sizeof head,
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%g\" height=\"%g\" viewBox=\"0 0 %g %g\">",
        shape.advance, boxHeight, shape.advance, boxHeight);
    outline->loadSvg(std::string(head) + "<path fill=\"#" +
                     [] {
                         char hex[8];
                         // Six digits padded with zeros, as a colour in SVG needs; with the
                         // closing zero that takes 7 of the 8 bytes.
                         std::snprintf(hex, sizeof hex, "%06x", unsigned(shapeColor));
                         return std::string(hex);
                     }() +
                     "\" d=\"" + pathData(shape.outline) + "\"/></svg>");
    form_->addChild(outline);
    guides_ = std::make_shared<InkLayer>();
    done_ = std::make_shared<InkLayer>();
    // The order of adding is the order of drawing: dotted guides over the pale letter, finished
    // strokes over the guides, and the ink of the current attempt, added later, on top.
    form_->addChild(guides_);
    form_->addChild(done_);
    page_->addChild(form_);

    // The form's name in the corner takes the child back to the grid.
    auto gridBtn = std::make_shared<rt::TextField>();
    gridBtn->setName("gridBtn");
    gridBtn->setFont("CeesHand");
    gridBtn->setSize(48);
    gridBtn->setAutoSize(rt::AutoSize::left);
    gridBtn->setBackground(true);
    gridBtn->setBackgroundColor(0xffffff);
    gridBtn->setBorder(true);
    gridBtn->setLeftMargin(10);
    gridBtn->setRightMargin(10);
    gridBtn->setText(Model::text(letters_[letter], "Name"));
    gridBtn->setX(10);
    gridBtn->setY(10);
    gridBtn->addEventListener(rt::Event::CLICK, guard([this](rt::Event&) { showGrid(); }));
    page_->addChild(gridBtn);

    addChildAt(page_, numChildren() - 2);
    dispatchEvent(START_CLICK);
    // The instructions are spoken on the first page opened by this view and not on later ones.
    if (!instructed_) {
        instructed_ = true;
        speech_->playSound(Model::getPages("TracingInstructions"));
    }
    // Comes last because it needs page_, form_, guides_ and emScale_, and converts points through
    // the placement of form_.
    showStroke();
}

void TracingView::showStroke() {
    const LetterForm& shape = *forms_[formIndex_];
    // Lines inside form_ are scaled with it, so pixel sizes are divided by the scale first: at
    // 0.55, a width of 5 pixels is about 9.1 em units.
    const double emPerPx = 1 / emScale_;
    // The strokes still to come, dotted; the current one is shown by its dot and arrow.
    guides_->clear();
    for (std::size_t k = stroke_ + 1; k < shape.strokes.size(); ++k) {
        InkLayer::Line line{shape.strokes[k].points(), 5 * emPerPx, dotColor, 16 * emPerPx};
        guides_->addLine(std::move(line));
    }
    if (startDot_) page_->removeChild(startDot_.get());
    const StrokePath& path = shape.strokes[stroke_];
    // The dot belongs to page_ rather than form_ so that the letter's scale does not change its
    // size. Its place is therefore converted to a stage point, which relies on page_ lying at the
    // stage's origin.
    const rt::Point start = form_->localToGlobal(path.start());
    startDot_ = std::make_shared<rt::Container>();
    startDot_->setName("startDot");
    startDot_->setMouseEnabled(false);
    startDot_->setMouseChildren(false);
    auto disc = std::make_shared<rt::Shape>();
    // A square of 44 pixels with a corner radius of 22 comes out as a circle centred on the
    // container's origin.
    disc->fillRect({-startDotRadius, -startDotRadius, 2 * startDotRadius, 2 * startDotRadius}, startColor, 1,
                   startDotRadius);
    startDot_->addChild(disc);
    auto number = std::make_shared<rt::TextField>();
    number->setFont("SourceSans");
    number->setSize(26);
    number->setBold(true);
    number->setColor(0xffffff);
    number->setAutoSize(rt::AutoSize::left);
    number->setText(std::to_string(stroke_ + 1));
    number->setX(-number->width() / 2);
    number->setY(-number->height() / 2);
    startDot_->addChild(number);
    startDot_->setX(start.x);
    startDot_->setY(start.y);
    page_->addChild(startDot_);
    startArrow(arrowSpeed, arrowPasses, false);
}

// ---- the arrow ---------------------------------------------------------------------------------

void TracingView::startArrow(double pxPerSecond, int passes, bool inking) {
    stopArrow();
    const StrokePath& path = forms_[formIndex_]->strokes[stroke_];
    if (path.isDot()) return;  // a dot is shown by its start dot alone
    auto arrow = std::make_shared<rt::Container>();
    arrow->setName("strokeArrow");
    arrow->setMouseEnabled(false);
    arrow->setMouseChildren(false);
    auto art = rt::Drawing::fromLibrary("Assets/Library/Arrow.svg");
    art->setScaleX(0.6);
    art->setScaleY(0.6);
    // Centres the drawing on the container's origin, so that setting position and rotation in
    // onArrowFrame puts the arrow's middle on the path and turns it about that point.
    art->setX(-art->width() / 2);
    art->setY(-art->height() / 2);
    arrow->addChild(art);
    arrow_ = arrow;
    page_->addChild(arrow_);
    // Position is worked out from the time since this moment, so the speed does not depend on the
    // frame rate. now() counts milliseconds, hence the division by 1000 in onArrowFrame.
    arrowStart_ = rt::Runtime::get().now();
    arrowSpeed_ = pxPerSecond;
    arrowPasses_ = passes;
    arrowInks_ = inking;
    if (inking) {
        ink_ = std::make_shared<InkLayer>();
        ink_->setName("demoInk");
        ink_->addLine(inkShare * strokes_->em, demoColor);
        form_->addChild(ink_);
    }
    // Places the arrow at once; otherwise it would stand unrotated at the page's origin until the
    // first frame event.
    onArrowFrame();
    arrowFrames_ =
        arrow_->addEventListener(rt::Event::ENTER_FRAME, guard([this](rt::Event&) { onArrowFrame(); }));
}

void TracingView::onArrowFrame() {
    if (!arrow_ || !form_) return;
    const StrokePath& path = forms_[formIndex_]->strokes[stroke_];
    const double lengthPx = path.length() * emScale_;
    // For a stroke of 210 pixels at speed 420, 0.6 seconds give 252 pixels: pass 1, with 42 pixels
    // into it. After 1 second pass is 2, which ends two passes. At the demonstration's 140 the
    // same stroke takes 1.5 seconds.
    const double travelled = (rt::Runtime::get().now() - arrowStart_) / 1000 * arrowSpeed_;
    // A path without length counts as finished at once, which avoids dividing by zero here and in
    // the fmod below.
    const int pass = lengthPx > 0 ? int(travelled / lengthPx) : arrowPasses_;
    const bool over = pass >= arrowPasses_;
    // After its passes the arrow rests just past the start dot, pointing the way.
    const double s =
        over ? std::min(path.length(), arrowRestPx / emScale_) : std::fmod(travelled, lengthPx) / emScale_;
    const rt::Point at = form_->localToGlobal(path.pointAt(s));
    const rt::Point dir = path.directionAt(s);
    arrow_->setX(at.x);
    arrow_->setY(at.y);
    arrow_->setRotation(std::atan2(dir.y, dir.x) * 180 / 3.14159265358979323846);
    // The last point is the path's end rather than the arrow's place, so the ink is complete even
    // if the last frame fell short of it.
    if (arrowInks_ && ink_) ink_->addPoint(path.pointAt(over ? path.length() : s));
    // By now the arrow has been moved to its resting place near the start, so it is hidden at the
    // end of a demonstration.
    if (over && arrowInks_) arrow_->setVisible(false);
    if (!over) return;
    arrow_->removeEventListener(arrowFrames_);
    // Zero tells stopArrow that no frame listener is left to remove.
    arrowFrames_ = 0;
    if (arrowInks_) {
        // The demonstration is over: its ink fades and the child tries again.
        arrowInks_ = false;
        demo_ = false;
        if (ink_) {
            // The fading layer is handed to a local and ink_ is emptied, so a new press can start
            // its own ink at once. The callback's copy keeps the layer alive until it is taken
            // off.
            auto faded = ink_;
            ink_.reset();
            rt::Runtime::get().tweens().to(faded, fadeSeconds, {.alpha = 0}, rt::Ease::linear,
                                           [faded] { faded->removeFromParent(); });
        }
        // Must stay the last step, because startArrow drops the arrow this frame has been working
        // on.
        startArrow(arrowSpeed, arrowPasses, false);
    }
}

// Can be called at any time, also with no arrow showing or with one already at rest.
void TracingView::stopArrow() {
    if (arrow_) {
        if (arrowFrames_) arrow_->removeEventListener(arrowFrames_);
        arrow_->removeFromParent();
    }
    arrowFrames_ = 0;
    arrow_.reset();
}

// ---- tracing -----------------------------------------------------------------------------------

rt::Point TracingView::toEm(const rt::Event& e) const {
    // Needs form_ to exist. onPress tests for it; the other two callers test judge_, which
    // clearPage drops along with form_.
    return form_->globalToLocal({e.stageX, e.stageY});
}

void TracingView::onPress(rt::Event& e) {
    // One hand at a time: a second finger while one draws is ignored, as is a press during the
    // demonstration or once the letter is done.
    if (!form_ || pointer_ >= 0 || demo_ || finished_ || exitDialog()) return;
    pointer_ = e.touchPointId;
    const LetterForm& shape = *forms_[formIndex_];
    // One judge serves one attempt. The corridor is stored as a share of the em, so the product is
    // in the same units as the stroke and the points from toEm.
    judge_.emplace(shape.strokes[stroke_], strokes_->corridor * strokes_->em);
    if (ink_) ink_->removeFromParent();
    ink_ = std::make_shared<InkLayer>();
    ink_->setName("ink");
    ink_->addLine(inkShare * strokes_->em, inkColor);
    form_->addChild(ink_);
    const rt::Point p = toEm(e);
    // The point is inked before it is judged, because a final verdict empties ink_ on its way
    // through strokeDone or strokeFailed. onMove and onRelease keep the same order.
    ink_->addPoint(p);
    judged(judge_->press(p));
}

void TracingView::onMove(rt::Event& e) {
    // Once a verdict has fallen in mid-stroke there is no judge, so the rest of that drag is
    // ignored until the next press.
    if (!judge_ || e.touchPointId != pointer_) return;
    const rt::Point p = toEm(e);
    ink_->addPoint(p);
    judged(judge_->move(p));
}

void TracingView::onRelease(rt::Event& e) {
    if (!judge_ || e.touchPointId != pointer_) return;
    const rt::Point p = toEm(e);
    ink_->addPoint(p);
    const auto verdict = judge_->release(p);
    // A release must end the attempt. If "tracing" were passed on, judged would return early and
    // pointer_ would stay taken, shutting out further presses.
    judged(verdict == StrokeJudge::Verdict::tracing ? StrokeJudge::Verdict::tooShort : verdict);
}

void TracingView::judged(StrokeJudge::Verdict verdict) {
    using V = StrokeJudge::Verdict;
    if (verdict == V::tracing) return;
    // Cleared before the verdict is acted on, so the next stroke or attempt starts with no pointer
    // held.
    judge_.reset();
    pointer_ = -1;
    if (verdict == V::accepted) {
        strokeDone();
        return;
    }
    // Indexed by the verdict's numeric value, so the texts have to follow the order of the
    // enumerators, and a new verdict needs its text at the matching position.
    static const char* const why[] = {"",          "",           "left the corridor", "ran backwards",
                                      "too short", "wrong start"};
    progress("stroke " + std::to_string(stroke_ + 1) + " of " + forms_[formIndex_]->character +
             " not accepted: " + why[int(verdict)]);
    strokeFailed();
}

void TracingView::strokeDone() {
    const LetterForm& shape = *forms_[formIndex_];
    progress("stroke " + std::to_string(stroke_ + 1) + " of " + shape.character + " accepted");
    // The hand-drawn line is taken away without a fade, as the exact path replaces it in the same
    // colour and width.
    if (ink_) ink_->removeFromParent();
    ink_.reset();
    // The stroke stays in the child's ink, laid on the letter's own path.
    InkLayer::Line solid{shape.strokes[stroke_].points(), inkShare * strokes_->em, inkColor};
    done_->addLine(std::move(solid));
    effects_->playSound(Model::getPages("TracingStrokeDone"));
    fails_ = 0;
    // After the last stroke stroke_ equals the number of strokes and is no longer a valid index,
    // so formDone runs instead of showStroke.
    if (++stroke_ >= shape.strokes.size()) {
        formDone();
        return;
    }
    showStroke();
}

void TracingView::strokeFailed() {
    if (ink_) {
        auto faded = ink_;
        ink_.reset();
        rt::Runtime::get().tweens().to(faded, fadeSeconds, {.alpha = 0}, rt::Ease::linear,
                                       [faded] { faded->removeFromParent(); });
    }
    effects_->playSound(Model::getPages("TracingStrokeFailed"));
    // The first and second failures lead to the spoken retry; the third sets the count to 0 and
    // shows the stroke instead.
    if (++fails_ >= failsBeforeDemo) {
        // Shown slowly, with ink, then the child's turn again.
        fails_ = 0;
        demo_ = true;
        speech_->playSound(Model::getPages("TracingWatch"));
        startArrow(demoSpeed, 1, true);
        return;
    }
    speech_->playSound(Model::getPages("TracingRetry"));
    startArrow(arrowSpeed, arrowPasses, false);
}

void TracingView::formDone() {
    // With stroke_ past the last stroke, nothing may use it as an index: finished_ makes onPress
    // return early, and stopArrow ends the frames that read the current stroke.
    finished_ = true;
    stopArrow();
    if (startDot_) page_->removeChild(startDot_.get());
    startDot_.reset();
    guides_->clear();
    const LetterForm& shape = *forms_[formIndex_];
    // A set, so tracing the same form again adds neither an entry nor a star.
    traced_.insert(shape.character);
    log(shape.character + " traced");
    saveProgress();

    const pugi::xml_node letter = letters_[letter_];
    speech_->playSound(Model::text(letter, "Audios/AudioLetter") + "," +
                       Model::text(letter, "Audios/AudioLetterSound") + "," +
                       Model::getPages("TracingPraise"));

    auto stars = std::make_shared<rt::Container>();
    stars->setName("stars");
    stars->setMouseEnabled(false);
    stars->setMouseChildren(false);
    for (int k = 0; k < 3; ++k) {
        auto star = rt::Drawing::fromLibrary("Assets/Library/Stars_star.svg");
        star->setScaleX(1.6);
        star->setScaleY(1.6);
        star->setX(k * 60.0);
        stars->addChild(star);
    }
    stars->setX((Device::Width - stars->width()) / 2);
    stars->setY(pageTop - 10);
    stars->setScaleX(0.2);
    stars->setScaleY(0.2);
    page_->addChild(stars);
    // width() includes the scale, so dividing by 0.2 gives the full-size width: 36 on screen means
    // 180.
    const double width = stars->width() / 0.2;
    rt::Runtime::get().tweens().to(stars, 0.6, {.x = (Device::Width - width) / 2, .scaleX = 1, .scaleY = 1},
                                   rt::Ease::elasticOut);

    // Capital, then small, then the next letter: one big arrow leads on.
    auto next = button("nextArrow", "Assets/Library/Arrow.svg");
    next->setScaleX(2);
    next->setScaleY(2);
    next->setX((Device::Width - next->width()) / 2);
    next->setY(Device::Height - pageBottomMargin + 10);
    next->addEventListener(rt::Event::CLICK, guard([this](rt::Event&) { onNext(); }));
    next_ = next;
    page_->addChild(next_);
}

void TracingView::onNext() {
    speech_->stopSound();
    // Goes through the forms of the letter first, then on to the next letter that has strokes,
    // traced or not: "Aa" and "Bb" run A, a, B, b. After the last letter there is no wrap; the
    // grid comes back.
    if (formIndex_ + 1 < forms_.size()) {
        openPage(letter_, formIndex_ + 1);
        return;
    }
    for (std::size_t k = letter_ + 1; k < letters_.size(); ++k) {
        if (!formsOf(letters_[k]).empty()) {
            openPage(k, 0);
            return;
        }
    }
    showGrid();
}

// ---- leaving -----------------------------------------------------------------------------------

void TracingView::showExitConfirmation() {
    // A stroke under way ends with the question.
    if (judge_ && ink_) ink_->removeFromParent();
    judge_.reset();
    pointer_ = -1;
    confirmExit(ExitDialogs::one, [this] {
        silence();
        dispatchEvent(HOME_CLICK);
    });
}

void TracingView::silence() {
    speech_->stopSound();
    effects_->stopSound();
    stopArrow();
}
