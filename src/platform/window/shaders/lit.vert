#version 330 core
// Every model: instanced (a world matrix and a normal matrix per instance), lit by the sun, with
// the shadow map's coordinates for the fragment. Materials with waves (_Waves: height, length,
// speed) lift their vertices by a few crossing swells in world space, so neighbouring tiles of
// one surface move as one.
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 aModel;
layout(location = 8) in vec3 aNormal0;
layout(location = 9) in vec3 aNormal1;
layout(location = 10) in vec3 aNormal2;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform int uFlags;
uniform vec4 uWaves;
uniform float uTime;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vLightPos;
out vec3 vWorld;
out float vSwell;
const int WAVES = 16;

// Height of the swell at a point, in [-1, 1].
float Swell(vec2 p, float len, float t) {
    float k = 6.2831853 / max(len, 0.01);
    return 0.5 * sin(dot(p, vec2(0.8, 0.6)) * k + t) +
           0.3 * sin(dot(p, vec2(-0.45, 0.9)) * k * 1.7 + t * 1.3) +
           0.2 * sin(dot(p, vec2(0.95, -0.3)) * k * 2.9 + t * 0.7);
}

void main() {
    vec4 world = aModel * vec4(aPos, 1.0);
    vSwell = 0.0;
    if ((uFlags & WAVES) != 0) {
        vSwell = Swell(world.xz, uWaves.y, uTime * uWaves.z);
        world.y += uWaves.x * vSwell;
    }
    vNormal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
    vUv = aUv;
    vColor = aColor;
    vLightPos = uLightViewProj * world;
    vWorld = world.xyz;
    gl_Position = uViewProj * world;
}
