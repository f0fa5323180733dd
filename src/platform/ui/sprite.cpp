/*
 * Exposes a sprite's file name and authored size to reflection.
 */
#include "platform/ui/sprite.h"

#include "platform/reflect/reflector.h"

namespace engine {

void Sprite::Reflect(Reflector<Sprite>& r) {
    r.Field("file", &Sprite::_file);
    r.Field("size", &Sprite::_size);
}

}  // namespace engine
