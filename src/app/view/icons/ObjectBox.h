#pragma once

#include <memory>
#include <pugixml.hpp>
#include <string>

#include "runtime/core/Geometry.h"
#include "runtime/display/Clip.h"

namespace rt {
class Drawing;
class Event;
class ImageLoader;
class TextField;
}  // namespace rt
class Service;
class SoundPlayer;

// The display block every screen fills with content: a bitmap or SVG picture, a line of text, a
// frame of a library clip or a coloured rectangle, placed by alignment tokens and optionally
// speaking a sound when touched. Pictures arrive later; "ADDED" says one is loaded, sized and placed.
class ObjectBox : public rt::Clip {
  public:
    static constexpr const char* ADDED = "ADDED";
    // Our own: a picture that could not be loaded, after its log line (owners that must go on
    // without the picture listen for it).
    static constexpr const char* FAILED = "imageFailed";

    ObjectBox();
    ~ObjectBox() override;

    std::string img;
    std::string snd;
    double id = 0;
    std::string align;
    double ww = 0, hh = 0;
    double marginX = 0, marginY = 0;
    bool per = false;
    bool scaling = true;
    std::shared_ptr<rt::DisplayObject> obj;
    std::shared_ptr<rt::Clip> marker;

    double wordId = 0;
    std::string audioWord, audioWordDetail, audioLetter, audioLetterSound, letterDetailSound, audioPrevLetter,
        audioNextLetter;

    std::shared_ptr<rt::TextField> txt;
    std::shared_ptr<SoundPlayer> soundPlayer;
    // Holds the loaded bitmap; stays in the box, empty, when the picture cannot be loaded.
    std::shared_ptr<rt::Container> imgLoader;
    std::shared_ptr<rt::Drawing> svg;
    double lastScl = 1;
    std::shared_ptr<rt::DisplayObject> fadedObj;
    double startX = 0, startY = 0;

    // A name containing ".svg" (any case) is a drawing: it ignores `alignTokens` and is centred in
    // the box instead. `sound` counts only when longer than 5 characters.
    void addImage(const std::string& name, const std::string& alignTokens = "", const std::string& sound = "",
                  double id = 0, double width = 0, double height = 0, bool percent = false,
                  bool scaling = true, double marginX = 0, double marginY = 0);
    // Fills the box from a bingo question and a letter record: keeps the sounds of a random word of
    // the letter and shows that word's picture or the letter's glyph drawing.
    void addObject(pugi::xml_node question, pugi::xml_node letter, const std::string& alignTokens = "",
                   const std::string& sound = "", double id = 0, double width = 0, double height = 0,
                   bool percent = false, bool scaling = true, double marginX = 0, double marginY = 0);
    // Adds the hidden check marker, centred on the box as it measures now.
    void addMarker();
    void addText(const std::string& text, double size, rt::Color color = 0, rt::Color bgColor = 0,
                 bool border = false, const std::string& sound = "", const std::string& fontType = "default",
                 double margin = 5);
    void addBg(rt::Color color, const std::string& alignTokens = "left", double width = 100,
               double height = 100, double x = 0, double y = 0);
    // Shows frame index + 1 of `clip`, stopped.
    void addMovie(const std::shared_ptr<rt::Clip>& clip, int index = 1);
    void setWidthHeight();
    void alignObject(const std::string& tokens, double mx = 0, double my = 0);
    void alignSVG();
    void fadeInObject(const std::shared_ptr<rt::DisplayObject>& target);
    void fadeOutObject();
    void removeImage();
    // Lets the picture go, and any load of it still under way, so that its pixels and textures are
    // freed; what addImage was given stays, its touch sound too. A later addImage loads it again.
    void dropImage();
    // A picture is shown, or on its way, or failed to arrive.
    bool holdsImage() const;
    void playSound(const rt::Event* event = nullptr);

    // The font a font type of addText stands for.
    static std::string fontFor(const std::string& fontType);
    // True for a picture name that is an SVG drawing.
    static bool isDrawing(const std::string& name);
    // The size a picture of natural size `naturalW` x `naturalH` is given in a box of `width` x
    // `height` (0: none on that side), its ratio kept or not, as sizePicture gives it.
    static std::pair<double, double> fittedSize(double naturalW, double naturalH, double width, double height,
                                                bool keepRatio);

  private:
    void loadBitmap();
    void loadDrawing();
    void bitmapLoaded();
    void drawingText(const std::string& text);
    void drawingLaidOut();
    void placeDrawing();
    void sizePicture(rt::DisplayObject& picture);
    void applyToken(const std::string& token, double mx, double my);
    void armImageSound(const std::string& sound);
    void armTextSound(const std::string& sound);
    bool pressRecorded_ = false;

    std::shared_ptr<rt::ImageLoader> loader_;
    std::shared_ptr<Service> svgService_;
    std::shared_ptr<rt::Drawing> drawing_;
    std::shared_ptr<rt::DisplayObject> bg_;
};
