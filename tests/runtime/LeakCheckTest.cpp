#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ABCPLAY_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ABCPLAY_ASAN 1
#endif

#ifdef ABCPLAY_ASAN
#include <sanitizer/lsan_interface.h>

// The leak check must see what our code leaks through the media libraries, not only plain news: a
// suppression list that names a whole library would hide a forgotten surface or texture.
TEST(LeakCheck, ASurfaceThatNobodyFreesIsReported) {
    ASSERT_EQ(__lsan_do_recoverable_leak_check(), 0) << "nothing leaked before the probe";
    // Hide the only pointer from the scanner so that the surface counts as leaked.
    constexpr std::uintptr_t mask = 0x5a5a5a5a5a5a5a5aull;
    volatile std::uintptr_t hidden = reinterpret_cast<std::uintptr_t>(SDL_CreateRGBSurfaceWithFormat(
                                         0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32)) ^
                                     mask;
    EXPECT_NE(__lsan_do_recoverable_leak_check(), 0) << "the leaked surface is reported";
    SDL_FreeSurface(reinterpret_cast<SDL_Surface*>(hidden ^ mask));
}
#else
TEST(LeakCheck, ASurfaceThatNobodyFreesIsReported) {
    GTEST_SKIP() << "leak checks need the sanitizer build (make test)";
}
#endif
