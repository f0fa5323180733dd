#version 330 core
// The lit model shader: material colour times vertex colour, the sun with one filtered shadow
// tap, ambient light, the fill, glimmer and scroll effects some materials ask for, and the
// distance fog every opaque and transparent surface fades into.
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vLightPos;
in vec3 vWorld;
in float vSwell;
out vec4 fragColor;
uniform vec4 uColor;
uniform int uFlags;
uniform float uFill;
uniform float uGlimmer;
uniform float uScale;
uniform float uScroll;
uniform float uTime;
uniform vec4 uWaves;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uShadowStrength;
uniform sampler2DShadow uShadowMap;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;  // where the fog starts and where it hides everything, metres from the eye
const int UNLIT = 1, FILL = 2, GLIMMER = 4, SCROLL = 8, WAVES = 16;

float Shadow(float ndl) {
    vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = 0.0015 + 0.002 * (1.0 - ndl);
    // One comparison tap; linear filtering of the shadow sampler blends the four texels around it.
    return texture(uShadowMap, vec3(p.xy, p.z - bias));
}

vec3 Fogged(vec3 rgb) {
    float d = distance(vWorld, uCameraPos);
    float f = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    return mix(rgb, uFogColor, f * f * (3.0 - 2.0 * f));
}

void main() {
    vec4 base = uColor * vColor;
    if ((uFlags & FILL) != 0 && vUv.x > uFill) base.rgb *= 0.3;
    if ((uFlags & SCROLL) != 0) {
        float s = fract(vUv.y * uScale - uTime * uScroll);
        base.a *= smoothstep(0.0, 0.12, s) * (1.0 - smoothstep(0.5, 0.62, s));
    }
    vec3 n = vNormal;
    if ((uFlags & WAVES) != 0) {
        // Facets of the moving surface: the normal of each triangle as it is now, and crests
        // a little lighter than troughs.
        n = cross(dFdx(vWorld), dFdy(vWorld));
        if (n.y < 0.0) n = -n;
        base.rgb *= 1.0 + uWaves.w * vSwell;
    }
    vec3 rgb = base.rgb;
    if ((uFlags & UNLIT) == 0) {
        n = normalize(n);
        float ndl = max(dot(n, -uLightDir), 0.0);
        float lit = ndl > 0.0 ? mix(1.0, Shadow(ndl), uShadowStrength) : 1.0;
        rgb = base.rgb * (uAmbient + uLightColor * ndl * lit);
    }
    if ((uFlags & GLIMMER) != 0) rgb += vec3(0.6) * (1.0 - smoothstep(0.0, 0.08, abs(vUv.x - uGlimmer)));
    fragColor = vec4(Fogged(rgb), base.a);
}
