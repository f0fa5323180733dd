// The glTF reader's implementation, compiled once here (without our warning flags: it is not our
// code). stb_image comes in with internal linkage so it cannot clash with the window backend's.
#define TINYGLTF_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#include "platform/content/tiny_gltf_images.h"

namespace engine::detail {

bool LoadModelImage(tinygltf::Image* image, int index, std::string* err, std::string* warn, int reqWidth,
                    int reqHeight, const unsigned char* bytes, int size, void* user) {
    const int maxPixels = user ? *static_cast<const int*>(user) : 0;
    int w = 0, h = 0, comp = 0;
    if (size <= 0 || !stbi_info_from_memory(bytes, size, &w, &h, &comp)) {
        if (err) *err += "image " + std::to_string(index) + " is not a PNG or JPEG this reader knows\n";
        return false;
    }
    if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > maxPixels) {
        if (err) *err += "image " + std::to_string(index) + " is larger than the model limit\n";
        return false;
    }
    return tinygltf::LoadImageData(image, index, err, warn, reqWidth, reqHeight, bytes, size, nullptr);
}

}  // namespace engine::detail
