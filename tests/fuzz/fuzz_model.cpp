// Bytes -> the glTF model reader (text or binary, told apart by the bytes). Any input must be
// refused or read without crashing, hanging or reading past a buffer; what is read must index
// only its own vertices.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/content/model_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<unsigned char> bytes(data, data + size);
    engine::ModelData model;
    std::string error;
    engine::ModelLimits limits;
    limits.maxVertices = 100'000;
    limits.maxIndices = 300'000;
    limits.maxImagePixels = 256 * 256;
    // No folder: a URI naming a file is refused, so the fuzzer never reads the disk.
    if (engine::ParseModel(bytes, {}, model, error, limits)) {
        for (std::uint32_t i : model.indices)
            if (i >= model.vertices.size()) std::abort();
        if (model.indices.size() % 3 != 0) std::abort();
    }
    return 0;
}
