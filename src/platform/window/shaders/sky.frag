#version 330 core
// The sky: the fog's colour at and below the horizon (where the sea fades into it), the
// horizon's colour a little above, the zenith's overhead.
in vec3 vDir;
out vec4 fragColor;
uniform vec3 uFogColor;
uniform vec3 uHorizonColor;
uniform vec3 uTopColor;
void main() {
    float e = normalize(vDir).y;
    vec3 rgb = mix(uFogColor, uHorizonColor, smoothstep(0.0, 0.08, e));
    rgb = mix(rgb, uTopColor, smoothstep(0.08, 0.6, e));
    fragColor = vec4(rgb, 1.0);
}
