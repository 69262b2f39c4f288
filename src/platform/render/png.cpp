/*
 * Writes an RGBA8 buffer to a PNG file through libpng, checking the input and opening the file
 * before any libpng state exists. Each failure after that frees the libpng structs before
 * returning.
 */
#include "platform/render/png.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace plat {

bool write_png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
               std::string* error) {
    // Lets every failing exit set the message and return false in one statement; error may be
    // null.
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    // Widening to size_t before multiplying keeps large sizes from overflowing int. A buffer
    // longer than needed is accepted.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4)
        return fail("no pixels");
    // The file closes on every return path.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) return fail("cannot open the file for writing");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return fail("out of memory");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return fail("out of memory");
    }
    // libpng reports errors by longjmp; nothing with a destructor is made after this point.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return fail("write error");
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, rgba.data() + static_cast<size_t>(y) * width * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Flushed here because the deleter's fclose result is discarded, so a late write failure would
    // go unnoticed.
    if (std::fflush(file.get()) != 0) return fail("write error");
    return true;
}

}  // namespace plat
