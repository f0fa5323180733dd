#pragma once
// Material: what a renderer draws with: a main colour, a shader kind (the window backend's name
// for a program, e.g. "Lit", "Unlit", "Fill") and named float, vector and colour properties that
// the shaders read ("_Fill", "_Glimmer_Position", "_Scale", "_ScrollingScale").
//
// Properties are addressed by name or by PropertyToID(name), a stable hash (the same id in every
// run, so a static id computed once stays valid). Reading a property that is not there gives 0
// (or a zero vector, or white); writing one that is not there adds it. Every property holds four
// floats: a float is x, a colour is rgba, so reading across kinds is well defined.
//
// A material asset is shared by every renderer that uses it; MeshRenderer::material() makes a
// per-renderer copy (CreateInstance) when one renderer must differ.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/asset.h"
#include "platform/core/color.h"
#include "platform/reflect/reflector_fwd.h"

namespace engine {

enum class MaterialPropertyType { Float, Vector, Color };

// Authored property values (content lists "floats", "vectors", "colors").
struct MaterialFloat {
    std::string name;
    float value = 0.0f;
    static void Reflect(Reflector<MaterialFloat>& r);
};
struct MaterialVector {
    std::string name;
    glm::vec4 value{0.0f};
    static void Reflect(Reflector<MaterialVector>& r);
};
struct MaterialColor {
    std::string name;
    Color value;
    static void Reflect(Reflector<MaterialColor>& r);
};

class Material : public Asset {
public:
    struct Property {
        int id;
        std::string name;  // empty when the property was first written by id only
        MaterialPropertyType type;
        glm::vec4 value;
    };

    Material() = default;
    explicit Material(std::string name) { SetName(std::move(name)); }

    static int PropertyToID(std::string_view name);

    const Color& color() const { return _color; }
    void SetColor(const Color& c);
    const std::string& shader() const { return _shader; }
    void SetShader(std::string kind);

    void SetFloat(std::string_view name, float v) { Set(PropertyToID(name), name, MaterialPropertyType::Float, {v, 0, 0, 0}); }
    void SetFloat(int id, float v) { Set(id, {}, MaterialPropertyType::Float, {v, 0, 0, 0}); }
    float GetFloat(std::string_view name) const { return GetFloat(PropertyToID(name)); }
    float GetFloat(int id) const;
    void SetVector(std::string_view name, const glm::vec4& v) { Set(PropertyToID(name), name, MaterialPropertyType::Vector, v); }
    void SetVector(int id, const glm::vec4& v) { Set(id, {}, MaterialPropertyType::Vector, v); }
    glm::vec4 GetVector(std::string_view name) const { return GetVector(PropertyToID(name)); }
    glm::vec4 GetVector(int id) const;
    void SetColor(std::string_view name, const Color& c) { Set(PropertyToID(name), name, MaterialPropertyType::Color, {c.r, c.g, c.b, c.a}); }
    void SetColor(int id, const Color& c) { Set(id, {}, MaterialPropertyType::Color, {c.r, c.g, c.b, c.a}); }
    Color GetColor(std::string_view name) const { return GetColor(PropertyToID(name)); }
    Color GetColor(int id) const;
    bool HasProperty(std::string_view name) const { return HasProperty(PropertyToID(name)); }
    bool HasProperty(int id) const { return Find(id) != nullptr; }

    // Every property, authored ones first (floats, vectors, colours), then those added at run
    // time in the order they were first written.
    const std::vector<Property>& properties() const;
    // Bumped by every change; the window backend re-uploads uniforms when it moves.
    std::uint32_t version() const { return _version; }

    // A copy of colour, shader and properties, named "<name> (Instance)". The caller owns it.
    std::unique_ptr<Material> CreateInstance() const;
    // Makes this material an exact copy of `source` (name kept), reusing its storage.
    void CopyPropertiesFrom(const Material& source);

    static void Reflect(Reflector<Material>& r);

private:
    void Set(int id, std::string_view name, MaterialPropertyType type, const glm::vec4& value);
    const Property* Find(int id) const;
    void EnsureTable() const;

    Color _color;
    std::string _shader = "Lit";
    std::vector<MaterialFloat> _floats;
    std::vector<MaterialVector> _vectors;
    std::vector<MaterialColor> _colors;

    // Built from the authored lists on first use; the single source of truth afterwards.
    mutable std::vector<Property> _table;
    mutable bool _tableBuilt = false;
    std::uint32_t _version = 0;
};

}  // namespace engine
