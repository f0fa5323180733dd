#include "platform/content/content_files.h"

#include "platform/base/json_depth.h"
#include "platform/base/json_parse.h"
#include "platform/base/printable.h"
#include "platform/storage/file_system.h"

namespace fs = std::filesystem;

namespace engine {

std::optional<Json> ReadJsonFile(const fs::path& file, const std::string& displayName, std::vector<std::string>& errors) {
    // Content is read straight from disk, whatever file layer the data folder uses; only regular
    // files are read, and without blocking (a FIFO named like an asset must not hang the game).
    PosixFileSystem disk;
    std::string text;
    if (auto read = disk.Read(file, text); !read) {
        if (read.IsNotFound())
            errors.push_back(Printable(displayName + ": cannot open file (it does not exist)"));
        else if (read.IsNotRegular())
            errors.push_back(Printable(displayName + ": " +
                                       (disk.Kind(file) == FileKind::Directory ? "is a folder, not a file"
                                                                              : "is not a regular file")));
        else
            errors.push_back(Printable(displayName + ": cannot read file: " + read.Error()));
        return std::nullopt;
    }
    return ParseContentJson(text, displayName, errors);
}

std::optional<Json> ParseContentJson(const std::string& text, const std::string& displayName,
                                     std::vector<std::string>& errors) {
    // The parser itself is iterative, but reading the tree (objects inside children inside
    // objects) recurses: content nested deeper than any real scene is refused before that. A
    // linear scan of the text, not a parser callback: the callback runs for every value and made
    // large arrays quadratic.
    if (!JsonDepthWithin(text, kMaxContentDepth)) {
        errors.push_back(Printable(displayName + ": nested deeper than " + std::to_string(kMaxContentDepth) + " levels"));
        return std::nullopt;
    }
    Json parsed;
    JsonParseError failure;
    if (ParseJson(text, parsed, failure)) return parsed;
    if (failure.kind == JsonParseError::Kind::NumberOutOfRange)
        errors.push_back(Printable(displayName + ": " + (failure.path.empty() ? "/" : failure.path) + ": " + failure.message));
    else
        errors.push_back(Printable(displayName + ": malformed JSON: " + failure.message));
    return std::nullopt;
}

std::optional<fs::path> ContentFile(const fs::path& root, const std::string& contentPath, const char* extension,
                                    std::string* whyNot) {
    auto refuse = [&](const char* why) -> std::optional<fs::path> {
        if (whyNot) *whyNot = why;
        return std::nullopt;
    };
    if (contentPath.empty()) return refuse("empty path");
    if (contentPath.find('\\') != std::string::npos || contentPath.find('\0') != std::string::npos ||
        contentPath.find(':') != std::string::npos)
        return refuse("path has forbidden characters");
    fs::path rel(contentPath);
    if (rel.is_absolute() || contentPath[0] == '/') return refuse("path leaves content/ (absolute)");
    for (auto& part : rel)
        if (part == "..") return refuse("path leaves content/ (\"..\")");
    std::error_code ec;
    // The root is the same for every file of a run: an absolute one has its canonical form worked
    // out once (a relative one depends on the working folder, so it is resolved every time).
    struct RootCache {
        fs::path root, canonical;
    };
    static thread_local RootCache cache;
    if (!root.is_absolute()) {
        cache = RootCache{};
    } else if (cache.root != root || cache.canonical.empty()) {
        std::error_code rootError;
        fs::path canonical = fs::weakly_canonical(root, rootError);
        cache = rootError ? RootCache{} : RootCache{root, canonical};
    }
    fs::path canonicalRoot = cache.canonical.empty() ? fs::weakly_canonical(root, ec) : cache.canonical;
    fs::path full = fs::weakly_canonical(root / (contentPath + extension), ec);
    if (ec) return refuse("path cannot be resolved");
    auto r = canonicalRoot.string();
    auto f = full.string();
    if (f.size() <= r.size() || f.compare(0, r.size(), r) != 0 || f[r.size()] != '/')
        return refuse("path leaves content/ (through a link)");
    return full;
}

}  // namespace engine
