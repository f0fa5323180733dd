#pragma once
// The key-value preference store: strings, ints and floats under string keys, kept in one JSON
// object in "prefs.json" in the data folder (files::DataDir()).
//
// The file is read on the first call of any operation (the data folder in force then is the one
// used until the next engine::Statics::ResetAll()). Setters change memory only; Save() writes the
// whole file atomically, keeping the previous copy as prefs.json.bak, and a prefs.json that cannot
// be used (does not parse, nests too deep, is not a regular file, cannot be read) is moved aside
// and the .bak used instead (backup_file.h). Main thread only.
//
// Types are kept: GetInt of a key holding a string or a float returns the default. GetFloat
// accepts an int value (a hand-edited "1" is a fine float). Values of other JSON types in the
// file are kept as they are but read as absent by the getters.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/storage/file_system.h"

namespace engine {

class Prefs {
public:
    static constexpr std::string_view kFileName = "prefs.json";
    // Deeper files are unusable (moved aside like one that does not parse).
    static constexpr int kMaxDepth = 64;

    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);

    static void SetString(std::string_view key, std::string_view value);
    static void SetInt(std::string_view key, int value);
    // NaN and infinities have no JSON form: they are refused with a warning and the key is left
    // unchanged.
    static void SetFloat(std::string_view key, float value);

    static bool HasKey(std::string_view key);
    // True when the key holds a string (GetString then returns it rather than the default).
    static bool HasString(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes the file if anything changed since the last load or save. A failure is logged and
    // returned; the values stay in memory and the next Save() tries again.
    static FileResult Save();

    // Where the store lives (loads it if that has not happened yet).
    static std::filesystem::path FilePath();
    // False when the file on disk could not be used as it was (moved aside, unreadable, or only
    // the backup loaded): values may be missing through no choice of the player's, and the
    // reason has been logged.
    static bool LoadedCleanly();
};

}  // namespace engine
