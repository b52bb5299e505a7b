#include <SDL.h>
#include <SDL_image.h>

#include <iostream>

#include "ContentLint.h"

// abcplay-lint [APP_DIR]: one line per problem of the content pack, exit status 1 if any.
int main(int argc, char** argv) {
    std::string appDir = argc > 1 ? argv[1] : ".";
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    ContentLint lint(appDir);
    auto problems = lint.run();
    for (const auto& p : problems) std::cout << p.line() << "\n";
    IMG_Quit();
    return problems.empty() ? 0 : 1;
}
