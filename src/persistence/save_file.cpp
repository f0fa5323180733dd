#include "persistence/save_file.h"

#include <fmt/format.h>

#include "platform/base/json_depth.h"
#include "platform/base/json_parse.h"
#include "platform/base/printable.h"
#include "platform/storage/backup_file.h"
#include "platform/storage/files.h"

namespace game::SaveSystem::Internal {

bool ParseSaveDocument(std::string_view text, engine::Json& out, std::string* why) {
    if (!engine::JsonDepthWithin(text, kMaxSaveDepth)) {
        if (why) *why = fmt::format("is nested deeper than {} levels", kMaxSaveDepth);
        return false;
    }
    engine::Json parsed;
    engine::JsonParseError failure;
    if (!engine::ParseJson(text, parsed, failure)) {
        if (why)
            *why = failure.kind == engine::JsonParseError::Kind::NumberOutOfRange
                       ? fmt::format("holds a number beyond the range of a double at {}", engine::Printable(failure.path))
                       : std::string("is not valid JSON");
        return false;
    }
    if (!parsed.is_object()) {
        if (why) *why = "is not a JSON object";
        return false;
    }
    out = std::move(parsed);
    return true;
}

std::string SerializeSaveDocument(const engine::Json& root) {
    return root.dump(2, ' ', false, engine::Json::error_handler_t::replace);
}

SaveDocumentSerializer::SaveDocumentSerializer()
    : _serializer(std::make_shared<nlohmann::detail::output_string_adapter<char, std::string>>(_text), ' ',
                  engine::Json::error_handler_t::replace) {}

std::string& SaveDocumentSerializer::Serialize(const engine::Json& root) {
    _text.clear();
    _serializer.dump(root, /*pretty_print=*/true, /*ensure_ascii=*/false, /*indent_step=*/2);
    return _text;
}

engine::FileResult WriteSaveFile(engine::FileSystem& fs, const std::filesystem::path& path, std::string_view text,
                                 bool syncFolder) {
    return engine::files::WriteKeepingBackupOn(fs, path, text, syncFolder);
}

LoadedSave LoadSaveFile(const std::filesystem::path& path) {
    LoadedSave out;
    // The check keeps the parsed document so the text is parsed once.
    auto loaded = engine::files::LoadWithFallback(path, [&out](std::string_view text, std::string& why) {
        return ParseSaveDocument(text, out.root, &why);
    });
    // When something loaded, the check above has already filled root and only the text is left to
    // take.
    if (loaded.source == engine::files::LoadSource::None)
        out.root = engine::Json::object();
    else
        out.text = std::move(loaded.text);
    out.blocked = loaded.blocked;
    return out;
}

engine::FileResult KeepOldVersionFiles(const std::filesystem::path& path, std::vector<std::filesystem::path>& kept) {
    // Nothing is deleted: the save, its backup and a temp file of an unfinished write become
    // NAME.old, NAME.bak.old (numbered when taken); what is not a regular file goes aside as
    // .corrupt, as everywhere else. The temp file's text (finished or torn) is the old layout's
    // too, so it joins NAME.old's numbered names.
    auto fs = engine::files::CurrentFileSystem();
    auto old = [](const std::filesystem::path& p) {
        auto out = p;
        out += ".old";
        return out;
    };
    engine::FileResult first = engine::FileResult::Success();
    const std::pair<std::filesystem::path, std::filesystem::path> moves[] = {
        {path, old(path)},
        {engine::files::BackupPathFor(path), old(engine::files::BackupPathFor(path))},
        {engine::files::TempPathFor(path), old(path)},
    };
    for (const auto& [name, base] : moves) {
        const auto kind = fs->Kind(name);
        if (kind == engine::FileKind::Missing) continue;
        std::string error;
        const auto to = kind == engine::FileKind::Regular ? engine::files::MoveToFreeName(name, base, error)
                                                          : engine::files::MoveAside(name, error);
        if (to.empty()) {
            if (first) first = engine::FileResult::Failure(fmt::format("Could not move '{}' aside: {}", name.string(), error));
            continue;
        }
        if (kind == engine::FileKind::Regular) kept.push_back(to);
    }
    return first;
}

engine::FileResult DeleteSaveFiles(const std::filesystem::path& path) {
    // The backup goes too: left behind, it would be loaded in place of the missing file; and so
    // does the temp file, which the loader would otherwise promote.
    auto fs = engine::files::CurrentFileSystem();
    engine::FileResult first = engine::FileResult::Success();
    for (const auto& name : {path, engine::files::BackupPathFor(path), engine::files::TempPathFor(path)}) {
        engine::FileResult r = engine::FileResult::Success();
        const auto kind = fs->Kind(name);
        if (kind == engine::FileKind::Directory || kind == engine::FileKind::Other) {
            // Not something we wrote: keep it, out of the way.
            std::string error;
            // An empty result from MoveAside means the move failed, with the reason in error.
            if (engine::files::MoveAside(name, error).empty())
                r = engine::FileResult::Failure(fmt::format("Could not move '{}' aside: {}", name.string(), error));
        } else if (kind == engine::FileKind::Regular) {
            r = engine::files::Delete(name);
        }
        // Keeps the first failure but goes on: if the save cannot be deleted, the backup and temp
        // file are still tried and the save's error is returned. A name with nothing behind it
        // leaves r a success.
        if (first && !r) first = std::move(r);
    }
    return first;
}

}  // namespace game::SaveSystem::Internal
