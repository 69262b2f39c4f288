// paint_icon: paints the game's icon at the desktop's icon sizes and writes it as an SVG too.
//
//   paint_icon OUTDIR      writes OUTDIR/roulette-48.png ... roulette-256.png and roulette.svg
//
// Run at build time, so the installed icon is made in code like the rest of the game's art.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/render/png.h"
#include "scenes/icon_art.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: paint_icon OUTDIR\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    for (int size : {48, 64, 128, 256}) {
        plat::Painter p(size, size, glm::vec4(0.0f));
        scenes::PaintIcon(p);
        std::string error;
        const auto file = out / ("roulette-" + std::to_string(size) + ".png");
        if (!plat::write_png(file.string(), size, size, p.pixels(), &error)) {
            std::cerr << "paint_icon: " << file.string() << ": " << error << "\n";
            return 1;
        }
    }
    const auto svg_file = out / "roulette.svg";
    std::ofstream svg(svg_file);
    svg << scenes::IconSvg();
    if (!svg.flush()) {
        std::cerr << "paint_icon: cannot write " << svg_file.string() << "\n";
        return 1;
    }
    return 0;
}
