#version 300 es
precision highp float;
precision highp sampler2DShadow;
precision mediump sampler2DArray;
#include "common.glsl"

in vec3 vWorldPos;
in vec3 vNormal;
in vec4 vColor;  // linear base colour, alpha
in vec3 vEmission;
in float vOcclusion;
in vec4 vShadowPos;
in vec3 vLightmap;
in vec2 vUv;
in vec2 vSurface;
in vec3 vPattern;

const int kMaxSuns = 2;
const int kMaxPoints = 4;
uniform int uSunCount;
uniform vec3 uSunDir[kMaxSuns];    // direction the light travels
uniform vec3 uSunColor[kMaxSuns];  // colour × intensity, linear
uniform int uPointCount;
uniform vec4 uPointPos[kMaxPoints];  // xyz, range
uniform vec3 uPointColor[kMaxPoints];
uniform float uPointBaked[kMaxPoints];  // 1: already in the light-maps
uniform sampler2DArray uLightmaps;
uniform sampler2DArray uSurfaces;  // detail around mid grey (rgb), emissive mask (a)
uniform float uLightmapScale;  // linear light of a full texel
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform sampler2DShadow uShadowMap;
uniform float uShadowOn;
uniform vec2 uShadowTexel;

out vec4 fragColor;

// SHADOW_MAP 0 builds the shader without the map's taps: a software rasteriser runs both sides
// of a branch, so a switched-off shadow still cost its taps on every fragment.
#ifndef SHADOW_MAP
#define SHADOW_MAP 1
#endif

float Shadow(float ndl) {
#if SHADOW_MAP == 0
    return 1.0;
#else
    if (uShadowOn < 0.5) return 1.0;
    vec3 p = vShadowPos.xyz / vShadowPos.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Slope-scaled bias keeps grazing faces from shadowing themselves.
    float bias = mix(0.0025, 0.0006, ndl);
    // Four filtered taps half a texel apart: a soft 3 × 3 texel edge for little cost.
    float z = p.z - bias;
    vec2 o = uShadowTexel * 0.75;
    float lit = 0.25 * (texture(uShadowMap, vec3(p.xy + vec2(-o.x, -o.y), z)) +
                        texture(uShadowMap, vec3(p.xy + vec2(o.x, -o.y), z)) +
                        texture(uShadowMap, vec3(p.xy + vec2(-o.x, o.y), z)) +
                        texture(uShadowMap, vec3(p.xy + vec2(o.x, o.y), z)));
    // Fade out towards the edge of the shadowed area.
    vec2 edge = min(p.xy, 1.0 - p.xy);
    float fade = clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0);
    return mix(1.0, lit, fade);
#endif
}

void main() {
    vec3 n = normalize(vNormal);
    // The base colour comes linear from the vertices; a pattern's detail is made linear here.
    vec3 albedo = vColor.rgb;
    vec3 emission = vEmission;
    if (vPattern.z > 0.5) {
        vec4 t = texture(uSurfaces, vec3(vPattern.xy, vPattern.z - 1.0));
        albedo *= ToLinear(t.rgb * 2.0);
        emission *= t.a;
    }
    vec3 toEye = normalize(uCameraPos - vWorldPos);
    vec3 light = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5) * vOcclusion;
    vec3 specular = vec3(0.0);
    // Smooth surfaces gather the sun's highlight tightly, metals brightly (a plain surface of
    // roughness 0.5: exponent 64, strength 0.06).
    float metal = vSurface.x, rough = vSurface.y;
    float shininess = exp2(mix(10.0, 2.0, rough));
    float strength = mix(0.06, 0.9, metal) * (1.5 - rough);
    for (int i = 0; i < kMaxSuns; ++i) {
        if (i >= uSunCount) break;
        vec3 l = -uSunDir[i];
        float ndl = max(dot(n, l), 0.0);
        float shade = i == 0 && ndl > 0.0 ? Shadow(ndl) : 1.0;
        light += uSunColor[i] * ndl * shade;
        vec3 h = normalize(l + toEye);
        specular += uSunColor[i] * pow(max(dot(n, h), 0.0), shininess) * strength * shade * step(0.0, ndl);
    }
    bool baked = vLightmap.z > 0.5;
    if (baked) {
        // Texels hold the square root of the light: squared back, then scaled.
        vec3 t = texture(uLightmaps, vec3(vLightmap.xy, vLightmap.z - 1.0)).rgb;
        light += t * t * uLightmapScale * vOcclusion;
    }
    // Bounded by the count alone: a loop the compiler cannot unroll stops once every fragment of
    // a block is done, where an unrolled one pays for all four lamps on every fragment.
    for (int i = 0; i < uPointCount; ++i) {
        if (baked && uPointBaked[i] > 0.5) continue;
        vec3 d = uPointPos[i].xyz - vWorldPos;
        float dist = length(d);
        float fall = clamp(1.0 - dist / uPointPos[i].w, 0.0, 1.0);
        light += uPointColor[i] * max(dot(n, d / max(dist, 1e-4)), 0.0) * fall * fall;
    }
    // Metal shows the sky and ground it faces more than its own diffuse light.
    vec3 mirrored = reflect(-toEye, n);
    vec3 surroundings = mix(uGroundAmbient, uSkyAmbient, mirrored.y * 0.5 + 0.5);
    vec3 lit = albedo * (light * (1.0 - 0.5 * metal) + surroundings * metal * 1.6) + specular;
    // Soft shoulder instead of a hard clip for bright sunlit faces.
    lit = lit / (1.0 + 0.18 * lit);
    vec3 color = ToDisplay(lit) + emission;
    color = mix(color, uFogColor, FogAmount(vWorldPos));
    fragColor = vec4(Grade(color), vColor.a);
}
