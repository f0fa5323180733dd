#pragma once
// The glTF reader as this folder builds it (the same options wherever its header is seen, as
// its inline parts depend on them), and its image decoder. Internal to platform/content.

#include <string>

#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_INCLUDE_STB_IMAGE
#include <tiny_gltf.h>

namespace engine::detail {

// Refuses images over the pixel limit (`user` points at an int) before decoding them.
bool LoadModelImage(tinygltf::Image* image, int index, std::string* err, std::string* warn, int reqWidth,
                    int reqHeight, const unsigned char* bytes, int size, void* user);

}  // namespace engine::detail
