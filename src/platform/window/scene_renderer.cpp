// The shadow, opaque, sky, transparent and effect passes stay together because they share one
// sorted batch list. The GLSL programs are the files in shaders/ (shaders.h).
#include "platform/window/scene_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/content/content.h"
#include "platform/content/model_file.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/sky.h"
#include "platform/render/trail_renderer.h"
#include "platform/base/log.h"
#include "platform/storage/file_system.h"
#include "platform/window/gl_util.h"
#include "platform/window/mesh_data.h"
#include "platform/window/shaders.h"

namespace engine::window {
namespace {

// Both the side of the depth texture and the divisor LightViewProj uses for its texel size, so the
// two stay in step.
constexpr int kShadowSize = 1024;
// How far from the camera shadows are drawn; beyond it the world is lit as if unshadowed.
constexpr float kShadowDistance = 70.0f;

// Handles and draw data of one uploaded mesh. Centre and radius form a bounding sphere in the
// mesh's own space; Render moves it into the world for culling. The struct frees nothing itself;
// Impl::Destroy does.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    bool closed = true;
    glm::vec3 centre{0.0f};
    float radius = 0.0f;
};

// A point is on the inner side when dot(n, p) + d is not negative. With a unit normal that sum is
// a distance, which SphereVisible relies on.
struct Plane {
    glm::vec3 n;
    float d;
};
using Frustum = std::array<Plane, 6>;

Frustum FrustumOf(const glm::mat4& m) {
    Frustum f;
    // glm stores columns, so the rows are gathered by hand. A clip-space point is inside when -w
    // <= x <= w, and the same for y and z; row 3 plus row 0 is the plane of x >= -w, row 3 minus
    // row 0 that of x <= w.
    glm::vec4 rows[4] = {glm::vec4(m[0][0], m[1][0], m[2][0], m[3][0]), glm::vec4(m[0][1], m[1][1], m[2][1], m[3][1]),
                         glm::vec4(m[0][2], m[1][2], m[2][2], m[3][2]), glm::vec4(m[0][3], m[1][3], m[2][3], m[3][3])};
    glm::vec4 planes[6] = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
                           rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
    for (int i = 0; i < 6; ++i) {
        float len = glm::length(glm::vec3(planes[i]));
        // Guards the division for a degenerate matrix whose plane has no normal.
        if (len <= 0.0f) len = 1.0f;
        f[static_cast<std::size_t>(i)] = {glm::vec3(planes[i]) / len, planes[i].w / len};
    }
    return f;
}

// Rejects a sphere once it lies wholly behind one plane: at distance -2 a radius of 1 is out, at
// -0.5 it stays. A sphere near a corner can pass while being outside, which costs a draw but loses
// nothing visible.
bool SphereVisible(const Frustum& f, const glm::vec3& c, float r) {
    for (const Plane& p : f)
        if (glm::dot(p.n, c) + p.d < -r) return false;
    return true;
}

// Scrambles the bits so that neighbouring seeds give unrelated values. It is a pure function, so a
// particle gets the same result in each frame.
std::uint32_t Hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
// Uses the low 24 bits, which a float holds exactly; the result runs from 0 to 1 with both ends
// included.
float Unit(std::uint32_t h) { return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF); }

// Separate bits, because one material can set several at once; ApplyMaterial sends the sum in
// uFlags.
struct Flags {
    enum : int { Unlit = 1, Fill = 2, Glimmer = 4, Scroll = 8, Waves = 16 };
};

bool Contains(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }

}  // namespace

// Owns the GL objects and the per-frame lists. The lists are cleared and refilled in each frame
// with a camera, not recreated, so their memory is reused.
struct SceneRenderer::Impl {
    std::filesystem::path root;
    std::string error;
    bool ok = false;

    GLuint litProgram = 0, depthProgram = 0, effectProgram = 0, skyProgram = 0;
    struct {
        // Init fills this struct by position, so the members here and the names there must keep
        // the same order; both lists are plain GLint values and the compiler would not notice a
        // swap.
        GLint viewProj, lightViewProj, color, flags, fill, glimmer, scale, scroll, time, waves, lightDir, lightColor,
            ambient, shadowStrength, shadowMap, cameraPos, fogColor, fogRange;
    } lit{};
    struct {
        GLint inverseViewProj, cameraPos, fogColor, horizonColor, topColor;
    } sky{};
    GLint depthLightViewProj = -1, effectViewProj = -1;
    GLuint skyVao = 0;

    GLuint shadowFbo = 0, shadowTex = 0;
    // One buffer serves the instances of every mesh; BindInstances points a mesh's vertex array
    // into it before a draw. The capacity below counts instances, not bytes.
    GLuint instanceVbo = 0;
    std::size_t instanceCapacity = 0;
    GLuint effectVao = 0, effectVbo = 0;
    std::size_t effectCapacity = 0;

    std::vector<GpuMesh> meshes;                      // primitives first, in PrimitiveMesh order
    std::unordered_map<std::string, int> modelIndex;  // model path -> index, -1 when it failed

