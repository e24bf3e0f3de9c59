#version 300 es
// One triangle over the whole screen; the view ray is rebuilt per pixel.
uniform mat4 uInverseViewProj;
out vec3 vRay;

void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 farPoint = uInverseViewProj * vec4(corner, 1.0, 1.0);
    vec4 nearPoint = uInverseViewProj * vec4(corner, -1.0, 1.0);
    vRay = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
    // On the far plane: drawn after the scene, it fills only what nothing else covers.
    gl_Position = vec4(corner, 1.0, 1.0);
}
