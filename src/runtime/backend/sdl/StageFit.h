#pragma once

namespace rt {

// Where a stage of fixed size sits in a drawable of any size: scaled to fit whole, centred, the
// rest left to bars; and the way back from drawable pixels to stage coordinates.
struct StageFit {
    double scale = 1;
    int x = 0, y = 0, width = 0, height = 0;  // the stage's rectangle in drawable pixels

    static StageFit of(int pixelW, int pixelH, double stageW, double stageH);
    // How tall a stage `stageW` wide is made for the first drawable: its own aspect when that is
    // portrait, else a portrait one of 5:3 (a landscape display shows it between bars).
    static double stageHeightFor(int pixelW, int pixelH, double stageW);
    void toStage(double px, double py, double& sx, double& sy) const;
};

}  // namespace rt