    // One object to draw this frame. The matrix is a copy, the material a borrowed pointer used
    // until the frame is drawn, and depth the distance of the bounding centre along the camera's
    // forward axis.
    struct Item {
        int mesh;
        const Material* material;
        glm::mat4 model;
        float depth;
    };
    std::vector<Item> opaque, transparent, casters;
    // What each drawn instance carries: its world matrix and the matrix for its normals (the
    // inverse transpose, worked out here once per instance rather than per vertex).
    struct Instance {
        // Uploaded as raw bytes: 64 for the matrix and 36 for three packed normal columns, 100 in
        // all. A change here must be matched in BindInstances and in the attribute locations.
        glm::mat4 model;
        glm::vec3 normal[3];
    };
    std::vector<Instance> instances;
    struct EffectVertex {
        glm::vec3 pos;
        glm::vec2 uv;
        glm::vec4 color;
    };
    std::vector<EffectVertex> effectVerts;

    bool haveView = false;
    CameraProjection view;
    // Stands in for a renderer without a material, see ApplyMaterial.
    Material defaultMaterial{"Default"};

    int idFill = Material::PropertyToID("_Fill");
    int idGlimmer = Material::PropertyToID("_Glimmer_Position");
    int idScale = Material::PropertyToID("_Scale");
    int idScroll = Material::PropertyToID("_ScrollingScale");
    int idWaves = Material::PropertyToID("_Waves");

    bool Init();
    void Destroy();
    int Upload(const MeshData& data);
    int MeshFor(const MeshRenderer& r);
    void BindInstances(const GpuMesh& mesh, std::size_t first);
    void DrawBatches(const std::vector<Item>& items, std::size_t base, bool withMaterials, float time,
                     RenderStats& stats);
    void SetCulling(const GpuMesh& mesh, bool shadowPass);
    void ApplyMaterial(const Material* m, float time);
    glm::mat4 LightViewProj(const CameraProjection& cam, const glm::vec3& lightDir) const;
    void BuildEffects(const CameraProjection& cam);
    void DrawSky(const CameraProjection& cam, const glm::mat4& viewProj, const Sky& sky, RenderStats& stats);
};

// Creates the GL objects in stages and stops at the first failure with `error` set. Handles not
// yet made stay 0, which the GL delete calls in Destroy ignore, so a half-finished Init can still
// be torn down.
bool SceneRenderer::Impl::Init() {
    litProgram = BuildProgram(shaders::kLitVertex, shaders::kLitFragment, error);
    if (!litProgram) return false;
    depthProgram = BuildProgram(shaders::kDepthVertex, shaders::kDepthFragment, error);
    if (!depthProgram) return false;
    effectProgram = BuildProgram(shaders::kEffectVertex, shaders::kEffectFragment, error);
    if (!effectProgram) return false;
    skyProgram = BuildProgram(shaders::kSkyVertex, shaders::kSkyFragment, error);
    if (!skyProgram) return false;
    auto u = [this](const char* n) { return glGetUniformLocation(litProgram, n); };
    lit = {u("uViewProj"),   u("uLightViewProj"), u("uColor"),     u("uFlags"),          u("uFill"),
           u("uGlimmer"),    u("uScale"),         u("uScroll"),    u("uTime"),           u("uWaves"),
           u("uLightDir"),   u("uLightColor"),    u("uAmbient"),   u("uShadowStrength"), u("uShadowMap"),
           u("uCameraPos"),  u("uFogColor"),      u("uFogRange")};
    auto us = [this](const char* n) { return glGetUniformLocation(skyProgram, n); };
    sky = {us("uInverseViewProj"), us("uCameraPos"), us("uFogColor"), us("uHorizonColor"), us("uTopColor")};
    depthLightViewProj = glGetUniformLocation(depthProgram, "uLightViewProj");
    effectViewProj = glGetUniformLocation(effectProgram, "uViewProj");
    // The sky's triangle comes from gl_VertexID alone; a core profile still wants a vertex array bound.
    glGenVertexArrays(1, &skyVao);

    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    // GL_UNSIGNED_INT: the one type OpenGL ES accepts with a 24-bit depth format.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Linear filtering together with the compare mode below makes a shadow lookup return a blend
    // of neighbouring comparisons rather than a blended depth, which softens the shadow edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    // The framebuffer has depth and no colour, so drawing and reading colour are switched off;
    // desktop drivers may otherwise report it as incomplete.
    const GLenum noColour = GL_NONE;
    glDrawBuffers(1, &noColour);
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        error = "the shadow map framebuffer is incomplete";
        return false;
    }

    glGenBuffers(1, &instanceVbo);
    glGenVertexArrays(1, &effectVao);
    glGenBuffers(1, &effectVbo);
    glBindVertexArray(effectVao);
    glBindBuffer(GL_ARRAY_BUFFER, effectVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), reinterpret_cast<void*>(offsetof(EffectVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), reinterpret_cast<void*>(offsetof(EffectVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), reinterpret_cast<void*>(offsetof(EffectVertex, color)));
    glBindVertexArray(0);

    // The upload order is a contract: MeshFor casts a PrimitiveMesh straight to an index into
    // `meshes`. A new primitive has to be added here at the place its enum value gives it, and
    // before any model is uploaded.
    for (PrimitiveMesh p : {PrimitiveMesh::Cube, PrimitiveMesh::Sphere, PrimitiveMesh::Cylinder, PrimitiveMesh::Capsule,
                            PrimitiveMesh::Cone, PrimitiveMesh::Plane, PrimitiveMesh::Quad})
        Upload(BuildPrimitive(p));
    return true;
}

