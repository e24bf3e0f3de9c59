#version 300 es
// Lit primitive and model meshes, one instanced draw per mesh.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aOcclusion;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aEmission;  // w: light-map layer + 1 (0: none)
layout(location = 9) in vec4 aLightmapST;  // scale (xy) and offset (zw) of the mesh's x-z square
// A model's surface per vertex; primitives read constants (white, glow 1, plain, tinted).
layout(location = 10) in vec2 aUv;
layout(location = 11) in vec4 aBase;
layout(location = 12) in vec3 aGlow;     // scaled by the renderer's emission
layout(location = 13) in vec3 aSurface;  // metallic, roughness, tint (1: take the renderer's colour)
layout(location = 14) in vec4 aPatternST;  // scale (xy) and offset (zw) of the face coordinates
layout(location = 15) in vec4 aMaterial;   // x: surface pattern layer + 1 (0: none)

uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;

out vec3 vWorldPos;
out vec3 vNormal;
out vec4 vColor;  // linear base colour, alpha
out vec3 vEmission;
out float vOcclusion;
out vec4 vShadowPos;
out vec3 vLightmap;  // uv, layer + 1
out vec2 vUv;
out vec2 vSurface;  // metallic, roughness
out vec3 vPattern;  // uv, layer + 1

void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // Cofactor matrix: the inverse transpose up to scale, right for non-uniform scale.
    vec3 c0 = aModel0.xyz, c1 = aModel1.xyz, c2 = aModel2.xyz;
    mat3 cofactor = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
    float side = dot(c0, cross(c1, c2)) < 0.0 ? -1.0 : 1.0;
    vNormal = side * (cofactor * aNormal);
    vWorldPos = world.xyz;
    // Made linear once a vertex rather than once a fragment: a face's colour is the same at its
    // corners, so the light it reflects is unchanged.
    vec3 base = aBase.rgb * mix(vec3(1.0), aColor.rgb, aSurface.z);
    vColor = vec4(pow(max(base, vec3(0.0)), vec3(2.2)), aBase.a * aColor.a);
    vEmission = aEmission.rgb * aGlow;
    vUv = aUv;
    vSurface = aSurface.xy;
    vOcclusion = aOcclusion;
    vShadowPos = uShadowMatrix * world;
    vLightmap = vec3((aPosition.xz + 0.5) * aLightmapST.xy + aLightmapST.zw, aEmission.w);
    vPattern = vec3(aUv * aPatternST.xy + aPatternST.zw, aMaterial.x);
    gl_Position = uViewProj * world;
}
