/*
 * Moves RGBA8 pictures between files and memory through stb. ReadImage narrows the input step by
 * step: a capped file read, then the header's dimensions, then the full decode, so an oversized
 * picture is refused before its pixels are allocated. `out` is written only after the decode has
 * succeeded, and a failure leaves it as it was with the reason in `error`. WritePng takes the same
 * tightly packed layout back out.
 */
#include "platform/window/image_file.h"

#include <cstdio>

#include "platform/storage/file_system.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine::window {

bool ReadImage(const std::filesystem::path& file, Picture& out, std::string& error) {
    // The size is checked on the open descriptor before a byte is read, and the open does not
    // block: a FIFO named like a sprite would otherwise stall the window for good.
    std::string bytes;
    PosixFileSystem disk;
    if (auto read = disk.ReadAtMost(file, bytes, kMaxImageFileBytes); !read) {
        error = read.IsNotFound()     ? std::string("cannot open the file (it does not exist)")
                : read.IsNotRegular() ? std::string("not a regular file")
                                      : read.Error();
        return false;
    }
    // The read caps the size at 64 MiB, so the casts of bytes.size() to int below cannot overflow.
    if (bytes.empty()) {
        error = "the file is empty";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // Check the size from the header before decoding anything.
    if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &w, &h, &channels)) {
        error = std::string("not a readable image (") + stbi_failure_reason() + ")";
        return false;
    }
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) {
        error = "image is " + std::to_string(w) + "x" + std::to_string(h) + ", beyond the sprite limit";
        return false;
    }
    // The final 4 makes stb expand grey or RGB input to four channels. At the 4096x4096 limit that
    // is 67,108,864 bytes.
    unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) {
        error = std::string("cannot decode the image (") + stbi_failure_reason() + ")";
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return true;
}

bool WritePng(const std::filesystem::path& file, const Picture& image, std::string& error) {
    // stb reads width * height * 4 bytes from the pointer it is given, so a vector of another size
    // must not reach it.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        error = "no picture to write";
        return false;
    }
    if (!stbi_write_png(file.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace engine::window