// Needs the GL context that Init used to be current still. Primitives and loaded models sit in the
// same list and are released together.
void SceneRenderer::Impl::Destroy() {
    for (GpuMesh& m : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    meshes.clear();
    glDeleteBuffers(1, &instanceVbo);
    glDeleteBuffers(1, &effectVbo);
    glDeleteVertexArrays(1, &effectVao);
    glDeleteVertexArrays(1, &skyVao);
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteTextures(1, &shadowTex);
    glDeleteProgram(litProgram);
    glDeleteProgram(depthProgram);
    glDeleteProgram(effectProgram);
    glDeleteProgram(skyProgram);
}

// Copies the mesh into GL buffers, so `data` may be dropped afterwards, and returns its index in
// `meshes`. Entries are only appended, which keeps the indices cached in modelIndex valid.
int SceneRenderer::Impl::Upload(const MeshData& data) {
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    // The index buffer's binding is part of the vertex array's state, so it is made while the
    // array is bound and comes back with it at draw time.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    // Per-instance matrices (locations 4..10) come from the shared instance buffer.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // Seven locations: four matrix columns and three normal columns. The divisor of 1 advances
    // them per instance; their pointers are left to BindInstances because they change with each
    // batch.
    for (GLuint i = 0; i < 7; ++i) {
        glEnableVertexAttribArray(4 + i);
        glVertexAttribDivisor(4 + i, 1);
    }
    glBindVertexArray(0);
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    m.closed = data.closed;
    m.centre = (data.boundsMin + data.boundsMax) * 0.5f;
    // Half the diagonal of the box, so the sphere encloses it. The unit cube gets sqrt(3) / 2,
    // about 0.866.
    m.radius = glm::length(data.boundsMax - data.boundsMin) * 0.5f;
    meshes.push_back(m);
    return static_cast<int>(meshes.size()) - 1;
}

// Returns an index into `meshes`, or -1 when the model cannot be drawn. A model is loaded the
// first time a renderer asks for it, inside the frame, and later requests are answered from
// modelIndex.
int SceneRenderer::Impl::MeshFor(const MeshRenderer& r) {
    if (auto p = r.primitive()) return static_cast<int>(*p);
    const std::string& path = r.mesh();
    if (auto it = modelIndex.find(path); it != modelIndex.end()) return it->second;
    int index = -1;
    std::string why;
    // glTF first (.gltf, then .glb); an OBJ of the same name is the fallback.
    if (auto model = FindModelFile(root, path, &why)) {
        ModelData data;
        // Once a glTF file has been found the OBJ is not tried, even if loading fails; the reason
        // stays in `why` for the log line below.
        if (LoadModelFile(*model, data, why)) index = Upload(MeshFromModel(data));
    } else if (auto file = ContentFile(root, path, ".obj", &why)) {
        // Not opened for a blocking read (a FIFO named like a model would stall the window),
        // and the size is checked before a byte is read.
        std::string text;
        PosixFileSystem disk;
        if (auto read = disk.ReadAtMost(*file, text, kMaxObjBytes); !read) {
            why = read.IsNotRegular() ? path + ".obj is not a regular file"
                  : read.IsNotFound() ? "cannot read " + path + ".obj"
                                      : path + ".obj: " + read.Error();
        } else {
            MeshData data;
            if (ParseObj(text, data, why))
                index = Upload(data);
            else
                why = path + ".obj: " + why;
        }
    } else if (!file) {
        why = "bad model path \"" + path + "\": " + why;
    }
    if (index < 0) Log::Error("mesh not drawn: " + why, &r);
    // Failures are remembered as -1 as well, so a broken model is read and logged once rather than
    // in each frame.
    modelIndex.emplace(path, index);
    return index;
}

// GL 3.3 and ES 3.0 have no draw call with a first instance, so the attribute pointers are moved
// instead. For first = 10 the matrix columns start at bytes 1000, 1016, 1032 and 1048 and the
// normal columns at 1064, 1076 and 1088. The instance buffer must be bound, because a pointer call
// records the buffer bound at that moment.
void SceneRenderer::Impl::BindInstances(const GpuMesh& mesh, std::size_t first) {
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const std::size_t base = first * sizeof(Instance);
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + i * sizeof(glm::vec4)));
    for (GLuint i = 0; i < 3; ++i)
        glVertexAttribPointer(8 + i, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + offsetof(Instance, normal) + i * sizeof(glm::vec3)));
}

