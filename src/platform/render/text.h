#pragma once
// Text: DejaVu fonts through FreeType, glyph bitmaps and line layout, shared by the texture
// painter and the window's overlay. Safe to use from several worlds' threads at once.
//
// Layout space has its origin at the anchor point, x to the right and y downwards, in pixels.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace plat {

enum class FontWeight { Regular, Bold };
enum class HAlign { Left, Center, Right };
// Where the anchor sits vertically: the middle of the text block, the top of its first line,
// or the baseline of its first line.
enum class VAlign { Middle, Top, Baseline };

struct TextStyle {
    float size = 32.0f;  // pixels per em (rounded to whole pixels when drawn)
    FontWeight weight = FontWeight::Regular;
    glm::vec4 color{1.0f};  // sRGB 0..1, straight alpha
    HAlign align = HAlign::Center;
    VAlign valign = VAlign::Middle;
    float line_spacing = 1.0f;  // multiplies the font's line height, for "\n"-separated lines
};

// A rasterised glyph: 8-bit coverage, rows top first.
struct GlyphBitmap {
    int width = 0, height = 0;
    int left = 0;  // pen to the bitmap's left edge, pixels
    int top = 0;   // baseline up to the bitmap's top edge, pixels
    float advance = 0.0f;
    std::vector<uint8_t> coverage;
};

struct FontMetrics {
    float ascender = 0, descender = 0;  // pixels above (+) and below (-) the baseline
    float line_height = 0;
};

class Font {
  public:
    // The shared regular or bold DejaVu Sans, loaded on first use; null when the font file
    // cannot be read (text then draws nothing and measures zero).
    static Font* get(FontWeight weight);
    // The font files get() loads, regular then bold.
    static std::vector<std::string> files();
    ~Font();

    // The glyph of a code point at a whole pixel size (1..512). The reference stays valid for
    // the program's life.
    const GlyphBitmap& glyph(uint32_t codepoint, int pixel_size);
    float kerning(uint32_t left, uint32_t right, int pixel_size);
    FontMetrics metrics(int pixel_size);

  private:
    Font() = default;
    bool load(const std::string& path);
    void set_size(int pixel_size);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::mutex mutex_;
    std::unordered_map<uint64_t, GlyphBitmap> glyphs_;
};

struct PlacedGlyph {
    const GlyphBitmap* bitmap;
    glm::vec2 position;  // top left of the bitmap in layout space, whole pixels
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    glm::vec2 size{0.0f};    // width of the longest line, height of the block
    glm::vec2 origin{0.0f};  // top left of the block in layout space
};

// Lays out UTF-8 text ("\n" breaks lines) around the anchor by the style's alignments.
TextLayout layout_text(std::string_view utf8, const TextStyle& style);
// The size layout_text() would give, in pixels.
glm::vec2 measure_text(std::string_view utf8, const TextStyle& style);

// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string decode_utf8(std::string_view utf8);

}  // namespace plat
