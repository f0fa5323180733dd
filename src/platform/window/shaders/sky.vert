#version 330 core
// One triangle over the whole view, on the far plane: drawn after the opaque pass, it fills
// only what no surface covered. The direction each pixel looks along goes to the fragment.
uniform mat4 uInverseViewProj;
uniform vec3 uCameraPos;
out vec3 vDir;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = uInverseViewProj * vec4(p, 1.0, 1.0);
    vDir = far.xyz / far.w - uCameraPos;
    gl_Position = vec4(p, 1.0, 1.0);
}