// Sets uniforms of the program in use, so the lit program must be current. The uniforms hold until
// the next call, which is why one call covers a whole batch.
void SceneRenderer::Impl::ApplyMaterial(const Material* m, float time) {
    if (!m) m = &defaultMaterial;
    const Color& c = m->color();
    glUniform4f(lit.color, c.r, c.g, c.b, c.a);
    int flags = 0;
    const std::string& shader = m->shader();
    if (Contains(shader, "Unlit")) flags |= Flags::Unlit;
    if (m->HasProperty(idFill) || shader == "Fill") flags |= Flags::Fill;
    if (m->HasProperty(idGlimmer)) flags |= Flags::Glimmer;
    if (m->HasProperty(idScroll)) flags |= Flags::Scroll;
    if (m->HasProperty(idWaves)) {
        flags |= Flags::Waves;
        // Written only for materials with waves; for others the uniform keeps its last value and
        // the missing flag bit marks it as not theirs.
        const glm::vec4 w = m->GetVector(idWaves);
        glUniform4f(lit.waves, w.x, w.y, w.z, w.w);
    }
    glUniform1i(lit.flags, flags);
    glUniform1f(lit.fill, m->GetFloat(idFill));
    glUniform1f(lit.glimmer, m->GetFloat(idGlimmer));
    // A missing scale means 1, not the 0 that would collapse whatever is multiplied by it.
    glUniform1f(lit.scale, m->HasProperty(idScale) ? m->GetFloat(idScale) : 1.0f);
    glUniform1f(lit.scroll, m->GetFloat(idScroll));
    glUniform1f(lit.time, time);
}

// Closed meshes are drawn front faces only; into the shadow map they go back faces only, so the
// depth a lit surface is compared with is that of the far side of its own solid (no acne).
// The camera's view matrix mirrors z and the light's does not, so a front face reaches the
// window clockwise from the camera and counter-clockwise from the light.
void SceneRenderer::Impl::SetCulling(const GpuMesh& mesh, bool shadowPass) {
    if (!mesh.closed) {
        glDisable(GL_CULL_FACE);
        return;
    }
    glEnable(GL_CULL_FACE);
    glFrontFace(shadowPass ? GL_CCW : GL_CW);
    glCullFace(shadowPass ? GL_FRONT : GL_BACK);
}

// Draws runs of equal (mesh, material) as one instanced call each; `base` is where `items`
// start in the instance buffer.
void SceneRenderer::Impl::DrawBatches(const std::vector<Item>& items, std::size_t base, bool withMaterials,
                                      float time, RenderStats& stats) {
    // Only neighbours are merged, so the saving depends on the caller's sort. Meshes 0, 0, 2 with
    // one material give two calls: two instances from base + 0, then one from base + 2.
    std::size_t i = 0;
    while (i < items.size()) {
        std::size_t j = i + 1;
        while (j < items.size() && items[j].mesh == items[i].mesh &&
               (!withMaterials || items[j].material == items[i].material))
            ++j;
        const GpuMesh& mesh = meshes[static_cast<std::size_t>(items[i].mesh)];
        if (withMaterials) ApplyMaterial(items[i].material, time);
        // A pass without materials is the shadow pass, so the same argument also picks the culling
        // side.
        SetCulling(mesh, !withMaterials);
        BindInstances(mesh, base + i);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(j - i));
        ++stats.drawCalls;
        i = j;
    }
}

