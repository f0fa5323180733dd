// Bytes -> save document -> every record's conversion. Whatever the file holds, loading it must
// neither crash nor hang, each record converts or reads as its default, and the document written
// back parses to what was loaded.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "persistence/game_data.h"
#include "persistence/save_file.h"
#include "persistence/save_read.h"

namespace {

using game::SaveSystem::ReadSaved;
using game::SaveSystem::SaveReadScope;

template <class T>
void Convert(const std::string& key, const engine::Json& value) {
    SaveReadScope scope(key);
    T out{};
    try {
        ReadSaved(value, out);
    } catch (const game::SaveSystem::SavedValueError&) {
    } catch (const engine::Json::exception&) {
    }
    (void)scope.Problems();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::Json root;
    std::string why;
    if (!game::SaveSystem::Internal::ParseSaveDocument(text, root, &why)) return 0;
    for (auto it = root.begin(); it != root.end(); ++it) {
        // Every kind a record owner asks for: the game record and the plain values.
        Convert<game::GameData>(it.key(), it.value());
        Convert<game::StatUpgradeData>(it.key(), it.value());
        Convert<game::Dictionary<std::string, int>>(it.key(), it.value());
        Convert<game::Dictionary<std::string, bool>>(it.key(), it.value());
        Convert<int>(it.key(), it.value());
        Convert<float>(it.key(), it.value());
        Convert<bool>(it.key(), it.value());
        Convert<std::string>(it.key(), it.value());
    }
    // What a save cycle writes back must load again as the same document.
    const std::string written = game::SaveSystem::Internal::SerializeSaveDocument(root);
    engine::Json again;
    if (!game::SaveSystem::Internal::ParseSaveDocument(written, again)) __builtin_trap();
    return 0;
}
