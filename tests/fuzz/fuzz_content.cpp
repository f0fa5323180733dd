// Bytes -> a scene and a template. Whatever the file holds, the loader reports errors (or builds
// the objects) without crashing, hanging or recursing without bound.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/content/content.h"
#include "platform/reflect/reflector.h"
#include "platform/base/log.h"

namespace {

using namespace engine;

enum class Kind { A, B };

// The only asset type the input can name. Its _next may lead to any Gauge, itself included, and
// the fixed assets/g.json does exactly that, so following _next can meet a cycle of length one.
class Gauge : public Asset {
public:
    int _count = 0;
    Gauge* _next = nullptr;
    static void Reflect(Reflector<Gauge>& r) { r.Field("_count", &Gauge::_count).Field("_next", &Gauge::_next); }
};

struct Part {
    // BigPart objects can sit in Probe::_parts behind a Part pointer, so deleting them there needs
    // this destructor to be virtual.
    virtual ~Part() = default;
    int _n = 0;
    static void Reflect(Reflector<Part>& r) { r.Field("_n", &Part::_n); }
};
struct BigPart : Part {
    float _f = 0;
    // Base<Part>() brings in the reflected fields of Part, so a BigPart record can carry both _n
    // and _f.
    static void Reflect(Reflector<BigPart>& r) { r.Base<Part>().Field("_f", &BigPart::_f); }
};

// Spreads its fields over many kinds of value: scalars, text, an enum, math types, references to
// objects and components, an asset pointer, and containers of records. An input that names the
// type "Probe" can then steer the reader into the conversion of each field by its key.
class Probe : public Component {
public:
    bool _b = false;
    int _i = 0;
    unsigned _u = 0;
    float _f = 0;
    std::string _s;
    Kind _kind = Kind::A;
    glm::vec3 _v{0};
    glm::quat _q{1, 0, 0, 0};
    Color _c;
    LayerMask _mask;
    AnimationCurve _curve;
    Ref<GameObject> _object;
    Ref<Transform> _transform;
    Ref<Probe> _probe;
    Ref<GameObject> _template;
    Gauge* _gauge = nullptr;
    std::vector<int> _ints;
    std::vector<std::unique_ptr<Part>> _parts;
    std::optional<BigPart> _maybe;
    static void Reflect(Reflector<Probe>& r) {
        r.Field("_b", &Probe::_b)
            .Field("_i", &Probe::_i)
            .Field("_u", &Probe::_u)
            .Field("_f", &Probe::_f)
            .Field("_s", &Probe::_s)
            .Field("_kind", &Probe::_kind)
            .Field("_v", &Probe::_v)
            .Field("_q", &Probe::_q)
            .Field("_c", &Probe::_c)
            .Field("_mask", &Probe::_mask)
            .Field("_curve", &Probe::_curve)
            .Field("_object", &Probe::_object)
            .Field("_transform", &Probe::_transform)
            .Field("_probe", &Probe::_probe)
            .Field("_template", &Probe::_template)
            .Field("_gauge", &Probe::_gauge)
            .Field("_ints", &Probe::_ints)
            .Field("_parts", &Probe::_parts)
            .Field("_maybe", &Probe::_maybe);
    }
};

std::filesystem::path g_root;

// Writes one file below g_root. The parent folder is made first because an ofstream does not
// create folders, and truncation matters because the same paths are rewritten for each input: 20
// bytes after a run of 500 must not keep the old tail.
void Put(const std::string& rel, const std::string& text) {
    std::filesystem::create_directories((g_root / rel).parent_path());
    std::ofstream(g_root / rel, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::SetStderrEnabled(false);
    char pattern[] = "/tmp/th-fuzz-content-XXXXXX";
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array and
    // g_root may only be taken from it afterwards.
    if (!::mkdtemp(pattern)) std::abort();
    g_root = pattern;
    std::atexit([] {
        std::error_code ignored;
        // With an error_code the removal reports failure instead of throwing, since an exception
        // leaving an exit handler would end the process.
        std::filesystem::remove_all(g_root, ignored);
    });
    // Fixed neighbours the input may refer to (and include in cycles).
    Put("assets/g.json", R"({"type": "Gauge", "_count": 1, "_next": "assets/g"})");
    // The child leads back to the fuzzed prefab. An input that itself names prefabs/p therefore
    // closes a loop across two files: fuzz, p, fuzz.
    Put("prefabs/p.json", R"({"components": [{"type": "Probe", "_i": 2}], "children": [{"prefab": "prefabs/fuzz"}]})");
    // An area file the scene may include, referring back into the scene and into itself.
    Put("scenes/fuzz/area.json", R"({"objects": [{"id": "a", "components": [{"type": "Probe", "_object": "#fuzz/a",
        "_probe": "#area/a:Probe"}]}]})");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built from pointer and length, so zero bytes inside the input are kept rather than ending
    // the text.
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The same bytes become both a scene and a prefab, so one input drives both loaders and can
    // refer to itself as a prefab.
    Put("scenes/fuzz.json", text);
    Put("prefabs/fuzz.json", text);
    Engine engine;
    Log::SetStderrEnabled(false);
    auto& t = engine.types();
    // The names registered here are the ones the fixed neighbours use in "type", and registration
    // comes before anything is loaded.
    t.Asset<Gauge>("Gauge");
    t.Record<Part>("Part");
    t.Record<BigPart>("BigPart");
    t.Component<Probe>("Probe");
    t.Enum<Kind>("Kind", {{"A", Kind::A}, {"B", Kind::B}});
    engine.project().layers[3] = "Ground";
    auto& content = engine.AddModule<ContentModule>(g_root);
    engine.SetCloner([](const GameObject& o, Transform* p) { return CloneObjectTree(o, p); });
    {
        // The inner block ends the scene's life before the prefabs are loaded, and while the
        // engine and the content module it was built with still exist.
        Scene scene("fuzz", 0);
        (void)content.BuildSceneFile("scenes/fuzz", scene);
    }
    (void)content.assets().LoadPrefab("prefabs/fuzz");
    (void)content.assets().LoadPrefab("prefabs/p");
    return 0;
}
