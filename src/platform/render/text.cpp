/*
 * Turns UTF-8 text into placed glyph bitmaps, using one process-wide font per weight. layout_text
 * decodes the text, cuts it into lines, measures them and then places their glyphs by the style's
 * alignment; measure_text keeps just the size of that result. Both passes ask the font for glyphs
 * and kerning, and a glyph is rasterised once per size, then cached. One mutex per font guards the
 * cache and the FreeType face, whose current size must be set before each use that depends on it.
 */
#include "platform/render/text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace plat {

struct Font::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int size = 0;
};

namespace {
constexpr const char* kRegularFontFile = "DejaVuSans.ttf";
constexpr const char* kBoldFontFile = "DejaVuSans-Bold.ttf";
constexpr int kMaxPixelSize = 512;

int clamp_size(int px) {
    return std::clamp(px, 1, kMaxPixelSize);
}
}  // namespace

Font* Font::get(FontWeight weight) {
    // Loaded once per weight for the whole process; a missing file is reported once.
    static Font* fonts[2] = {nullptr, nullptr};
    static std::once_flag once[2];
    const int i = weight == FontWeight::Bold ? 1 : 0;
    // Threads that ask for the same weight together wait here until one of them has loaded it. A
    // failed load leaves the slot null for good, with no retry.
    std::call_once(once[i], [i] {
        auto* f = new Font();
        const std::string path =
            std::string(ROULETTE_FONT_DIR) + "/" + (i ? kBoldFontFile : kRegularFontFile);
        if (f->load(path)) {
            fonts[i] = f;
        } else {
            std::fprintf(stderr, "font: cannot load %s\n", path.c_str());
            delete f;
        }
    });
    return fonts[i];
}

std::vector<std::string> Font::files() {
    return {std::string(ROULETTE_FONT_DIR) + "/" + kRegularFontFile,
            std::string(ROULETTE_FONT_DIR) + "/" + kBoldFontFile};
}

Font::~Font() {
    if (!impl_) return;
    // The face goes first: FT_Done_FreeType frees the faces its library still owns, so the other
    // order would free this one twice.
    if (impl_->face) FT_Done_Face(impl_->face);
    if (impl_->library) FT_Done_FreeType(impl_->library);
}

bool Font::load(const std::string& path) {
    impl_ = std::make_unique<Impl>();
    if (FT_Init_FreeType(&impl_->library)) return false;
    if (FT_New_Face(impl_->library, path.c_str(), 0, &impl_->face)) return false;
    return true;
}

// The caller must hold mutex_ until it has read its result, since another thread could otherwise
// change the face's one current size in between.
void Font::set_size(int pixel_size) {
    if (impl_->size == pixel_size) return;
    FT_Set_Pixel_Sizes(impl_->face, 0, static_cast<FT_UInt>(pixel_size));
    impl_->size = pixel_size;
}

const GlyphBitmap& Font::glyph(uint32_t codepoint, int pixel_size) {
    pixel_size = clamp_size(pixel_size);
    // Size in the high half, code point in the low: 'A' (0x41) at 32 pixels is 0x2000000041.
    const uint64_t key = (static_cast<uint64_t>(pixel_size) << 32) | codepoint;
    std::lock_guard lock(mutex_);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    // Map elements stay put when the table grows and none is erased, so the reference outlives the
    // lock. A glyph that fails to load stays cached as an empty one with no advance.
    GlyphBitmap& g = glyphs_[key];
    set_size(pixel_size);
    FT_Face face = impl_->face;
    // Light hinting keeps the shapes true and only snaps vertically, which suits labels
    // drawn at many sizes.
    if (FT_Load_Char(face, codepoint, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
        const FT_Bitmap& bm = face->glyph->bitmap;
        g.width = static_cast<int>(bm.width);
        g.height = static_cast<int>(bm.rows);
        g.left = face->glyph->bitmap_left;
        g.top = face->glyph->bitmap_top;
        g.advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
        g.coverage.resize(static_cast<size_t>(g.width) * g.height);
        // Row by row, since the source's pitch may exceed the width, while coverage has no padding
        // between rows.
        for (int y = 0; y < g.height; ++y)
            std::copy_n(bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch, g.width,
                        g.coverage.begin() + static_cast<ptrdiff_t>(y) * g.width);
    }
    return g;
}

float Font::kerning(uint32_t left, uint32_t right, int pixel_size) {
    std::lock_guard lock(mutex_);
    FT_Face face = impl_->face;
    if (!FT_HAS_KERNING(face)) return 0.0f;
    set_size(clamp_size(pixel_size));
    FT_Vector k{0, 0};
    FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right),
                   FT_KERNING_DEFAULT, &k);
    return static_cast<float>(k.x) / 64.0f;
}

