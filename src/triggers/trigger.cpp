/*
 * Builds the text a generic type is registered under and resolves the type by looking that text
 * up.
 */
#include "triggers/trigger.h"

#include "platform/core/engine.h"
#include "platform/reflect/reflector.h"

namespace game {

std::string GenericTypeInfo::ToString() const {
    if (TypeName.empty()) return {};
    std::string text = TypeName;
    text += '<';
    // Parameters A and B on TypeName T give T<A,B> with no space after the comma; an empty list
    // still gives T<>.
    for (std::size_t i = 0; i < GenericParameterTypeNames.size(); ++i) {
        if (i > 0) text += ',';
        text += GenericParameterTypeNames[i];
    }
    text += '>';
    return text;
}

const engine::TypeInfo* GenericTypeInfo::GetGenericType() const {
    if (TypeName.empty()) return nullptr;
    return engine::FindType(ToString());
}

void GenericTypeInfo::Reflect(engine::Reflector<GenericTypeInfo>& r) {
    r.Field("TypeName", &GenericTypeInfo::TypeName)
        .Field("GenericParameterTypeNames", &GenericTypeInfo::GenericParameterTypeNames);
}

}  // namespace game
