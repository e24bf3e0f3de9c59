#version 300 es
precision highp float;
#include "common.glsl"

in vec3 vRay;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
uniform vec3 uSunDirection;  // towards the sun
uniform vec3 uSunGlow;
out vec4 fragColor;

void main() {
    vec3 dir = normalize(vRay);
    vec3 color;
    if (dir.y >= 0.0) {
        color = mix(uSkyHorizon, uSkyTop, pow(dir.y, 0.55));
    } else {
        color = mix(uSkyHorizon, uSkyGround, clamp(-dir.y * 6.0, 0.0, 1.0));
    }
    float sun = max(dot(dir, uSunDirection), 0.0);
    color += uSunGlow * (pow(sun, 900.0) * 1.5 + pow(sun, 12.0) * 0.18);
    fragColor = vec4(Grade(color), 1.0);
}
