/*
 * Compresses rows supplied by a callback into a JPEG held in memory and returns its bytes. The
 * libjpeg calls follow a fixed order: error handler, create, destination, picture format,
 * defaults, options, start, rows, finish.
 */
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <jpeglib.h>

// JPEG files made by libjpeg itself, for the tests and the fuzz seeds.
namespace pictures {

struct JpegOptions {
    int quality = 100;
    bool progressive = false;
    // Zero writes no restart markers; otherwise one follows every so many rows of coded blocks.
    int restartRows = 0;
    int lumaHSampling = 2;  // 1 for 4:4:4
};

// fill(y, row) writes row y: width * components samples (RGB or grey).
inline std::vector<std::uint8_t> encodeJpeg(int width, int height, int components,
                                            const std::function<void(int, std::vector<JSAMPLE>&)>& fill,
                                            JpegOptions o = {}) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    // Must be set before jpeg_create_compress, which already reports its errors through it. The
    // standard handler ends the process on a fatal error.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    // A null pointer and size zero make libjpeg allocate the buffer and enlarge it as needed.
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = JDIMENSION(width);
    c.image_height = JDIMENSION(height);
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // Reads in_color_space, so that must be set already. It also resets the coding parameters, so
    // the options have to come after it.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, o.quality, TRUE);
    if (o.progressive) jpeg_simple_progression(&c);
    c.restart_in_rows = o.restartRows;
    if (components == 3) c.comp_info[0].h_samp_factor = o.lumaHSampling;
    jpeg_start_compress(&c, TRUE);
    // One buffer serves all rows, so fill must write every sample or values of the row before
    // remain.
    std::vector<JSAMPLE> row(std::size_t(width * components));
    // jpeg_write_scanlines advances next_scanline, which ends the loop.
    while (c.next_scanline < c.image_height) {
        fill(int(c.next_scanline), row);
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    // mem and size are final only after jpeg_finish_compress. The bytes are copied because the
    // buffer stays the caller's to free; jpeg_destroy_compress does not release it.
    std::vector<std::uint8_t> out(mem, mem + size);
    jpeg_destroy_compress(&c);
    std::free(mem);
    return out;
}

}  // namespace pictures
