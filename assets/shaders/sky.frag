#version 300 es
precision highp float;
#include "common.glsl"

in vec3 vRay;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
uniform vec3 uSunDirection;  // towards the sun
uniform vec3 uSunGlow;
uniform vec4 uDistant;       // kind (0 none, 1 skyline, 2 hills, 3 mesas), height (radians), lit windows, moon
uniform vec3 uDistantColor;
out vec4 fragColor;

const float kPi = 3.14159265;

float Hash(float n) { return fract(sin(n * 127.1) * 43758.5453); }

// Smooth noise along the horizon, wrapping once around.
float Ridge(float a, float cells, float seed) {
    float x = (a / (2.0 * kPi) + 0.5) * cells;
    float i = floor(x), f = fract(x);
    float u = f * f * (3.0 - 2.0 * f);
    return mix(Hash(mod(i, cells) + seed), Hash(mod(i + 1.0, cells) + seed), u);
}

// Height (radians above the horizon) of the far layer at azimuth a; cell: the building's number.
float DistantHeight(float a, out float cell) {
    float h = uDistant.y;
    cell = 0.0;
    if (uDistant.x < 1.5) {
        // Skyline: blocks of differing height and width, a few towers.
        float x = (a / (2.0 * kPi) + 0.5) * 220.0;
        cell = floor(x + Ridge(a, 40.0, 3.0) * 0.8);
        float r = Hash(cell);
        float tower = step(0.9, Hash(cell + 17.0));
        return h * (0.18 + 0.45 * r * r + 0.55 * tower) * (0.6 + 0.4 * Ridge(a, 9.0, 5.0));
    }
    if (uDistant.x < 2.5) {
        // Hills: rolling ridges, a nearer darker row is drawn by the caller.
        return h * (0.25 + 0.5 * Ridge(a, 11.0, 7.0) + 0.25 * Ridge(a, 37.0, 9.0));
    }
    // Mesas: flat tops with steep sides.
    float n = Ridge(a, 16.0, 11.0);
    float top = smoothstep(0.52, 0.58, n);
    return h * (0.12 + 0.1 * Ridge(a, 50.0, 13.0) + 0.78 * top * (0.75 + 0.25 * Ridge(a, 5.0, 15.0)));
}

void main() {
    vec3 dir = normalize(vRay);
    vec3 color;
    if (dir.y >= 0.0) {
        color = mix(uSkyHorizon, uSkyTop, pow(dir.y, 0.55));
    } else {
        color = mix(uSkyHorizon, uSkyGround, clamp(-dir.y * 6.0, 0.0, 1.0));
    }
    float sun = max(dot(dir, uSunDirection), 0.0);
    if (uDistant.w > 0.5) {
        // The moon: a pale disc with darker seas, and a faint halo.
        float angle = acos(min(sun, 1.0));
        float disc = 1.0 - smoothstep(0.024, 0.027, angle);
        vec3 side = normalize(cross(uSunDirection, vec3(0.0, 1.0, 0.0)) + 1e-4);
        vec2 p = vec2(dot(dir, side), dot(dir, cross(side, uSunDirection))) / 0.027;
        float seas = smoothstep(0.3, 0.0, length(p - vec2(0.3, 0.2))) * 0.25 +
                     smoothstep(0.25, 0.0, length(p + vec2(0.35, -0.1))) * 0.2;
        color = mix(color, vec3(0.92, 0.93, 0.88) * (1.0 - seas), disc);
        color += vec3(0.5, 0.55, 0.7) * pow(sun, 300.0) * 0.25;
    } else {
        color += uSunGlow * (pow(sun, 900.0) * 1.5 + pow(sun, 12.0) * 0.18);
    }
    if (uDistant.x > 0.5) {
        float a = atan(dir.x, dir.z);
        float e = asin(clamp(dir.y, -1.0, 1.0));
        float cell;
        float h = DistantHeight(a, cell);
        if (e < h && e > -0.03) {
            // Hazed toward the fog at the foot, as far things are.
            float haze = mix(0.75, 0.35, clamp(e / max(h, 1e-4), 0.0, 1.0));
            vec3 far = mix(uDistantColor, uFogColor, haze);
            if (uDistant.z > 0.5 && uDistant.x < 1.5) {
                // Lit windows: a sparse grid of warm points.
                vec2 grid = vec2(a * 1400.0, e * 1400.0);
                vec2 id = floor(grid);
                float lit = step(0.8, Hash(id.x * 3.1 + id.y * 17.7 + cell)) *
                            step(0.3, fract(grid.x)) * step(0.35, fract(grid.y));
                far = mix(far, vec3(0.95, 0.75, 0.4), lit * 0.7);
            }
            color = far;
        }
        if (uDistant.x > 1.5 && uDistant.x < 2.5) {
            // A nearer, lower and darker row of hills.
            float near = uDistant.y * (0.1 + 0.35 * Ridge(a + 1.3, 23.0, 21.0));
            if (e < near && e > -0.03) color = mix(uDistantColor * 0.8, uFogColor, 0.3);
        }
    }
    fragColor = vec4(Grade(color), 1.0);
}
