// Bytes -> prefs.json -> the preference store. Loading any file must not crash or hang; values
// set and saved afterwards must read back the same after a restart.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/statics.h"
#include "platform/base/log.h"
#include "platform/storage/fault_file_system.h"
#include "platform/storage/files.h"
#include "platform/storage/prefs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetStderrEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Statics::ResetAll();
    engine::Log::SetStderrEnabled(false);
    auto disk = std::make_shared<engine::FaultFileSystem>();
    disk->SetFile("/data/prefs.json", std::string(reinterpret_cast<const char*>(data), size));
    engine::files::SetFileSystem(disk);
    engine::files::SetDataDirOverride("/data");

    for (const char* key : {"f_dbVersionCode", "Debug_SaveData", "volume", ""}) {
        (void)engine::Prefs::GetString(key, "x");
        (void)engine::Prefs::GetInt(key, 7);
        (void)engine::Prefs::GetFloat(key, 0.5f);
        (void)engine::Prefs::HasKey(key);
    }
    engine::Prefs::SetString("f_dbVersionCode", "v2");
    engine::Prefs::SetInt("count", -3);
    if (!engine::Prefs::Save()) __builtin_trap();

    // A restart on the same disk.
    engine::Statics::ResetAll();
    engine::Log::SetStderrEnabled(false);
    engine::files::SetFileSystem(disk);
    engine::files::SetDataDirOverride("/data");
    if (engine::Prefs::GetString("f_dbVersionCode") != "v2" || engine::Prefs::GetInt("count") != -3) __builtin_trap();
    engine::Statics::ResetAll();
    return 0;
}
