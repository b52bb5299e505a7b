/*
 * Checks that setting an image's density to 2 halves the size reported by a bitmap made before the
 * change: 720 by 360 pixels become 360 by 180.
 */
#include <gtest/gtest.h>

#include "runtime/display/Bitmap.h"
#include "runtime/render/Image.h"

using namespace rt;

TEST(PictureDensity, ADoubleDensityPictureKeepsItsNaturalSize) {
    auto image = Image::blank(720, 360);
    ASSERT_TRUE(image);
    auto bitmap = std::make_shared<Bitmap>(image);
    EXPECT_EQ(bitmap->imageWidth(), 720);
    image->setDensity(2);
    EXPECT_EQ(bitmap->imageWidth(), 360);
    EXPECT_EQ(bitmap->imageHeight(), 180);
    EXPECT_DOUBLE_EQ(bitmap->width(), 360);
    bitmap->setWidth(180);  // sizing works in stage pixels, whatever the density
    EXPECT_DOUBLE_EQ(bitmap->scaleX(), 0.5);
}
