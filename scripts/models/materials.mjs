// The models' materials. Colours are written as the eye sees them (sRGB hex) and stored linear,
// as glTF wants. A material with `tint` takes the colour the game gives its renderer (a bike's
// paint from bikes.json, a car's from traffic.json, a prop's from its road).

function linear(hex) {
  const v = parseInt(hex.slice(1), 16);
  return [(v >> 16) & 255, (v >> 8) & 255, v & 255].map((c) => Math.pow(c / 255, 2.2));
}

function material(name, hex, { metallic = 0, roughness = 0.7, emissive = null, tint = false } = {}) {
  return { name, color: [...linear(hex), 1], metallic, roughness, emissive: emissive ? linear(emissive) : null, tint };
}

export const M = {
  paint: material('paint', '#ffffff', { metallic: 0.35, roughness: 0.3, tint: true }),
  matte: material('matte', '#ffffff', { roughness: 0.85, tint: true }),
  leathers: material('leathers', '#ffffff', { roughness: 0.55, tint: true }),
  tyre: material('tyre', '#1c1c1e', { roughness: 0.92 }),
  chrome: material('chrome', '#d4d8dc', { metallic: 1, roughness: 0.18 }),
  alloy: material('alloy', '#9aa0a6', { metallic: 0.9, roughness: 0.35 }),
  darkMetal: material('dark_metal', '#3b3f45', { metallic: 0.8, roughness: 0.45 }),
  plastic: material('plastic', '#24262b', { roughness: 0.6 }),
  rubber: material('rubber', '#151517', { roughness: 0.9 }),
  glass: material('glass', '#1e2c3a', { metallic: 0.2, roughness: 0.08 }),
  visor: material('visor', '#10151c', { metallic: 0.4, roughness: 0.05 }),
  plate: material('plate', '#f2f2ea', { roughness: 0.5 }),
  headLamp: material('head_lamp', '#fff6e0', { roughness: 0.2, emissive: '#fff2d2' }),
  tailLamp: material('tail_lamp', '#8a1010', { roughness: 0.3, emissive: '#ff2a18' }),
  indicator: material('indicator', '#9a5a10', { roughness: 0.3, emissive: '#ffa01e' }),
  taxiSign: material('taxi_sign', '#fff3b0', { roughness: 0.4, emissive: '#ffe27a' }),
  busSign: material('bus_sign', '#101010', { roughness: 0.4, emissive: '#ffb23a' }),
  // Walls under the game's facade pattern: the pattern shades them and masks the glow to its lit windows.
  facade: material('facade', '#ffffff', { roughness: 0.6, emissive: '#ffd48a', tint: true }),
  window: material('window', '#26323e', { metallic: 0.3, roughness: 0.12, emissive: '#ffd48a' }),
  frame: material('window_frame', '#d8d8d2', { roughness: 0.7 }),
  concrete: material('concrete', '#a8a6a0', { roughness: 0.95 }),
  bark: material('bark', '#6b4a30', { roughness: 0.95 }),
  leaves: material('leaves', '#ffffff', { roughness: 0.9, tint: true }),
  rock: material('rock', '#ffffff', { roughness: 0.95, tint: true }),
  signFace: material('sign_face', '#f4f4f0', { roughness: 0.5 }),
  signRed: material('sign_red', '#c62020', { roughness: 0.5 }),
  signBlue: material('sign_blue', '#1f4f9c', { roughness: 0.5 }),
  lampHead: material('lamp_glow', '#fff0d0', { roughness: 0.3, emissive: '#ffdca0' }),
  hazard: material('hazard', '#e8b020', { roughness: 0.6 }),
};
