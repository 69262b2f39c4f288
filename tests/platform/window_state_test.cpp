// The window's saved placement: what a file gives back, line by line, and a round trip.

#include "platform/render/window_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/game.h"

namespace {

TEST(WindowPlacement, TakesEachGoodLineAndIgnoresEachBadOne) {
    struct Case {
        const char* text;
        glm::ivec2 size;
        bool positioned;
        bool fullscreen;
        size_t ignored;
    };
    const glm::ivec2 d = plat::WindowPlacement{}.size;
    const Case cases[] = {
        {"", d, false, false, 0},
        {"width=1500\nheight=900\nx=-40\ny=10\nfullscreen=1\n", {1500, 900}, true, true, 0},
        {"  width = 1500 \r\n# a comment\n\nheight=900", {1500, 900}, false, false, 0},
        // Below the smallest size every screen fits in, or beyond any desktop: damage.
        {"width=200\nheight=900", {d.x, 900}, false, false, 1},
        {"width=99999\nheight=1e3", d, false, false, 2},
        {"width=1500px\nheight=", d, false, false, 2},
        // Half a position is none: the window is centred.
        {"x=10", d, false, false, 0},
        {"x=10\ny=99999999999", d, false, false, 1},
        {"fullscreen=yes\nmaximized=2", d, false, false, 2},
        {"colour=red\njunk", d, false, false, 2},
        {"width=-1500", d, false, false, 1},
    };
    for (const Case& c : cases) {
        std::vector<std::string> ignored;
        const auto p = plat::parse_window_placement(c.text, &ignored);
        EXPECT_EQ(p.size, c.size) << c.text;
        EXPECT_EQ(p.position.has_value(), c.positioned) << c.text;
        EXPECT_EQ(p.fullscreen, c.fullscreen) << c.text;
        EXPECT_EQ(ignored.size(), c.ignored) << c.text;
    }
}

TEST(WindowPlacement, WritesWhatItReadsAndRefusesFilesItNeverWrote) {
    support::TempDir dir{"window-state"};
    const auto file = dir.path / plat::kWindowFile;

    EXPECT_EQ(plat::read_window_placement(file).size, plat::WindowPlacement{}.size);
    plat::WindowPlacement p;
    p.size = {1400, 800};
    p.position = glm::ivec2(-200, 35);
    p.maximized = true;
    ASSERT_TRUE(plat::write_window_placement(file, p));
    EXPECT_FALSE(std::filesystem::exists(dir.path / "window.ini.new"));
    const auto back = plat::read_window_placement(file);
    EXPECT_EQ(back.size, p.size);
    EXPECT_EQ(back.position, p.position);
    EXPECT_TRUE(back.maximized);
    EXPECT_FALSE(back.fullscreen);

    // Much larger than anything the game writes: not read at all.
    {
        std::ofstream big(file);
        big << "width=1500\n" << std::string(10000, '#') << "\n";
    }
    std::vector<std::string> ignored;
    EXPECT_EQ(plat::read_window_placement(file, &ignored).size, plat::WindowPlacement{}.size);
    EXPECT_EQ(ignored.size(), 1u);

    // A folder where the file should be.
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    ignored.clear();
    EXPECT_EQ(plat::read_window_placement(file, &ignored).size, plat::WindowPlacement{}.size);
    EXPECT_EQ(ignored.size(), 1u);
    EXPECT_FALSE(plat::write_window_placement(file, p));
}

}  // namespace
