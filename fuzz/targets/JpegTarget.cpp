// JPEG through our wrapper: a picture that decodes is not empty; bad data gives false and
// an empty bitmap.
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "FuzzTargets.h"
#include "platform/Bitmap.h"
#include "platform/Resources.h"

namespace fuzz {

void jpegRun(Input data) {
    plat::Bitmap picture;
    if (plat::decodeJpeg(data, picture))
        FUZZ_CHECK(!picture.empty());
    else
        FUZZ_CHECK(picture.empty());
}

namespace {

struct Encoding {
    int width, height, components;
    bool progressive;
    int restartRows;
    int hSampling;  // of the first component: 2 for 4:2:x chroma, 1 for 4:4:4
};

Bytes encode(const Encoding& e) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = JDIMENSION(e.width);
    c.image_height = JDIMENSION(e.height);
    c.input_components = e.components;
    c.in_color_space = e.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 80, TRUE);
    if (e.progressive) jpeg_simple_progression(&c);
    c.restart_in_rows = e.restartRows;
    if (e.components == 3) c.comp_info[0].h_samp_factor = e.hSampling;
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(std::size_t(e.width * e.components));
    while (c.next_scanline < c.image_height) {
        for (std::size_t i = 0; i < row.size(); ++i) row[i] = JSAMPLE(i * 13 + c.next_scanline * 31);
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    Bytes out(mem, mem + size);
    jpeg_destroy_compress(&c);
    std::free(mem);
    return out;
}

}  // namespace

std::vector<Bytes> jpegSeeds() {
    std::vector<Bytes> seeds;
    for (const Encoding& e : {Encoding{8, 8, 3, false, 0, 2}, Encoding{17, 13, 3, false, 0, 1},
                              Encoding{19, 9, 1, false, 0, 1}, Encoding{16, 16, 3, true, 0, 2},
                              Encoding{24, 20, 3, false, 1, 2}, Encoding{3, 30, 1, true, 2, 1}})
        seeds.push_back(encode(e));
    const auto quest = plat::ResourceTable::builtIn().open("JPG", "QUEST");
    seeds.emplace_back(quest.begin(), quest.end());
    return seeds;
}

}  // namespace fuzz
