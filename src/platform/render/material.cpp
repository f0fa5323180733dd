/*
 * Stores a material's named properties in one table keyed by hashed name. The table is built from
 * the authored lists on first access, and reads, writes and copies then go through it. Setters and
 * copies raise the version, so a change can be noticed by comparing numbers.
 */
#include "platform/render/material.h"

namespace engine {

int Material::PropertyToID(std::string_view name) {
    // FNV-1a: stable across runs and platforms, unlike std::hash.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

void Material::SetColor(const Color& c) {
    _color = c;
    ++_version;
}

void Material::SetShader(std::string kind) {
    _shader = std::move(kind);
    ++_version;
}

void Material::EnsureTable() const {
    if (_tableBuilt) return;
    // Once this is set, the authored lists are not read again, so run-time writes are not
    // overwritten by a rebuild.
    _tableBuilt = true;
    _table.clear();
    auto add = [this](const std::string& name, MaterialPropertyType type, const glm::vec4& v) {
        int id = PropertyToID(name);
        for (Property& p : _table)
            if (p.id == id) {
                p = {id, name, type, v};  // a later authored entry of the same name wins
                return;
            }
        _table.push_back({id, name, type, v});
    };
    // The order decides clashes: a float and a vector both named "_Scale" leave one entry, in the
    // float's position but with the vector's kind and value.
    for (const MaterialFloat& f : _floats) add(f.name, MaterialPropertyType::Float, {f.value, 0, 0, 0});
    for (const MaterialVector& v : _vectors) add(v.name, MaterialPropertyType::Vector, v.value);
    for (const MaterialColor& c : _colors)
        add(c.name, MaterialPropertyType::Color, {c.value.r, c.value.g, c.value.b, c.value.a});
}

const std::vector<Material::Property>& Material::properties() const {
    EnsureTable();
    return _table;
}

// The pointer aims into the table, so it is good only until a write adds a property or a copy
// replaces the table.
const Material::Property* Material::Find(int id) const {
    EnsureTable();
    for (const Property& p : _table)
        if (p.id == id) return &p;
    return nullptr;
}

void Material::Set(int id, std::string_view name, MaterialPropertyType type, const glm::vec4& value) {
    EnsureTable();
    // Counts even when the value written equals the old one.
    ++_version;
    for (Property& p : _table)
        if (p.id == id) {
            p.type = type;
            p.value = value;
            if (p.name.empty() && !name.empty()) p.name = std::string(name);
            return;
        }
    _table.push_back({id, std::string(name), type, value});
}

float Material::GetFloat(int id) const {
    const Property* p = Find(id);
    return p ? p->value.x : 0.0f;
}

glm::vec4 Material::GetVector(int id) const {
    const Property* p = Find(id);
    return p ? p->value : glm::vec4(0.0f);
}

Color Material::GetColor(int id) const {
    const Property* p = Find(id);
    return p ? Color(p->value.x, p->value.y, p->value.z, p->value.w) : Color::White();
}

void Material::CopyPropertiesFrom(const Material& source) {
    _color = source._color;
    _shader = source._shader;
    _floats = source._floats;
    _vectors = source._vectors;
    _colors = source._colors;
    // The source's table must exist before it is copied, since it also carries values written at
    // run time that the authored lists lack.
    source.EnsureTable();
    _table = source._table;
    _tableBuilt = true;
    // Advances this material's own count instead of taking the source's, which could equal the
    // number last seen here.
    ++_version;
}

std::unique_ptr<Material> Material::CreateInstance() const {
    auto copy = std::make_unique<Material>(Name() + " (Instance)");
    copy->CopyPropertiesFrom(*this);
    return copy;
}

}  // namespace engine
