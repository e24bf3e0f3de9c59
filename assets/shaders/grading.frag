#version 300 es
// Colour grading: a filmic tone curve, a touch more contrast around the middle grey and a
// little more saturation.
precision mediump float;

in vec2 vUv;
uniform sampler2D uFrame;
uniform float uContrast;
uniform float uSaturation;
out vec4 fragColor;

// A filmic S-curve for a picture already in display range: shadows a little deeper and
// highlights rolled off, mid grey where it was.
vec3 Filmic(vec3 x) {
    vec3 s = x * x * (3.0 - 2.0 * x);
    return mix(x, s, 0.5);
}

void main() {
    vec3 colour = texture(uFrame, vUv).rgb;
    colour = Filmic(clamp(colour, 0.0, 1.0));
    colour = (colour - 0.5) * uContrast + 0.5;
    float grey = dot(colour, vec3(0.2126, 0.7152, 0.0722));
    colour = mix(vec3(grey), colour, uSaturation);
    fragColor = vec4(clamp(colour, 0.0, 1.0), 1.0);
}
