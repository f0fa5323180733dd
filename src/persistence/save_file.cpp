#include "persistence/save_file.h"

#include <system_error>

#include <fmt/format.h>

#include "platform/storage/backup_file.h"
#include "platform/storage/files.h"

namespace game::SaveSystem::Internal {
namespace {

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
    auto out = path;
    out += std::string(suffix);
    return out;
}

std::filesystem::path FolderOf(const std::filesystem::path& path) {
    auto parent = path.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

// Nesting depth of arrays and objects outside strings; stops counting once past the limit.
bool WithinDepth(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > limit) return false;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return true;
}

}  // namespace

bool ParseSaveDocument(std::string_view text, engine::Json& out) {
    if (!WithinDepth(text, kMaxSaveDepth)) return false;
    auto parsed = engine::Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (!parsed.is_object()) return false;  // a parse error yields a discarded value, not an object
    out = std::move(parsed);
    return true;
}

std::string SerializeSaveDocument(const engine::Json& root) {
    return root.dump(2, ' ', false, engine::Json::error_handler_t::replace);
}

engine::FileResult WriteSaveFile(engine::FileSystem& fs, const std::filesystem::path& path, std::string_view text) {
    // One fixed temp name is enough: writes of the save never overlap (the autosave waits for its
    // background write and synchronous saves are skipped meanwhile). A temp left by a crash is
    // garbage and goes first, since the exclusive create would refuse it.
    const auto temp = WithSuffix(path, ".tmp");
    if (auto r = fs.Remove(temp); !r && !r.IsNotFound()) return r;

    std::unique_ptr<engine::WritableFile> file;
    if (auto r = fs.Open(temp, engine::OpenMode::CreateNew, file); !r) return r;
    auto abandon = [&](engine::FileResult error) {
        file.reset();
        (void)fs.Remove(temp);  // best effort: the first error is the one worth reporting
        return error;
    };
    if (auto r = file->Write(text); !r) return abandon(std::move(r));
    if (auto r = file->Sync(); !r) return abandon(std::move(r));
    if (auto r = file->Close(); !r) return abandon(std::move(r));
    file.reset();

    const auto backup = engine::files::BackupPathFor(path);
    const bool hadOld = fs.Exists(path);
    if (hadOld) {
        if (auto r = fs.Rename(path, backup); !r) return abandon(std::move(r));
    }
    if (auto r = fs.Rename(temp, path); !r) {
        if (hadOld) (void)fs.Rename(backup, path);  // put the last good save back under its name
        return abandon(std::move(r));
    }
    if (auto r = fs.SyncDirectory(FolderOf(path)); !r)
        return engine::FileResult::Failure(fmt::format("Wrote '{}' but {}", path.string(), r.Error()));
    return engine::FileResult::Success();
}

std::future<engine::FileResult> WriteSaveFileAsync(std::filesystem::path path, std::string text) {
    auto fs = engine::files::CurrentFileSystem();
    try {
        return std::async(std::launch::async, [fs = std::move(fs), path = std::move(path), text = std::move(text)] {
            return WriteSaveFile(*fs, path, text);
        });
    } catch (const std::system_error& e) {
        std::promise<engine::FileResult> failed;
        failed.set_value(
            engine::FileResult::Failure(fmt::format("Could not start the background write: {}", e.what())));
        return failed.get_future();
    }
}

engine::Json LoadSaveFile(const std::filesystem::path& path) {
    engine::Json root = engine::Json::object();
    // The check keeps the parsed document so the text is parsed once.
    auto loaded = engine::files::LoadWithFallback(
        path, [&root](std::string_view text) { return ParseSaveDocument(text, root); });
    if (loaded.source == engine::files::LoadSource::None) root = engine::Json::object();
    return root;
}

engine::FileResult DeleteSaveFiles(const std::filesystem::path& path) {
    // The backup goes too: left behind, it would be loaded in place of the missing file.
    auto primary = engine::files::Delete(path);
    auto backup = engine::files::Delete(engine::files::BackupPathFor(path));
    return primary ? backup : primary;
}

}  // namespace game::SaveSystem::Internal
