#pragma once
// Shared by the storage tests: a fresh temporary data folder per test, environment variables
// restored afterwards, and engine statics reset on both ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/statics.h"
#include "platform/storage/files.h"

namespace engine::testing {

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        Statics::ResetAll();
        std::string pattern = (std::filesystem::temp_directory_path() / "th-storage-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _root = pattern;
        files::SetDataDirOverride(_root / "data");
    }
    void TearDown() override {
        Statics::ResetAll();
        for (auto& [name, value] : _savedEnv) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
        std::error_code ignored;
        std::filesystem::remove_all(_root, ignored);
    }

    // Sets (or with nullopt unsets) a variable for this test only.
    void SetEnv(const std::string& name, std::optional<std::string> value) {
        if (!_savedEnv.count(name)) {
            const char* old = std::getenv(name.c_str());
            _savedEnv[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) ::setenv(name.c_str(), value->c_str(), 1);
        else ::unsetenv(name.c_str());
    }

    const std::filesystem::path& Root() const { return _root; }

    // Names in a folder, sorted; temp files left behind show up here.
    static std::vector<std::string> Listing(const std::filesystem::path& dir) {
        std::vector<std::string> names;
        for (auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path _root;
    std::map<std::string, std::optional<std::string>> _savedEnv;
};

}  // namespace engine::testing
