#include "runtime/backend/sdl/StageFit.h"

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

constexpr double portraitAspect = 5.0 / 3.0;  // height over width
constexpr double leastPortrait = 4.0 / 3.0;   // a tablet held upright is still portrait

}  // namespace

StageFit StageFit::of(int pixelW, int pixelH, double stageW, double stageH) {
    StageFit f;
    if (pixelW <= 0 || pixelH <= 0 || stageW <= 0 || stageH <= 0) return f;
    f.scale = std::min(pixelW / stageW, pixelH / stageH);
    // Rounded so that the rectangle never leaves the drawable and fills it along one axis.
    f.width = std::min(pixelW, static_cast<int>(std::lround(stageW * f.scale)));
    f.height = std::min(pixelH, static_cast<int>(std::lround(stageH * f.scale)));
    f.x = (pixelW - f.width) / 2;
    f.y = (pixelH - f.height) / 2;
    return f;
}

double StageFit::stageHeightFor(int pixelW, int pixelH, double stageW) {
    double aspect = pixelW > 0 && pixelH >= pixelW * leastPortrait ? static_cast<double>(pixelH) / pixelW
                                                                   : portraitAspect;
    return std::round(stageW * aspect);
}

void StageFit::toStage(double px, double py, double& sx, double& sy) const {
    sx = (px - x) / scale;
    sy = (py - y) / scale;
}

}  // namespace rt