glm::mat4 SceneRenderer::Impl::LightViewProj(const CameraProjection& cam, const glm::vec3& lightDir) const {
    // The part of the camera's view within kShadowDistance, seen along the light.
    const float far = std::min(cam.farClipPlane, kShadowDistance);
    // Half the height of the view at distance 1. At distance d a corner lies d * tanHalf up or
    // down and that times the aspect ratio sideways.
    const float tanHalf = std::tan(glm::radians(cam.fieldOfView) * 0.5f);
    glm::vec3 corners[8];
    int k = 0;
    for (float d : {cam.nearClipPlane, far})
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f})
                corners[k++] = cam.position + cam.rotation * glm::vec3(sx * d * tanHalf * cam.aspect(), sy * d * tanHalf, d);
    glm::vec3 centre(0.0f);
    for (const glm::vec3& c : corners) centre += c / 8.0f;
    // lookAt needs an up vector that is not parallel to the view direction, so a nearly vertical
    // light switches from y to z.
    glm::vec3 up = std::fabs(lightDir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // The projection is orthographic, so the 100 units back do not change the picture's scale; the
    // depth range below is measured from this same view.
    glm::mat4 lightView = glm::lookAt(centre - lightDir * 100.0f, centre, up);
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const glm::vec3& c : corners) {
        glm::vec3 p = glm::vec3(lightView * glm::vec4(c, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Casters between the light and the view slice count too: reach back towards the light.
    // Snapping the box to whole texels keeps shadow edges from crawling as the camera moves.
    const float texel = std::max(hi.x - lo.x, hi.y - lo.y) / kShadowSize;
    // With an extent of 128 a texel is 0.125: lo.x = 3.3 moves down to 3.25 and hi.x = 131.3 up to
    // 131.375, so the box only grows. An empty extent would divide by zero.
    if (texel > 0.0f) {
        lo.x = std::floor(lo.x / texel) * texel;
        lo.y = std::floor(lo.y / texel) * texel;
        hi.x = std::ceil(hi.x / texel) * texel;
        hi.y = std::ceil(hi.y / texel) * texel;
    }
    // The light's view looks down -z, so hi.z is the side nearest the light and the signs flip to
    // get distances. Corners between z = -130 and -70 give a near plane of 70 - 60 = 10 and a far
    // plane of 130 + 5 = 135.
    glm::mat4 proj = glm::ortho(lo.x, hi.x, lo.y, hi.y, -hi.z - 60.0f, -lo.z + 5.0f);
    return proj * lightView;
}

// Rebuilds the triangles of particles and trails in world space from scratch for this camera.
// Render uploads effectVerts as they stand, six vertices to a quad.
void SceneRenderer::Impl::BuildEffects(const CameraProjection& cam) {
    effectVerts.clear();
    const glm::vec3 right = cam.rotation * glm::vec3(1, 0, 0);
    const glm::vec3 up = cam.rotation * glm::vec3(0, 1, 0);
    // Corners a and b take the first colour, c and d the second, so a trail segment fades along
    // its length while a particle passes the same colour twice.
    auto quad = [this](glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 ua, glm::vec2 ub, glm::vec2 uc,
                       glm::vec2 ud, glm::vec4 ca, glm::vec4 cb) {
        effectVerts.push_back({a, ua, ca});
        effectVerts.push_back({b, ub, ca});
        effectVerts.push_back({c, uc, cb});
        effectVerts.push_back({a, ua, ca});
        effectVerts.push_back({c, uc, cb});
        effectVerts.push_back({d, ud, cb});
    };
    for (const ParticleSystem* ps : ParticleSystem::enabledSystems()) {
        // The floor keeps the division by life below finite for a lifetime of zero.
        const float life = std::max(ps->startLifetime(), 1e-3f);
        const Color& sc = ps->startColor();
        // Mixed into the hash so that two systems whose particles have equal seeds do not burst in
        // the same pattern.
        const auto salt = static_cast<std::uint32_t>(ps->GetInstanceID());
        ps->ForEachParticle([&](const ParticleSystem::ParticleView& p) {
            // A burst direction in the upper half sphere, from the particle's seed.
            std::uint32_t h = Hash(p.seed * 2654435761u ^ Hash(salt));
            float yaw = Unit(h) * 6.2831853f;
            // Between 0.25 and 1, so a particle always starts upwards. The next line completes it
            // to a unit vector: rise 0.6 leaves 0.8 for the horizontal part.
            float rise = 0.25f + 0.75f * Unit(Hash(h));
            float flat = std::sqrt(std::max(0.0f, 1.0f - rise * rise));
            glm::vec3 dir(flat * std::cos(yaw), rise, flat * std::sin(yaw));
            float t = std::min(p.age, life);
            // The position follows directly from the age, with no state kept between frames:
            // start, plus velocity times t, plus a fall of 4.9 t squared, which is a constant
            // downward acceleration of 9.8.
            glm::vec3 pos = p.origin + dir * ps->startSpeed() * t + glm::vec3(0, -4.9f, 0) * t * t;
            float f = t / life;
            // Half the side of the quad, shrinking to half over the lifetime: a start size of 2
            // gives 1 at birth and 0.5 at the end.
            float size = ps->startSize() * (1.0f - 0.5f * f) * 0.5f;
            // Opaque as the start colour until 70% of the lifetime, then a linear fade; at f =
            // 0.85 the alpha is halved.
            glm::vec4 col(sc.r, sc.g, sc.b, sc.a * (f > 0.7f ? (1.0f - f) / 0.3f : 1.0f));
            glm::vec3 rx = right * size, uy = up * size;
            quad(pos - rx - uy, pos + rx - uy, pos + rx + uy, pos - rx + uy, {0, 0}, {1, 0}, {1, 1}, {0, 1}, col, col);
        });
    }
    for (const TrailRenderer* tr : TrailRenderer::enabledTrails()) {
        const int n = tr->positionCount();
        if (n < 1) continue;
        const Color& c = tr->color();
        const glm::vec3 head = tr->transform().position();
        const int points = n + 1;  // the sampled points, then the object where it is now
        auto at = [&](int i) { return i < n ? tr->GetPosition(i) : head; };
        for (int i = 0; i + 1 < points; ++i) {
            glm::vec3 a = at(i), b = at(i + 1);
            glm::vec3 along = b - a;
            // Two points in the same place give no direction, which happens when the object rests
            // on its last sample.
            if (glm::dot(along, along) < 1e-10f) continue;
            glm::vec3 toCam = cam.position - (a + b) * 0.5f;
            // Perpendicular to both the segment and the line to the camera, so the strip turns its
            // flat side to the viewer. Looking straight along a segment this vanishes, and the
            // segment is skipped.
            glm::vec3 side = glm::cross(along, toCam);
            float len = glm::length(side);
            if (len < 1e-6f) continue;
            side /= len;
            // Runs from 0 at sample 0 to 1 at the object itself, and drives both width and alpha.
            // With three samples there are four points, and the segments start at 0, 1/3 and 2/3;
            // the far end is fully transparent with endWidth.
            float ta = static_cast<float>(i) / static_cast<float>(points - 1);
            float tb = static_cast<float>(i + 1) / static_cast<float>(points - 1);
            float wa = glm::mix(tr->endWidth(), tr->startWidth(), ta) * 0.5f;
            float wb = glm::mix(tr->endWidth(), tr->startWidth(), tb) * 0.5f;
            glm::vec4 ca(c.r, c.g, c.b, c.a * ta), cb(c.r, c.g, c.b, c.a * tb);
            quad(a - side * wa, a + side * wa, b + side * wb, b - side * wb, {0.5f, 0}, {0.5f, 1}, {0.5f, 1}, {0.5f, 0},
                 ca, cb);
        }
    }
}

// Only when some of the view looks above the horizon: from the game's steep camera the sea
// fills the whole frame (its far edge, past the fog, meets a clear colour of the fog's own).
void SceneRenderer::Impl::DrawSky(const CameraProjection& cam, const glm::mat4& viewProj, const Sky& sk,
                                  RenderStats& stats) {
    // The corners of the view hold its highest direction unless the camera looks nearly straight
    // up, when they all point well above the horizon anyway.
    const float tanHalf = std::tan(glm::radians(cam.fieldOfView) * 0.5f);
    float highest = -1.0f;
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f}) {
            const glm::vec3 d = cam.rotation * glm::vec3(sx * tanHalf * cam.aspect(), sy * tanHalf, 1.0f);
            highest = std::max(highest, d.y / glm::length(d));
        }
    // The limit is a direction about 1.1 degrees below the horizontal, so the sky is already drawn
    // shortly before the horizon enters the frame.
    if (highest < -0.02f) return;
    glUseProgram(skyProgram);
    const glm::mat4 inverse = glm::inverse(viewProj);
    glUniformMatrix4fv(sky.inverseViewProj, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(sky.cameraPos, 1, glm::value_ptr(cam.position));
    const Color& f = sk.fogColor();
    const Color& h = sk.horizonColor();
    const Color& t = sk.topColor();
    glUniform3f(sky.fogColor, f.r, f.g, f.b);
    glUniform3f(sky.horizonColor, h.r, h.g, h.b);
    glUniform3f(sky.topColor, t.r, t.g, t.b);
    glDisable(GL_CULL_FACE);
    // The sky must leave the depth of the opaque pass alone, since the transparent pass still
    // tests against it. Writing is turned on again below, and Render turns it off itself when it
    // needs to.
    glDepthMask(GL_FALSE);
    glBindVertexArray(skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    ++stats.drawCalls;
}

// Needs a current GL context. A failed Init does not throw; it shows in ok() and error(), which
// the caller has to check before rendering.
SceneRenderer::SceneRenderer(std::filesystem::path contentRoot) : _impl(std::make_unique<Impl>()) {
    _impl->root = std::move(contentRoot);
    _impl->ok = _impl->Init();
}

SceneRenderer::~SceneRenderer() { _impl->Destroy(); }

bool SceneRenderer::ok() const { return _impl->ok; }
const std::string& SceneRenderer::error() const { return _impl->error; }

// Gives the projection used by the last Render, with that frame's pixel size. It is false before
// the first frame and after a frame without a main camera, and `out` is then left alone.
bool SceneRenderer::lastView(CameraProjection& out) const {
    if (!_impl->haveView) return false;
    out = _impl->view;
    return true;
}

// Draws one frame into the framebuffer bound on entry: gather and cull, sort, upload the instances
// once, then shadow map, opaque meshes, sky, transparent meshes and effects. The order matters,
// because the lit pass samples the shadow map and the blended passes test against the depth of the
// opaque one. Counters in `stats` are added to, not reset.
void SceneRenderer::Render(glm::ivec2 size, float time, RenderStats& stats) {
    Impl& s = *_impl;
    const Camera* camera = Camera::main();
    // Whatever the caller bound (the window, or a smaller scene target) is drawn into.
    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    const GLuint target = static_cast<GLuint>(bound);
    glViewport(0, 0, size.x, size.y);
    s.haveView = camera != nullptr;
    if (!camera) {
        glClearColor(0.05f, 0.05f, 0.07f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    CameraProjection cam = camera->projection();
    // Replaces the camera's own size with the target's before the matrices are made, so the aspect
    // ratio fits a smaller scene target.
    cam.pixelSize = glm::vec2(size);
    s.view = cam;
    const glm::mat4 viewProj = cam.projectionMatrix() * cam.viewMatrix();
    const Frustum frustum = FrustumOf(viewProj);

    const Light* light = Light::main();
    glm::vec3 lightDir = light ? light->transform().forward() : glm::normalize(glm::vec3(0.35f, -1.0f, 0.45f));
    // Written as a negated comparison so that NaN is caught too; normalizing such a vector or a
    // zero one would spoil the whole light matrix.
    if (!(glm::dot(lightDir, lightDir) > 1e-8f)) lightDir = glm::vec3(0, -1, 0);
    lightDir = glm::normalize(lightDir);
    const glm::mat4 lightViewProj = s.LightViewProj(cam, lightDir);
    const Frustum lightFrustum = FrustumOf(lightViewProj);
    const float shadowStrength = light ? std::clamp(light->shadowStrength(), 0.0f, 1.0f) : 0.8f;

    // Gather.
    s.opaque.clear();
    s.transparent.clear();
    s.casters.clear();
    const glm::vec3 forward = cam.rotation * glm::vec3(0, 0, 1);
    for (MeshRenderer* r : MeshRenderer::enabledRenderers()) {
        int mesh = s.MeshFor(*r);
        if (mesh < 0) continue;
        const GpuMesh& gm = s.meshes[static_cast<std::size_t>(mesh)];
        const glm::mat4& model = r->transform().localToWorldMatrix();
        // The world-space bounding sphere. The longest matrix column is the largest axis scale, so
        // the sphere still covers a stretched mesh: scale (1, 3, 2) turns the cube's 0.866 into
        // about 2.6.
        glm::vec3 centre = glm::vec3(model * glm::vec4(gm.centre, 1.0f));
        float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                glm::length(glm::vec3(model[2]))});
        float radius = gm.radius * scale;
        const Material* m = r->renderMaterial();
        bool transparent = m && (m->color().a < 0.999f || Contains(m->shader(), "Transparent") ||
                                 m->HasProperty(s.idScroll));
        Impl::Item item{mesh, m, model, glm::dot(centre - cam.position, forward)};
        // Tested before the camera's frustum cull, since an object outside the view can still
        // throw its shadow into it. An object may thus be in both casters and opaque, or in
        // casters alone.
        if (!transparent && r->castShadows() && shadowStrength > 0.0f && SphereVisible(lightFrustum, centre, radius))
            s.casters.push_back(item);
        if (!SphereVisible(frustum, centre, radius)) continue;
        (transparent ? s.transparent : s.opaque).push_back(item);
    }
    auto byKey = [](const Impl::Item& a, const Impl::Item& b) {
        // std::less gives a total order for unrelated pointers, which plain < does not promise.
        // The order among materials has no meaning; it just brings equal ones together for
        // DrawBatches.
        return a.mesh != b.mesh ? a.mesh < b.mesh : std::less<const Material*>()(a.material, b.material);
    };
    std::sort(s.opaque.begin(), s.opaque.end(), byKey);
    // The shadow pass ignores materials, so sorting by mesh alone gives the longest runs.
    std::sort(s.casters.begin(), s.casters.end(), [](const Impl::Item& a, const Impl::Item& b) { return a.mesh < b.mesh; });
    std::sort(s.transparent.begin(), s.transparent.end(),
              [](const Impl::Item& a, const Impl::Item& b) { return a.depth > b.depth; });
    stats.meshInstances += static_cast<int>(s.opaque.size() + s.transparent.size());

    // One upload of every instance matrix: casters, then opaque, then transparent.
    s.instances.clear();
    for (auto* list : {&s.casters, &s.opaque, &s.transparent})
        for (const Impl::Item& it : *list) {
            // Plain model matrices would tilt normals under uneven scaling; the inverse transpose
            // keeps them perpendicular to the surface.
            const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(it.model)));
            s.instances.push_back({it.model, {n[0], n[1], n[2]}});
        }
    glBindBuffer(GL_ARRAY_BUFFER, s.instanceVbo);
    // Grows by half again so that a slowly filling scene does not reallocate in each frame: 300
    // instances reserve 450, and 10 reserve the minimum of 256.
    if (s.instances.size() > s.instanceCapacity) {
        s.instanceCapacity = std::max<std::size_t>(s.instances.size() * 3 / 2, 256);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.instanceCapacity * sizeof(Impl::Instance)), nullptr,
                     GL_STREAM_DRAW);
    }
    if (!s.instances.empty())
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(s.instances.size() * sizeof(Impl::Instance)),
                        s.instances.data());
    // The bases must follow the upload order above. With 5 casters and 8 opaque items the opaque
    // ones start at 5 and the transparent ones at 13.
    const std::size_t opaqueBase = s.casters.size();
    const std::size_t transparentBase = opaqueBase + s.opaque.size();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    // A scissor left on by the caller would cut the clears as well as the drawing.
    glDisable(GL_SCISSOR_TEST);

    // Shadow map.
    glBindFramebuffer(GL_FRAMEBUFFER, s.shadowFbo);
    glViewport(0, 0, kShadowSize, kShadowSize);
    // glClear obeys the depth mask, so writing has to be on before the clear.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    if (!s.casters.empty()) {
        glUseProgram(s.depthProgram);
        glUniformMatrix4fv(s.depthLightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depths slightly away from the light, more on steep slopes, so that
        // open meshes, drawn with both sides, do not shadow themselves.
        glPolygonOffset(1.5f, 3.0f);
        s.DrawBatches(s.casters, 0, false, time, stats);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, size.x, size.y);

    // Main pass. With a sky the clear colour is its fog's, so wherever nothing is drawn (past
    // the far plane, the sea's far rim) reads as haze.
    const Sky* sky = Sky::main();
    const Color& bg = sky ? sky->fogColor() : camera->backgroundColor();
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(s.litProgram);
    glUniform3fv(s.lit.cameraPos, 1, glm::value_ptr(cam.position));
    if (sky) {
        const Color& fc = sky->fogColor();
        glUniform3f(s.lit.fogColor, fc.r, fc.g, fc.b);
        const float start = std::max(sky->fogStart(), 0.0f);
        // Keeps the end at least 0.01 beyond the start, so the fog range has a positive width.
        glUniform2f(s.lit.fogRange, start, std::max(sky->fogEnd(), start + 0.01f));
    } else {
        glUniform3f(s.lit.fogColor, bg.r, bg.g, bg.b);
        // Without a sky the fog begins at a distance no scene reaches, which switches it off
        // without a second shader.
        glUniform2f(s.lit.fogRange, 1e30f, 2e30f);
    }
    glUniformMatrix4fv(s.lit.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(s.lit.lightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    glUniform3fv(s.lit.lightDir, 1, glm::value_ptr(lightDir));
    const Color lc = light ? light->color() : Color(1.0f, 0.96f, 0.88f);
    const float li = light ? light->intensity() : 1.0f;
    glUniform3f(s.lit.lightColor, lc.r * li, lc.g * li, lc.b * li);
    const Color amb = light ? light->ambientColor() : Color(0.42f, 0.45f, 0.52f);
    glUniform3f(s.lit.ambient, amb.r, amb.g, amb.b);
    // With no casters the strength goes to 0, so the empty map darkens nothing.
    glUniform1f(s.lit.shadowStrength, s.casters.empty() ? 0.0f : shadowStrength);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, s.shadowTex);
    glUniform1i(s.lit.shadowMap, 1);
    // Unit 0 is made active again, so a later texture bind elsewhere does not replace the shadow
    // map on unit 1.
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_BLEND);
    s.DrawBatches(s.opaque, opaqueBase, true, time, stats);
    if (sky) s.DrawSky(cam, viewProj, *sky, stats);

    // Transparent, back to front, one call each so the order holds.
    glUseProgram(s.litProgram);
    // The lit program kept its camera, light and fog uniforms while the sky was drawn, so only the
    // material values are set again below.
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1 *
    // 0.5 = 1, where the colour factors would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The depth test stays on, so opaque objects still hide what is behind them, but blended
    // surfaces do not cut each other or the effects out.
    glDepthMask(GL_FALSE);
    for (std::size_t i = 0; i < s.transparent.size(); ++i) {
        const Impl::Item& it = s.transparent[i];
        const GpuMesh& mesh = s.meshes[static_cast<std::size_t>(it.mesh)];
        s.ApplyMaterial(it.material, time);
        s.SetCulling(mesh, false);
        s.BindInstances(mesh, transparentBase + i);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, 1);
        ++stats.drawCalls;
    }

    // Particles and trails.
    glDisable(GL_CULL_FACE);
    s.BuildEffects(cam);
    if (!s.effectVerts.empty()) {
        glUseProgram(s.effectProgram);
        glUniformMatrix4fv(s.effectViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glBindVertexArray(s.effectVao);
        glBindBuffer(GL_ARRAY_BUFFER, s.effectVbo);
        // The capacity counts vertices: 2000 reserve 3000, and the smallest buffer holds 1024. In
        // between, the upload overwrites the front of the existing buffer.
        if (s.effectVerts.size() > s.effectCapacity) {
            s.effectCapacity = std::max<std::size_t>(s.effectVerts.size() * 3 / 2, 1024);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.effectCapacity * sizeof(Impl::EffectVertex)),
                         nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(s.effectVerts.size() * sizeof(Impl::EffectVertex)),
                        s.effectVerts.data());
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(s.effectVerts.size()));
        ++stats.drawCalls;
        // Counts quads, so drawn trail segments are included.
        stats.particles += static_cast<int>(s.effectVerts.size() / 6);
    }
    // Puts back depth writing, blending and winding for whoever draws next; a depth mask left off
    // would also keep the next depth clear from working.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace engine::window
