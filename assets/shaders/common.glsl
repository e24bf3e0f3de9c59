// Shared by the scene shaders: gamma, fog and the optional colour grading.

uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;  // start, end in metres; end <= start: no fog
uniform vec3 uGrade;     // on (0 or 1), saturation, contrast

vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
vec3 ToDisplay(vec3 c) { return pow(max(c, vec3(0.0)), vec3(1.0 / 2.2)); }

float FogAmount(vec3 worldPos) {
    if (uFogRange.y <= uFogRange.x) return 0.0;
    float d = distance(worldPos, uCameraPos);
    float f = clamp((d - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    return f * f * (3.0 - 2.0 * f);
}

vec3 Grade(vec3 c) {
    if (uGrade.x < 0.5) return c;
    float luma = dot(c, vec3(0.299, 0.587, 0.114));
    c = mix(vec3(luma), c, uGrade.y);
    return clamp((c - 0.5) * uGrade.z + 0.5, 0.0, 1.0);
}
