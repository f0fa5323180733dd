#pragma once
// RGBA8 pictures: reading PNG files for sprites and writing PNG screenshots.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine::window {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows top to bottom

    const std::uint8_t* At(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// Sprites larger than this on either side are refused (a hostile file cannot ask for gigabytes).
inline constexpr int kMaxImageSide = 4096;
// Sprite files larger than this are refused before any of it is read.
inline constexpr std::size_t kMaxImageFileBytes = 64u << 20;

// Decodes a PNG (or any format stb_image reads) into RGBA8. On failure returns false with the reason.
bool ReadImage(const std::filesystem::path& file, Picture& out, std::string& error);
bool WritePng(const std::filesystem::path& file, const Picture& image, std::string& error);

}  // namespace engine::window
