#include "platform/ui/sprite.h"

#include <filesystem>

#include "platform/content/content_files.h"
#include "platform/core/engine.h"
#include "platform/reflect/load_context.h"
#include "platform/reflect/reflector.h"
#include "platform/storage/file_system.h"

namespace engine {

void Sprite::Reflect(Reflector<Sprite>& r) {
    r.Field("file", &Sprite::_file);
    r.Field("size", &Sprite::_size);
}

void Sprite::OnLoaded(LoadContext& ctx) {
    // Pixels are read only by the window, but what stands under the name is checked here, so that
    // --validate names a folder or a FIFO in place of the picture (the window would wait on a FIFO
    // for good). A missing file is the window's to report: headless runs need no pictures.
    if (_file.empty()) return;
    const std::string root = Engine::HasCurrent() ? Engine::Current().project().contentRoot : std::string();
    std::string why;
    auto full = ContentFile(root.empty() ? std::filesystem::path(".") : std::filesystem::path(root), _file, "", &why);
    if (!full) {
        ctx.Error("bad sprite file \"" + _file + "\": " + why);
        return;
    }
    PosixFileSystem disk;
    const FileKind kind = disk.Kind(*full);
    if (kind == FileKind::Directory) ctx.Error("sprite file \"" + _file + "\" is a folder, not a file");
    else if (kind == FileKind::Other) ctx.Error("sprite file \"" + _file + "\" is not a regular file");
}

}  // namespace engine
