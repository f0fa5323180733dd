#version 330 core
// Soft round dots for particles; soft-edged strips for trails (u stays 0.5 along a ribbon).
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float d = length(vUv - vec2(0.5));
    float a = vColor.a * (1.0 - smoothstep(0.3, 0.5, d));
    if (a <= 0.003) discard;
    fragColor = vec4(vColor.rgb, a);
}
