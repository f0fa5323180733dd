/*
 * Draws canvas UI by turning the items that BuildDrawList collects into triangles in ImGui's
 * background draw list, which ImGui's OpenGL backend then submits. Render handles world-space
 * canvases first, farthest to nearest, then overlay canvases, then joysticks on top, since later
 * shapes cover earlier ones. Images may pull a texture into a cache on first use, and texts are
 * wrapped and shrunk to their box before being placed. The scratch vectors in Impl are shared by
 * these steps and overwritten by each use. A current OpenGL context is needed from construction to
 * destruction.
 */
#include "platform/window/ui_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <imgui.h>
#include <imgui/backends/imgui_impl_opengl3.h>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/content/content.h"
#include "platform/base/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/joystick.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_particle_effect.h"
#include "platform/window/gl_util.h"
#include "platform/window/image_file.h"

namespace engine::window {
namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Ascending order matters: FontFor takes the first size that is large enough, and an index here is
// also an index into Impl::fonts.
constexpr float kFontSizes[] = {16.0f, 32.0f, 64.0f};
constexpr float kPi = 3.14159265358979f;
// Distance from one line's top to the next, as a multiple of the text size. The last line of a
// block counts its plain size only.
constexpr float kLineSpacing = 1.15f;
// Text shrinks to fit its box down to this fraction of its asked size (and never below
// kMinTextPixels); a pixel of slack absorbs rounding in the glyph metrics.
constexpr float kMinFitFraction = 0.45f;
constexpr float kMinTextPixels = 8.0f;
constexpr float kFitSlack = 1.0f;

// Fill amounts and colours come from content and tweens; anything out of range (NaN included)
// is drawn as the nearest sensible value.
float Unit01(float v) { return v >= 0.0f ? (v <= 1.0f ? v : 1.0f) : 0.0f; }

// The alpha scale is applied before clamping, so a product above 1 still gives 255. Channels are
// rounded, not truncated: 0.5 becomes 128.
ImU32 ToImColor(const Color& c, float alphaScale = 1.0f) {
    auto ch = [](float v) { return static_cast<int>(std::lround(Unit01(v) * 255.0f)); };
    return IM_COL32(ch(c.r), ch(c.g), ch(c.b), ch(c.a * alphaScale));
}

// Where a ray from `c` at `angle` leaves the rect [lo, hi] (c inside or on it).
ImVec2 RayToRect(ImVec2 c, float angle, ImVec2 lo, ImVec2 hi) {
    // The direction has length 1, so t is a distance in pixels. Only the walls the ray heads
    // towards are tested and the nearest one wins. From (0, 0) at 45 degrees in a rect reaching to
    // (10, 5), the walls are about 14.1 and 7.07 away, so the ray leaves at (5, 5). Components
    // under 1e-6 are skipped to avoid dividing by almost zero.
    float dx = std::cos(angle), dy = std::sin(angle);
    float t = 1e30f;
    if (dx > 1e-6f) t = std::min(t, (hi.x - c.x) / dx);
    if (dx < -1e-6f) t = std::min(t, (lo.x - c.x) / dx);
    if (dy > 1e-6f) t = std::min(t, (hi.y - c.y) / dy);
    if (dy < -1e-6f) t = std::min(t, (lo.y - c.y) / dy);
    if (t > 1e29f) t = 0.0f;
    return {c.x + dx * t, c.y + dy * t};
}

}  // namespace

// Owns the ImGui context and the GL textures, both released in ~UiRenderer. The vectors are
// members so that their memory is reused from frame to frame.
struct UiRenderer::Impl {
    std::filesystem::path root;
    std::string error;
    bool ok = false;
    ImGuiContext* context = nullptr;
    // Set only once the backend has started, so that the destructor does not shut down a backend
    // that never ran.
    bool backendReady = false;
    std::vector<ImFont*> fonts;  // parallel to kFontSizes, or one default font

