#version 300 es
precision mediump float;

in vec2 vUv;
in vec4 vColor;
in float vMode;  // 0: picture × colour, 1: text from the distance-field font atlas
uniform sampler2D uPicture;
uniform sampler2D uFont;
out vec4 fragColor;

void main() {
    if (vMode > 0.5) {
        float d = texture(uFont, vUv).r;
        float w = max(fwidth(d) * 0.75, 1.0 / 64.0);
        float a = smoothstep(0.5 - w, 0.5 + w, d);
        fragColor = vec4(vColor.rgb, vColor.a * a);
    } else {
        fragColor = texture(uPicture, vUv) * vColor;
    }
}
