#pragma once
// What a header needs to declare its type's field list:
//
//     static void Reflect(engine::Reflector<T>& r);
//
// The body goes to the type's .cpp, which includes platform/reflect/reflector.h; registering the
// type (TypeRegistry::Component<T> and friends, in a register_types.cpp) calls it from there. A
// class template keeps its Reflect body in its header: the body only names the reflector through
// the template's own type, so it compiles where the template is registered, and the header still
// needs no more than this declaration.

namespace engine {

template <class T>
class Reflector;

// How a field of type F is read from content and copied (reflector.h), and how designers see it
// (field_description.h). A header may declare a specialisation for its own field type here, with
// the bodies in its .cpp.
template <class F, class Enable = void>
struct FieldTraits;
template <class F, class Enable = void>
struct FieldDescriber;

}  // namespace engine
