#version 300 es
// Screen-space widgets and world-space text share one vertex layout.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;

uniform mat4 uMatrix;

out vec2 vUv;
out vec4 vColor;
out float vMode;

void main() {
    vUv = aUv;
    vColor = aColor;
    vMode = aMode;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