FontMetrics Font::metrics(int pixel_size) {
    std::lock_guard lock(mutex_);
    set_size(clamp_size(pixel_size));
    const FT_Size_Metrics& m = impl_->face->size->metrics;
    return {static_cast<float>(m.ascender) / 64.0f, static_cast<float>(m.descender) / 64.0f,
            static_cast<float>(m.height) / 64.0f};
}

std::u32string decode_utf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        // The lead byte's top bits tell how many bytes follow; 0 marks a stray continuation or an
        // invalid lead. The mask keeps the payload: for C3 A9, 0xC3 & 0x1F gives 3, and the loop
        // makes (3 << 6) | 0x29 = 0xE9.
        const int extra = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 0;
        uint32_t cp = c & (0x3Fu >> extra);
        bool ok = extra > 0 && i + extra < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        // Overlong forms, surrogates and values past Unicode are malformed too.
        static constexpr uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            // Just one byte is skipped, so a good character right after a broken lead is still
            // read; a cut-off E2 82 at the end gives two U+FFFD.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

TextLayout layout_text(std::string_view utf8, const TextStyle& style) {
    TextLayout layout;
    Font* font = Font::get(style.weight);
    if (!font || utf8.empty()) return layout;
    const int px = clamp_size(static_cast<int>(std::lround(style.size)));
    const FontMetrics fm = font->metrics(px);
    const float line_height = fm.line_height * style.line_spacing;

    // Lines first, to know each one's width for the alignment.
    const std::u32string text = decode_utf8(utf8);
    std::vector<std::u32string_view> lines;
    size_t start = 0;
    // The end counts as a line break, so there is at least one line, and lines.size() - 1 below
    // cannot wrap. A trailing newline adds an empty line.
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == U'\n') {
            lines.emplace_back(text.data() + start, i - start);
            start = i + 1;
        }
    std::vector<float> widths;
    for (auto line : lines) {
        float pen = 0;
        for (size_t i = 0; i < line.size(); ++i) {
            const char32_t c = line[i] == U'\t' ? U' ' : line[i];
            if (i > 0) pen += font->kerning(line[i - 1], c, px);
            pen += std::round(font->glyph(c, px).advance);
        }
        widths.push_back(pen);
    }
    // The descender is negative, so subtracting it adds: two lines with ascender 30, descender -8
    // and line height 38 make 38 + 38 = 76.
    const float block_height = (lines.size() - 1) * line_height + (fm.ascender - fm.descender);
    float top = 0;
    switch (style.valign) {
        case VAlign::Middle:
            top = -block_height * 0.5f;
            break;
        case VAlign::Top:
            top = 0;
            break;
        case VAlign::Baseline:
            top = -fm.ascender;
            break;
    }
    float max_width = 0;
    for (float w : widths) max_width = std::max(max_width, w);
    const float block_left = style.align == HAlign::Left    ? 0.0f
                             : style.align == HAlign::Right ? -max_width
                                                            : -max_width * 0.5f;
    layout.size = {max_width, block_height};
    layout.origin = {block_left, top};

    for (size_t l = 0; l < lines.size(); ++l) {
        const float w = widths[l];
        float pen = style.align == HAlign::Left    ? 0.0f
                    : style.align == HAlign::Right ? -w
                                                   : -w * 0.5f;
        pen = std::round(pen);
        const float baseline = std::round(top + fm.ascender + l * line_height);
        auto line = lines[l];
        // Kerning and rounded advances must match the measuring loop above, or right-aligned and
        // centred lines would miss their anchor.
        for (size_t i = 0; i < line.size(); ++i) {
            const char32_t c = line[i] == U'\t' ? U' ' : line[i];
            if (i > 0) pen += font->kerning(line[i - 1], c, px);
            const GlyphBitmap& g = font->glyph(c, px);
            if (g.width > 0 && g.height > 0)
                layout.glyphs.push_back(
                    {&g, {std::round(pen) + g.left, baseline - static_cast<float>(g.top)}});
            pen += std::round(g.advance);
        }
    }
    return layout;
}

glm::vec2 measure_text(std::string_view utf8, const TextStyle& style) {
    return layout_text(utf8, style).size;
}

}  // namespace plat