    struct Texture {
        GLuint id = 0;
        int width = 0, height = 0;
    };
    // Failed sprites are kept too, so a missing file is tried and logged once rather than every
    // frame.
    std::unordered_map<const Sprite*, Texture> textures;  // id 0: could not be read
    std::vector<UIDrawItem> items;
    std::vector<Canvas*> canvases;
    // A run [begin, end) of `items` that share one world-space canvas, with the depth of that
    // canvas's position in the camera's view.
    struct Group {
        std::size_t begin, end;
        float depth;
    };
    std::vector<Group> worldGroups;
    // Scratch of DrawRadial: offsets from the start angle in radians, without the turning
    // direction.
    std::vector<float> angles;
    std::vector<std::string_view> lines;  // scratch of the text being fitted
    // Reports for overlay texts only; cleared and refilled by each Render, so a reference from
    // drawnTexts() shows the latest frame.
    std::vector<DrawnText> drawnTexts;

    bool Init();
    const Texture& TextureFor(const Sprite& s);
    ImFont* FontFor(float pixels) const;
    void DrawImage(ImDrawList& dl, const Image& img, ImVec2 a, ImVec2 b);
    void DrawRadial(ImDrawList& dl, const Image& img, ImTextureID tex, bool textured, ImVec2 a, ImVec2 b, ImU32 col);
    void WrapLines(ImFont* font, float pixels, std::string_view s, float width, ImVec2& extent);
    void DrawText(ImDrawList& dl, const Text& text, ImVec2 a, ImVec2 b, float pixels, DrawnText* report = nullptr);
    void DrawParticles(ImDrawList& dl, const UIParticleEffect& fx, ImVec2 a, ImVec2 b, float unit);
    void DrawJoysticks(ImDrawList& dl, const GameObject& o, float height);
};

// Needs a current GL context for the backend. On failure the ImGui context stays in place for the
// destructor to free.
bool UiRenderer::Impl::Init() {
    IMGUI_CHECKVERSION();
    context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of ImGui's own is saved
    io.LogFilename = nullptr;
    // With an error code the check does not throw; a path that cannot be examined counts as not
    // found.
    std::error_code ec;
    if (std::filesystem::exists(kFontFile, ec)) {
        for (float size : kFontSizes) {
            ImFont* f = io.Fonts->AddFontFromFileTTF(kFontFile, size);
            if (f) fonts.push_back(f);
        }
    }
    // One failed size discards them all, because a gap would break the match between `fonts` and
    // kFontSizes. Clear() drops the fonts already loaded, and assign() then replaces the pointers
    // that went stale with it.
    if (fonts.size() != std::size(kFontSizes)) {
        Log::Warning(std::string("UI font ") + kFontFile + " not found; texts use the built-in font");
        io.Fonts->Clear();
        fonts.assign(1, io.Fonts->AddFontDefault());
    }
    // ImGui's renderer takes the version line only; its shaders set their own precision.
    const std::string_view prelude = ShaderPrelude();
    const std::string versionLine(prelude.substr(0, prelude.find('\n')));
    if (!ImGui_ImplOpenGL3_Init(versionLine.c_str())) {
        error = "the UI renderer could not start";
        return false;
    }
    backendReady = true;
    return true;
}

// The returned reference stays valid while other sprites are added, since an unordered_map does
// not move its elements when it grows.
const UiRenderer::Impl::Texture& UiRenderer::Impl::TextureFor(const Sprite& s) {
    if (auto it = textures.find(&s); it != textures.end()) return it->second;
    Texture t;
    std::string why;
    Picture image;
    // Either step can fail, and whichever does leaves its reason in `why` for the log line below.
    if (auto file = ContentFile(root, s.file(), "", &why); file && ReadImage(*file, image, why)) {
        glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        // No mipmaps are uploaded, and GL's default minifying filter expects them; without this
        // line the texture would be incomplete and could not be sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Clamping keeps linear filtering from blending the opposite edge into the picture's
        // border.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Rows are read as tightly packed whatever alignment was set before. An alignment of 8,
        // for instance, would misread RGBA images of odd width.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image.rgba.data());
        t.width = image.width;
        t.height = image.height;
    } else {
        Log::Error("sprite \"" + s.Name() + "\" (" + s.file() + ") not drawn: " + why);
    }
    return textures.emplace(&s, t).first->second;
}

