// record_generator: writes the accessor headers of the saved records from their descriptions.
//
//   record_generator --root <source dir> tools/records/resource_data.json ...
//   record_generator --check --root <source dir> tools/records/*.json
//
// Each description names its output ("output", relative to the root). --check writes nothing
// and fails when a committed header differs from what the description gives.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "record_generator/data_class_generator.h"

namespace {

// An empty file reads as success with an empty string; false means the file could not be opened,
// and then out is left as it was.
bool ReadFile(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// Status 2 marks a bad command line, apart from the 1 that main returns when a description fails.
int Usage() {
    std::cerr << "usage: record_generator [--check] --root DIR DESCRIPTION.json...\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool check = false;
    std::filesystem::path root = ".";
    std::vector<std::filesystem::path> descriptions;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--check") {
            // A --root given as the last argument has no value, so it falls through to the dash
            // test below and ends in the usage text.
            check = true;
        } else if (arg == "--root" && i + 1 < argc) {
            root = argv[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            return Usage();
        } else {
            descriptions.emplace_back(arg);
        }
    }
    if (descriptions.empty()) return Usage();

    int failures = 0;
    for (const auto& descPath : descriptions) {
        // Resolved after all arguments are read, so --root may follow the descriptions. With
        // --root src, tools/a.json is read from src/tools/a.json.
        const auto full = descPath.is_absolute() ? descPath : root / descPath;
        std::string text;
        if (!ReadFile(full, text)) {
            std::cerr << full.string() << ": cannot read\n";
            ++failures;
            continue;
        }
        // Caught per description, so malformed JSON or a missing "output" key counts as one
        // failure and the remaining descriptions still run.
        try {
            const auto json = nlohmann::json::parse(text);
            const auto record = game::DataClassGenerator::ParseDescription(json);
            const std::string code = game::DataClassGenerator::GenerateClass(record);
            const auto output = root / json.at("output").get<std::string>();
            std::string existing;
            // A header that cannot be opened counts as different: --check reports it, and a normal
            // run tries to create it.
            const bool same = ReadFile(output, existing) && existing == code;
            if (check) {
                if (!same) {
                    std::cerr << output.string() << ": out of date with " << descPath.string() << "\n";
                    ++failures;
                }
                continue;
            }
            if (same) continue;
            // Binary like ReadFile, because newline translation on Windows would make the next
            // byte-for-byte comparison fail.
            std::ofstream out(output, std::ios::binary | std::ios::trunc);
            out << code;
            // Flushing brings out buffered write errors before success is reported; a failed open
            // is caught here too.
            if (!out.flush()) {
                std::cerr << output.string() << ": cannot write\n";
                ++failures;
                continue;
            }
            std::cout << "wrote " << output.string() << "\n";
        } catch (const std::exception& e) {
            std::cerr << full.string() << ": " << e.what() << "\n";
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
