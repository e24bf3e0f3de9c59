// Build step: bakes the printable glyphs of the UI fonts once and writes them beside the fonts
// in the build's assets, where the game reads them at start instead of baking them again.
#include <iostream>
#include <memory>

#include "core/log.h"
#include "platform/sdl/font_atlas.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: lanesplit_make_glyphs REGULAR.ttf BOLD.ttf FILE\n";
        return 2;
    }
    ls::Log log;
    log.AddSink(std::make_shared<ls::StderrSink>(false));
    ls::desktop::FontAtlas atlas;
    if (!atlas.Load(argv[1], argv[2], log)) return 1;
    if (!atlas.WriteBaked(argv[3])) {
        std::cerr << "lanesplit_make_glyphs: cannot write " << argv[3] << "\n";
        return 1;
    }
    return 0;
}