// Takes the smallest loaded size that is at least 90% of the asked one, so glyphs are mostly
// scaled down, which looks sharper than enlarging. 17 pixels uses the 16 font (the limit is 15.3),
// 18 already uses the 32 one (16.2), and sizes beyond the largest font's reach stretch that font.
ImFont* UiRenderer::Impl::FontFor(float pixels) const {
    // The built-in fallback font stands alone and has no matching entry in kFontSizes.
    if (fonts.size() == 1) return fonts.front();
    for (std::size_t i = 0; i < fonts.size(); ++i)
        if (kFontSizes[i] >= pixels * 0.9f) return fonts[i];
    return fonts.back();
}

// Draws the filled part as a fan of triangles around `c`. Each method picks a centre, a start
// angle and a full sweep; the fill amount shortens the sweep, and RayToRect finds the outline
// point for each angle.
void UiRenderer::Impl::DrawRadial(ImDrawList& dl, const Image& img, ImTextureID tex, bool textured, ImVec2 a, ImVec2 b,
                                  ImU32 col) {
    // In screen space y grows downwards, so "clockwise on screen" is increasing angle here.
    ImVec2 lo(std::min(a.x, b.x), std::min(a.y, b.y)), hi(std::max(a.x, b.x), std::max(a.y, b.y));
    const int origin = img.fillOrigin();
    ImVec2 c;
    float start = 0.0f, sweep = 2.0f * kPi;
    switch (img.fillMethod()) {
        case FillMethod::Radial90: {
            // Origins: bottom-left, top-left, top-right, bottom-right corner.
            const ImVec2 corners[4] = {{lo.x, hi.y}, {lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}};
            // Each start lies along an edge of the rect, so a clockwise quarter turn covers it. At
            // the bottom-left corner, -90 degrees points up the left edge and the turn ends at 0,
            // along the bottom edge.
            const float starts[4] = {-0.5f * kPi, 0.0f, 0.5f * kPi, kPi};
            // Masking with 3 keeps an out-of-range origin inside the four-entry tables.
            c = corners[origin & 3];
            start = starts[origin & 3];
            sweep = 0.5f * kPi;
            break;
        }
        case FillMethod::Radial180: {
            // Origins: bottom, left, top, right edge.
            const ImVec2 mids[4] = {{(lo.x + hi.x) * 0.5f, hi.y}, {lo.x, (lo.y + hi.y) * 0.5f},
                                    {(lo.x + hi.x) * 0.5f, lo.y}, {hi.x, (lo.y + hi.y) * 0.5f}};
            // A clockwise half turn from here crosses the rect: from the bottom edge's middle it
            // starts pointing left, passes straight up and ends pointing right.
            const float starts[4] = {kPi, -0.5f * kPi, 0.0f, 0.5f * kPi};
            c = mids[origin & 3];
            start = starts[origin & 3];
            sweep = kPi;
            break;
        }
        default: {
            // Origins: bottom, right, top, left.
            const float starts[4] = {0.5f * kPi, 0.0f, -0.5f * kPi, kPi};
            c = ImVec2((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f);
            start = starts[origin & 3];
            break;
        }
    }
    const float dir = img.fillClockwise() ? 1.0f : -1.0f;
    const float amount = sweep * Unit01(img.fillAmount());
    if (amount <= 0.0f) return;
    angles.clear();
    const int steps = 48;
    // Offsets run from 0 to `amount` inclusive, 49 values for 48 slices. A half-filled full circle
    // sweeps pi, so the slices are pi/48 apart.
    for (int i = 0; i <= steps; ++i) angles.push_back(amount * static_cast<float>(i) / steps);
    // The rect's corners inside the swept range keep the outline exact.
    for (ImVec2 k : {lo, ImVec2(hi.x, lo.y), hi, ImVec2(lo.x, hi.y)}) {
        float ang = std::atan2(k.y - c.y, k.x - c.x);
        // Turns the corner's angle into an offset from the start, in the turning direction. Adding
        // 4 pi keeps fmod's input positive, as its result takes the input's sign. Example:
        // clockwise from the bottom (pi/2), a square's top-left corner at -3pi/4 gives -5pi/4,
        // then 11pi/4, then 3pi/4, which is 135 degrees into the sweep.
        float rel = std::fmod((ang - start) * dir + 4.0f * kPi, 2.0f * kPi);
        if (rel > 0.0f && rel < amount) angles.push_back(rel);
    }
    // Each triangle joins two neighbouring angles, so the corners just added must be sorted into
    // place or slices would overlap.
    std::sort(angles.begin(), angles.end());
    const ImVec2 size(hi.x - lo.x, hi.y - lo.y);
    // Untextured triangles sample the font atlas's white pixel, which leaves the vertex colour
    // unchanged.
    const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
    auto uvOf = [&](ImVec2 p) {
        if (!textured) return white;
        return ImVec2(size.x > 0 ? (p.x - lo.x) / size.x : 0.0f, size.y > 0 ? (p.y - lo.y) / size.y : 0.0f);
    };
    // Must come before PrimReserve: a texture change can start a new draw command, and the
    // reserved indices have to be counted in that one.
    dl.PushTextureID(tex);
    const int tris = static_cast<int>(angles.size()) - 1;
    // The reservation must equal what the loop writes, three vertices and three indices a
    // triangle. With no corners added, 48 triangles take 144 of each.
    dl.PrimReserve(tris * 3, tris * 3);
    for (int i = 0; i < tris; ++i) {
        ImVec2 p0 = RayToRect(c, start + dir * angles[static_cast<std::size_t>(i)], lo, hi);
        ImVec2 p1 = RayToRect(c, start + dir * angles[static_cast<std::size_t>(i) + 1], lo, hi);
        // Read after PrimReserve, which may restart the numbering, and before the vertices, since
        // each PrimWriteVtx advances it.
        auto idx = static_cast<ImDrawIdx>(dl._VtxCurrentIdx);
        dl.PrimWriteVtx(c, uvOf(c), col);
        dl.PrimWriteVtx(p0, uvOf(p0), col);
        dl.PrimWriteVtx(p1, uvOf(p1), col);
        dl.PrimWriteIdx(idx);
        dl.PrimWriteIdx(static_cast<ImDrawIdx>(idx + 1));
        dl.PrimWriteIdx(static_cast<ImDrawIdx>(idx + 2));
    }
    dl.PopTextureID();
}

// `a` is the top-left and `b` the bottom-right corner in screen pixels, y down. The order is
// aspect fit first, then the fill cut, so a partial fill is measured on the fitted picture and not
// on the whole box.
void UiRenderer::Impl::DrawImage(ImDrawList& dl, const Image& img, ImVec2 a, ImVec2 b) {
    const ImU32 col = ToImColor(img.color());
    // An invisible image returns before TextureFor, so its sprite is not loaded for it.
    if ((col & IM_COL32_A_MASK) == 0) return;
    ImTextureID tex = ImGui::GetIO().Fonts->TexID;  // its white pixel region serves untextured fills
    ImVec2 uv0(0, 0), uv1(1, 1);
    bool textured = false;
    if (const Sprite* s = img.sprite()) {
        const Texture& t = TextureFor(*s);
        // A sprite that could not be read falls through as untextured and shows as a plain rect in
        // the image's colour.
        if (t.id) {
            tex = reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(t.id));
            textured = true;
            if (img.preserveAspect() && t.width > 0 && t.height > 0) {
                float w = b.x - a.x, h = b.y - a.y;
                float aspect = static_cast<float>(t.width) / static_cast<float>(t.height);
                // Largest size with the texture's proportions that fits the box, then centred. A
                // square texture in a 200 x 100 box becomes min(200, 100) by min(100, 200), which
                // is 100 x 100.
                float fw = std::min(w, h * aspect), fh = std::min(h, w / aspect);
                ImVec2 c((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
                a = ImVec2(c.x - fw * 0.5f, c.y - fh * 0.5f);
                b = ImVec2(c.x + fw * 0.5f, c.y + fh * 0.5f);
            }
        }
    }
    if (!textured) {
        uv0 = uv1 = ImGui::GetIO().Fonts->TexUvWhitePixel;
    }
    // The rect and its texture coordinates are cut by the same fraction, so the picture is
    // uncovered rather than squeezed.
    if (img.type() == ImageType::Filled) {
        const float f = Unit01(img.fillAmount());
        if (f <= 0.0f) return;
        switch (img.fillMethod()) {
            case FillMethod::Horizontal:
                // Origin 1 fills from the right. With x from 0 to 100 and f = 0.25, the left edge
                // moves to 75 and the texture starts at 0.75.
                if (img.fillOrigin() == 1) {
                    a.x = b.x - (b.x - a.x) * f;
                    if (textured) uv0.x = 1.0f - f;
                } else {
                    b.x = a.x + (b.x - a.x) * f;
                    if (textured) uv1.x = f;
                }
                break;
            case FillMethod::Vertical:
                // Origin 0 fills from the bottom (the larger screen y).
                if (img.fillOrigin() == 1) {
                    b.y = a.y + (b.y - a.y) * f;
                    if (textured) uv1.y = f;
                } else {
                    a.y = b.y - (b.y - a.y) * f;
                    if (textured) uv0.y = 1.0f - f;
                }
                break;
            default:
                // A full radial fill covers the whole rect, so it takes the cheaper plain path
                // below.
                if (f < 1.0f) {
                    DrawRadial(dl, img, tex, textured, a, b, col);
                    return;
                }
                break;
        }
    }
    if (textured)
        dl.AddImage(tex, a, b, uv0, uv1, col);
    else
        dl.AddRectFilled(a, b, col);
}

// Fills `lines` with views into `s`, which must outlive their use, and sets `extent` to the widest
// line and the block's height. The caller compares that with the box and may call again with a
// smaller size.
void UiRenderer::Impl::WrapLines(ImFont* font, float pixels, std::string_view s, float width, ImVec2& extent) {
    lines.clear();
    extent = ImVec2(0.0f, 0.0f);
    auto measure = [&](std::string_view t) {
        return font->CalcTextSizeA(pixels, 1e30f, 0.0f, t.data(), t.data() + t.size()).x;
    };
    std::string_view rest(s);
    while (true) {
        const std::size_t nl = rest.find('\n');
        // Without a newline, nl is npos and substr takes all the rest. An empty paragraph still
        // adds one empty line, so blank lines keep their height.
        std::string_view paragraph = rest.substr(0, nl);
        // Greedy word wrap: as many words as fit; a word wider than the box keeps a line of its
        // own (the shrink step then decides).
        while (true) {
            std::string_view line = paragraph;
            float w = measure(line);
            if (w > width) {
                std::size_t end = 0;
                // Tries each space as a break and keeps the last one whose prefix fits. For "aa bb
                // cc" with room for "aa bb", `end` becomes 5. If even the first prefix is too
                // wide, `end` stays 0 and the rest of the paragraph goes out as one line, its
                // width reported in `extent`.
                for (std::size_t sp = paragraph.find(' '); sp != std::string_view::npos; sp = paragraph.find(' ', sp + 1)) {
                    if (measure(paragraph.substr(0, sp)) > width) break;
                    end = sp;
                }
                if (end > 0) {
                    line = paragraph.substr(0, end);
                    w = measure(line);
                }
            }
            lines.push_back(line);
            extent.x = std::max(extent.x, w);
            if (line.size() >= paragraph.size()) break;
            // A line cut short has at least one character, so the paragraph shrinks on every pass
            // and the loop ends. The spaces at the break are dropped next, so they do not indent
            // the following line.
            paragraph.remove_prefix(line.size());
            while (!paragraph.empty() && paragraph.front() == ' ') paragraph.remove_prefix(1);
            // Only trailing spaces were left; stopping here avoids an extra empty line.
            if (paragraph.empty()) break;
        }
        if (nl == std::string_view::npos) break;
        rest.remove_prefix(nl + 1);
    }
    const float lineHeight = pixels * kLineSpacing;
    // `lines` holds at least one entry here, so the subtraction cannot wrap round. Three lines at
    // 20 pixels are 2 * 23 + 20 = 66 high.
    extent.y = lineHeight * static_cast<float>(lines.size() - 1) + pixels;
}

void UiRenderer::Impl::DrawText(ImDrawList& dl, const Text& text, ImVec2 a, ImVec2 b, float pixels,
                                DrawnText* report) {
    const std::string& s = text.text();
    // The negated comparison also rejects NaN. Returning early leaves `report` untouched, which is
    // how Render knows that nothing was drawn.
    if (s.empty() || !(pixels >= 1.0f)) return;
    pixels = std::min(pixels, 1024.0f);
    const ImU32 col = ToImColor(text.color());
    if ((col & IM_COL32_A_MASK) == 0) return;
    const float width = b.x - a.x, height = b.y - a.y;
    // Fit: wrap at spaces to the box's width, then shrink until the block fits, down to a floor
    // below which text stops being readable; what still does not fit is drawn at the floor and
    // reported.
    const float floor = std::max(kMinTextPixels, pixels * kMinFitFraction);
    float size = pixels;
    ImFont* font = FontFor(size);
    ImVec2 extent;
    while (true) {
        // Chosen again for every size, because a smaller size may switch to another font with
        // slightly different widths.
        font = FontFor(size);
        WrapLines(font, size, s, width, extent);
        const bool fits = extent.x <= width + kFitSlack && extent.y <= height + kFitSlack;
        if (fits || size <= floor) break;
        // Steps of 8% land exactly on the floor at the end, which lets the test above stop the
        // loop. Reaching 45% of the asked size takes ten steps.
        size = std::max(floor, size * 0.92f);
    }
    const int align = static_cast<int>(text.alignment());
    // Alignment 5, for example, gives column 2 and row 1: right-aligned, vertically in the middle.
    const int column = align % 3, row = align / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    const float lineHeight = size * kLineSpacing;
    float y = row == 0 ? a.y : row == 1 ? (a.y + b.y - extent.y) * 0.5f : b.y - extent.y;
    const float top = y;
    for (std::string_view line : lines) {
        if (!line.empty()) {
            ImVec2 lineSize = font->CalcTextSizeA(size, 1e30f, 0.0f, line.data(), line.data() + line.size());
            float x = column == 0 ? a.x : column == 1 ? (a.x + b.x - lineSize.x) * 0.5f : b.x - lineSize.x;
            // Whole-pixel positions keep glyphs from being blurred by filtering. Each line is
            // measured on its own, so centred and right-aligned lines each get their own x.
            dl.AddText(font, size, ImVec2(std::floor(x), std::floor(y)), col, line.data(), line.data() + line.size());
        }
        y += lineHeight;
    }
    if (report) {
        const float left = column == 0 ? a.x : column == 1 ? (a.x + b.x - extent.x) * 0.5f : b.x - extent.x;
        report->text = &text;
        report->box = {{a.x, a.y}, {b.x, b.y}};
        // The ink box encloses the whole block at its widest line; shorter lines may leave part of
        // it empty.
        report->ink = {{left, top}, {left + extent.x, top + extent.y}};
        report->pixels = size;
        report->lines = static_cast<int>(lines.size());
        report->fits = extent.x <= width + kFitSlack && extent.y <= height + kFitSlack;
    }
}

// The burst is worked out from the effect's time alone and keeps no particles between frames. It
// restarts every lifetime, with dots moving out from the centre while they fade.
void UiRenderer::Impl::DrawParticles(ImDrawList& dl, const UIParticleEffect& fx, ImVec2 a, ImVec2 b, float unit) {
    // The lower bound avoids dividing by zero when the lifetime is zero.
    const float life = std::max(fx.startLifetime(), 1e-3f);
    const float t = std::fmod(fx.time(), life) / life;
    const ImVec2 c((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    const float reach = std::max(b.x - a.x, b.y - a.y) * 0.6f;
    const ImU32 col = IM_COL32(255, 230, 120, static_cast<int>(255 * (1.0f - t)));
    for (int i = 0; i < 16; ++i) {
        // Sixteen dots 22.5 degrees apart, each turned by a further 0, 0.37 or 0.74 radians so
        // that the ring looks uneven without random numbers.
        float ang = 2.0f * kPi * static_cast<float>(i) / 16.0f + 0.37f * static_cast<float>(i % 3);
        // The remainder runs from 0 to 4, giving each dot a fixed share of 0.6 to 1.0 of the
        // reach. Dot 1 has 7 % 5 = 2, so 0.8.
        float r = reach * t * (0.6f + 0.4f * static_cast<float>((i * 7) % 5) / 4.0f);
        dl.AddCircleFilled(ImVec2(c.x + std::cos(ang) * r, c.y + std::sin(ang) * r), std::max(2.0f, 10.0f * unit), col, 8);
    }
}

// Walks the object tree and draws a stick only while it is being dragged. An inactive object ends
// its whole branch.
void UiRenderer::Impl::DrawJoysticks(ImDrawList& dl, const GameObject& o, float height) {
    if (!o.activeInHierarchy()) return;
    if (const Joystick* j = o.GetComponent<Joystick>(); j && j->isActiveAndEnabled() && j->IsDragging()) {
        // The handle range is in canvas units; the frame's scale turns it into pixels, the unit of
        // the drag origin.
        const float radius = j->HandleRange() * ui::FrameOf(o).ScaleX();
        const glm::vec2 origin = j->DragOrigin();
        const glm::vec2 knob = origin + j->Direction() * radius;
        const ImVec2 c(origin.x, height - origin.y);
        dl.AddCircleFilled(c, radius, IM_COL32(0, 0, 0, 60), 48);
        dl.AddCircle(c, radius, IM_COL32(255, 255, 255, 150), 48, std::max(2.0f, radius * 0.04f));
        dl.AddCircleFilled(ImVec2(knob.x, height - knob.y), radius * 0.42f, IM_COL32(255, 255, 255, 200), 32);
    }
    for (auto& child : o.children()) DrawJoysticks(dl, *child, height);
}

UiRenderer::UiRenderer(std::filesystem::path contentRoot) : _impl(std::make_unique<Impl>()) {
    _impl->root = std::move(contentRoot);
    _impl->ok = _impl->Init();
}

// The GL context must still be current. The backend goes before the ImGui context because it keeps
// its state there.
UiRenderer::~UiRenderer() {
    for (auto& [sprite, t] : _impl->textures)
        if (t.id) glDeleteTextures(1, &t.id);
    if (_impl->backendReady) ImGui_ImplOpenGL3_Shutdown();
    if (_impl->context) ImGui::DestroyContext(_impl->context);
}

bool UiRenderer::ok() const { return _impl->ok; }
const std::vector<DrawnText>& UiRenderer::drawnTexts() const { return _impl->drawnTexts; }
const std::string& UiRenderer::error() const { return _impl->error; }

void UiRenderer::Render(glm::ivec2 size, float deltaTime, const CameraProjection* view, RenderStats& stats) {
    Impl& s = *_impl;
    // ImGui calls act on one current context, so this comes before all the others.
    ImGui::SetCurrentContext(s.context);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(size.x), static_cast<float>(size.y));
    // ImGui requires a positive time step, while a paused game may pass 0.
    io.DeltaTime = deltaTime > 0.0f ? deltaTime : 1.0f / 60.0f;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    // The background list needs no ImGui window and paints in the order shapes are added, which
    // gives this function full control of what covers what.
    ImDrawList& dl = *ImGui::GetBackgroundDrawList();
    const float height = static_cast<float>(size.y);

    BuildDrawList(s.items, s.canvases);

    // World-space canvases: each item's rect corners through the canvas transform and the camera.
    s.worldGroups.clear();
    // Groups neighbouring items of the same canvas, so that whole canvases can be sorted by depth
    // while items inside one keep their order.
    for (std::size_t i = 0; i < s.items.size();) {
        std::size_t j = i;
        while (j < s.items.size() && s.items[j].canvas == s.items[i].canvas) ++j;
        const Canvas* c = s.items[i].canvas;
        // Without a camera view, world-space canvases are skipped; the loop over `worldGroups`
        // relies on this when it uses `view` unchecked.
        if (c->renderMode() == CanvasRenderMode::WorldSpace && view) {
            float depth = view->WorldToScreenPoint(c->transform().position()).z;
            if (depth > view->nearClipPlane) s.worldGroups.push_back({i, j, depth});
        }
        i = j;
    }
    // Farthest first, so nearer canvases are painted over those behind them.
    std::sort(s.worldGroups.begin(), s.worldGroups.end(), [](const Impl::Group& a, const Impl::Group& b) {
        return a.depth > b.depth;
    });
    for (const Impl::Group& g : s.worldGroups) {
        const Transform& t = s.items[g.begin].canvas->transform();
        for (std::size_t k = g.begin; k < g.end; ++k) {
            const UIDrawItem& it = s.items[k];
            glm::vec3 p0 = view->WorldToScreenPoint(t.TransformPoint(glm::vec3(it.rect.min, 0.0f)));
            glm::vec3 p1 = view->WorldToScreenPoint(t.TransformPoint(glm::vec3(it.rect.max, 0.0f)));
            glm::vec3 p2 = view->WorldToScreenPoint(t.TransformPoint(glm::vec3(it.rect.min.x, it.rect.max.y, 0.0f)));
            // A corner at or behind the near plane has no usable screen position, so the item is
            // left out.
            if (p0.z <= view->nearClipPlane || p1.z <= view->nearClipPlane) continue;
            // Two opposite corners give an upright box, so a turned canvas has its items placed
            // and scaled but not slanted. Subtracting from the height flips y, which grows upwards
            // in camera space and downwards in ImGui.
            ImVec2 a(std::min(p0.x, p1.x), height - std::max(p0.y, p1.y));
            ImVec2 b(std::max(p0.x, p1.x), height - std::min(p0.y, p1.y));
            const float rectHeight = it.rect.max.y - it.rect.min.y;
            // Pixels per canvas unit, from the projected length of the rect's left side. A side of
            // 50 units that covers 100 pixels gives 2, so a font size of 20 is asked for at 40
            // before the item's scale.
            const float unitPixels = rectHeight > 0.0f ? glm::length(glm::vec2(p2 - p0)) / rectHeight : 0.0f;
            if (it.image) s.DrawImage(dl, *it.image, a, b);
            else if (it.text) s.DrawText(dl, *it.text, a, b, static_cast<float>(it.text->fontSize()) * unitPixels * it.scale.y);
            else if (it.particles) s.DrawParticles(dl, *it.particles, a, b, unitPixels);
        }
    }

    // Screen-space canvases, in drawing order.
    s.drawnTexts.clear();
    for (const UIDrawItem& it : s.items) {
        if (it.canvas->renderMode() != CanvasRenderMode::ScreenSpaceOverlay) continue;
        // Overlay rects are already in pixels and only need y flipped: at height 1080, a top edge
        // at 1000 becomes 80.
        ImVec2 a(it.rect.min.x, height - it.rect.max.y), b(it.rect.max.x, height - it.rect.min.y);
        if (it.image) s.DrawImage(dl, *it.image, a, b);
        else if (it.text) {
            DrawnText report;
            s.DrawText(dl, *it.text, a, b, static_cast<float>(it.text->fontSize()) * it.scale.y, &report);
            // `text` is set only when DrawText got as far as drawing, so empty or invisible texts
            // are not listed.
            if (report.text) s.drawnTexts.push_back(report);
        }
        else if (it.particles) s.DrawParticles(dl, *it.particles, a, b, it.scale.y);
    }
    // Runs after all overlay items, so a dragged stick stays visible above them.
    for (const Canvas* c : s.canvases)
        if (c->renderMode() == CanvasRenderMode::ScreenSpaceOverlay) s.DrawJoysticks(dl, c->gameObject(), height);

    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    // ImGui merges neighbouring shapes with the same texture and clipping, so this counts its draw
    // commands and not the UI items.
    for (int i = 0; i < data->CmdListsCount; ++i) stats.drawCalls += data->CmdLists[i]->CmdBuffer.Size;
    ImGui_ImplOpenGL3_RenderDrawData(data);
}

}  // namespace engine::window
