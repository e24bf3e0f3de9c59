// The five bikes and their rider, in the frame of the bike's leaning body: origin on the road
// under the bike's middle, wheels 1.44 m apart with their axles 0.33 m up. Each bike has a
// body, two wheels and a handlebar as their own nodes (the game spins the wheels and turns the
// bars); the handlebar node sits at the steering pivot the bike data names.
import { bar, box, cylinder, merge, mirrorX, sphere } from './geometry.mjs';
import { M } from './materials.mjs';

const AXLE = 0.33, HALF_BASE = 0.72, PIVOT = [0, 1.02, 0.6];

function both(make) { return [make(1), mirrorX(make(1))]; }

function wheel({ width = 0.14, rim = 0.22, disc = true }) {
  const parts = [
    { shape: cylinder(AXLE, width, 'x', [0, 0, 0], { segments: 24 }), material: M.tyre },
    { shape: cylinder(rim, width + 0.01, 'x', [0, 0, 0], { segments: 24 }), material: M.alloy },
    { shape: cylinder(0.05, width + 0.06, 'x'), material: M.chrome },
  ];
  // Five spokes, so the spin shows.
  const spokes = [];
  for (let i = 0; i < 5; ++i) {
    const a = (i / 5) * Math.PI * 2;
    spokes.push(bar([0, 0, 0], [0, Math.cos(a) * rim, Math.sin(a) * rim], 0.018, { segments: 6 }));
  }
  parts.push({ shape: merge(spokes), material: M.darkMetal });
  if (disc) parts.push({ shape: cylinder(0.15, 0.01, 'x', [width / 2 + 0.02, 0, 0], { segments: 20 }), material: M.chrome });
  return parts;
}

// The bars and what turns with them, relative to the steering pivot.
function handlebar({ width = 0.72, rise = 0, clipOns = false }) {
  const y = clipOns ? -0.1 : rise;
  const half = width / 2;
  const bars = clipOns
    ? both((s) => bar([s * 0.09, y, 0.02], [s * half, y - 0.02, -0.06], 0.02))
    : [bar([-half, y, -0.05], [half, y, -0.05], 0.02), bar([0, -0.02, 0], [0, y, -0.05], 0.025)];
  return [
    { shape: merge(bars), material: M.chrome },
    { shape: merge(both((s) => cylinder(0.028, 0.12, 'x', [s * (half - 0.05), y - (clipOns ? 0.02 : 0), clipOns ? -0.05 : -0.05]))), material: M.rubber },
    { shape: merge(both((s) => box([0.06, 0.03, 0.1], [s * (half - 0.14), y + 0.03, 0.02]))), material: M.plastic },
  ];
}

// Two fork legs from the front axle up to the steering head.
function forks({ upside = false } = {}) {
  const top = [0, PIVOT[1] - 0.06, PIVOT[2] - 0.1];
  return [
    { shape: merge(both((s) => bar([s * 0.1, AXLE, HALF_BASE], [s * 0.1, top[1], top[2]], upside ? 0.035 : 0.028))), material: upside ? M.darkMetal : M.chrome },
    { shape: merge(both((s) => bar([s * 0.1, AXLE, HALF_BASE], [s * 0.1, AXLE + 0.3, HALF_BASE - 0.12], 0.036))), material: upside ? M.chrome : M.alloy },
  ];
}

function swingarm() {
  return { shape: merge(both((s) => bar([s * 0.11, AXLE, -HALF_BASE], [s * 0.09, 0.42, -0.1], 0.035, { segments: 8 }))), material: M.darkMetal };
}

function engine(size = [0.3, 0.32, 0.4], at = [0, 0.42, 0.05], material = M.darkMetal) {
  return [
    { shape: box(size, at, { x: 0.85, z: 0.8 }), material },
    { shape: merge(both((s) => cylinder(0.09, 0.04, 'x', [s * (size[0] / 2 + 0.01), at[1] - 0.04, at[2] + 0.02]))), material: M.alloy },
  ];
}

function fenders(rear = true) {
  const parts = [{ shape: box([0.14, 0.03, 0.46], [0, AXLE + 0.36, HALF_BASE + 0.02], { z: 0.7 }), material: M.paint }];
  if (rear) parts.push({ shape: box([0.16, 0.03, 0.4], [0, AXLE + 0.38, -HALF_BASE + 0.1], { z: 0.7 }), material: M.plastic });
  return parts;
}

function footPegs() {
  return { shape: merge(both((s) => cylinder(0.02, 0.12, 'x', [s * 0.2, 0.34, -0.18]))), material: M.alloy };
}

function bike(body, { wheelWidth = 0.14, rearWidth = wheelWidth, bars = {} } = {}) {
  return {
    nodes: [
      { name: 'Body', parts: body },
      { name: 'FrontWheel', translation: [0, AXLE, HALF_BASE], parts: wheel({ width: wheelWidth }) },
      { name: 'RearWheel', translation: [0, AXLE, -HALF_BASE], parts: wheel({ width: rearWidth, disc: false }) },
      { name: 'Handlebar', translation: PIVOT, parts: handlebar(bars) },
    ],
  };
}

// A small upright commuter: round lamp, flat bench seat, rack and a long chromed pipe.
function commuter() {
  return bike([
    ...forks(), swingarm(), footPegs(), ...fenders(),
    { shape: merge(bar([0, 0.95, 0.48], [0, 0.45, -0.05], 0.04), bar([0, 0.95, 0.48], [0, 0.78, -0.5], 0.035)), material: M.darkMetal },
    ...engine([0.26, 0.28, 0.34], [0, 0.4, 0.1]),
    { shape: box([0.3, 0.2, 0.4], [0, 0.88, 0.22], { x: 0.8, z: 0.85 }), material: M.paint },
    { shape: box([0.26, 0.08, 0.66], [0, 0.88, -0.3]), material: M.rubber },
    { shape: box([0.2, 0.12, 0.3], [0, 0.74, -0.32]), material: M.paint },
    { shape: merge(bar([-0.13, 0.86, -0.45], [-0.13, 0.86, -0.8], 0.012), bar([0.13, 0.86, -0.45], [0.13, 0.86, -0.8], 0.012), bar([-0.13, 0.86, -0.8], [0.13, 0.86, -0.8], 0.012)), material: M.chrome },
    { shape: merge(bar([0.14, 0.3, 0.12], [0.16, 0.3, -0.3], 0.035), cylinder(0.045, 0.32, 'z', [0.17, 0.33, -0.45])), material: M.chrome },
    { shape: sphere([0.09, 0.09, 0.06], [0, 1.0, 0.72]), material: M.chrome },
    { shape: cylinder(0.075, 0.02, 'z', [0, 1.0, 0.78]), material: M.headLamp },
    { shape: box([0.1, 0.05, 0.03], [0, 0.86, -0.82]), material: M.tailLamp },
    { shape: box([0.12, 0.08, 0.01], [0, 0.78, -0.83]), material: M.plate },
  ], { wheelWidth: 0.1, bars: { width: 0.68, rise: 0.06 } });
}

// A naked 300: bare trellis frame and engine, a chunky tank, a stubby pipe and a kicked-up tail.
function naked() {
  return bike([
    ...forks({ upside: true }), swingarm(), footPegs(), ...fenders(false),
    { shape: merge(both((s) => bar([s * 0.13, 0.92, 0.45], [s * 0.14, 0.5, -0.12], 0.022, { segments: 6 })), both((s) => bar([s * 0.13, 0.92, 0.45], [s * 0.12, 0.8, -0.35], 0.022, { segments: 6 }))), material: M.paint },
    ...engine([0.32, 0.34, 0.42], [0, 0.44, 0.05]),
    { shape: box([0.42, 0.24, 0.5], [0, 0.9, 0.2], { x: 0.75, z: 0.8, shift: -0.04 }), material: M.paint },
    { shape: merge(both((s) => box([0.05, 0.18, 0.3], [s * 0.2, 0.84, 0.3], { z: 0.6 }))), material: M.plastic },
    { shape: box([0.26, 0.09, 0.42], [0, 0.9, -0.25], { x: 0.8 }), material: M.rubber },
    { shape: box([0.18, 0.16, 0.34], [0, 0.92, -0.56], { x: 0.6, z: 0.5, shift: -0.06 }), material: M.paint },
    { shape: box([0.18, 0.16, 0.26], [0.18, 0.32, -0.32], { x: 0.9 }), material: M.darkMetal },
    { shape: cylinder(0.035, 0.1, 'z', [0.18, 0.3, -0.47]), material: M.chrome },
    { shape: box([0.2, 0.18, 0.12], [0, 1.0, 0.74], { x: 0.8, z: 0.8 }), material: M.plastic },
    { shape: box([0.16, 0.1, 0.02], [0, 1.0, 0.8]), material: M.headLamp },
    { shape: box([0.1, 0.04, 0.03], [0, 0.98, -0.74]), material: M.tailLamp },
    { shape: box([0.14, 0.1, 0.01], [0, 0.72, -0.74]), material: M.plate },
  ], { wheelWidth: 0.12, rearWidth: 0.16, bars: { width: 0.74, rise: 0.02 } });
}

// A faired 600: the fairing wraps the front from the lamps to the tank, a short screen, clip-ons,
// a high split tail and the pipe tucked under the belly.
function sport({ screen = 0.18, tailRise = 0.1, wide = false } = {}) {
  return bike([
    ...forks({ upside: wide }), swingarm(), footPegs(), ...fenders(false),
    ...engine([0.3, 0.3, 0.4], [0, 0.4, 0.02]),
    { shape: box([0.46, 0.46, 0.56], [0, 0.7, 0.5], { x: 0.62, z: 0.55, shift: -0.1 }), material: M.paint },
    { shape: merge(both((s) => box([0.04, 0.3, 0.6], [s * 0.2, 0.5, 0.15], { z: 0.7, shift: -0.05 }))), material: M.paint },
    { shape: box([0.3, 0.04, 0.5], [0, 0.3, 0.1], { x: 0.7 }), material: M.plastic },
    { shape: box([0.24, screen, 0.04], [0, 0.98 + screen / 2, 0.6], { x: 0.7, shift: -0.12 }), material: M.glass },
    { shape: box([0.4, 0.22, 0.46], [0, 0.9, 0.12], { x: 0.7, z: 0.75, shift: -0.05 }), material: M.paint },
    { shape: box([0.24, 0.07, 0.3], [0, 0.9 + tailRise * 0.3, -0.24], { x: 0.8 }), material: M.rubber },
    { shape: box([0.22, 0.16, 0.46], [0, 0.96 + tailRise, -0.54], { x: 0.4, z: 0.6, shift: -0.12 }), material: M.paint },
    { shape: box([0.22, 0.08, 0.3], [0, 0.3, -0.3], { x: 0.8 }), material: M.darkMetal },
    { shape: merge(both((s) => box([0.08, 0.05, 0.03], [s * 0.08, 0.86, 0.81]))), material: M.headLamp },
    { shape: box([0.12, 0.04, 0.03], [0, 0.98 + tailRise, -0.8]), material: M.tailLamp },
    { shape: box([0.14, 0.1, 0.01], [0, 0.76, -0.72]), material: M.plate },
    // The superbike's winglets on the fairing and its short pipe out of the side.
    ...(wide ? [
      { shape: merge(both((s) => box([0.12, 0.02, 0.16], [s * 0.25, 0.78, 0.52], { x: 0.6 }))), material: M.plastic },
      { shape: merge(bar([0.17, 0.34, -0.1], [0.24, 0.52, -0.55], 0.05, { segments: 10 })), material: M.chrome },
    ] : []),
  ], { wheelWidth: wide ? 0.13 : 0.12, rearWidth: wide ? 0.2 : 0.17, bars: { width: 0.62, clipOns: true } });
}

// A 900 tourer: a broad fairing with a tall screen, a deep seat with a backrest, panniers and a
// top box at the back, and a long low pipe.
function tourer() {
  return bike([
    ...forks(), swingarm(), footPegs(), ...fenders(),
    ...engine([0.36, 0.34, 0.44], [0, 0.42, 0.04]),
    { shape: box([0.62, 0.5, 0.5], [0, 0.8, 0.52], { x: 0.7, z: 0.6, shift: -0.1 }), material: M.paint },
    { shape: box([0.4, 0.34, 0.04], [0, 1.22, 0.56], { x: 0.85, shift: -0.14 }), material: M.glass },
    { shape: merge(both((s) => box([0.1, 0.12, 0.16], [s * 0.34, 0.92, 0.48]))), material: M.plastic },
    { shape: box([0.46, 0.26, 0.52], [0, 0.92, 0.12], { x: 0.75, z: 0.8 }), material: M.paint },
    { shape: box([0.34, 0.11, 0.56], [0, 0.93, -0.28], { x: 0.85 }), material: M.rubber },
    { shape: box([0.3, 0.2, 0.08], [0, 1.06, -0.58], { x: 0.8 }), material: M.rubber },
    { shape: merge(both((s) => box([0.2, 0.36, 0.5], [s * 0.33, 0.68, -0.52], { x: 0.9, z: 0.9 }))), material: M.paint },
    { shape: box([0.42, 0.3, 0.38], [0, 1.12, -0.78], { x: 0.9, z: 0.9 }), material: M.paint },
    { shape: merge(both((s) => cylinder(0.045, 0.7, 'z', [s * 0.2, 0.3, -0.42]))), material: M.chrome },
    { shape: merge(both((s) => box([0.14, 0.07, 0.03], [s * 0.12, 0.88, 0.79]))), material: M.headLamp },
    { shape: box([0.34, 0.05, 0.03], [0, 1.1, -0.98]), material: M.tailLamp },
    { shape: box([0.14, 0.1, 0.01], [0, 0.7, -0.86]), material: M.plate },
  ], { wheelWidth: 0.13, rearWidth: 0.17, bars: { width: 0.8, rise: 0.12 } });
}

// The rider in the frame of the bike's "Rider" node (the hips, 0.86 m up, 0.22 m back):
// leathers tinted by the bike's rider colour, the helmet its own node tinted by the helmet's.
export function rider() {
  const limbs = [
    bar([0, 0.04, 0], [0, 0.5, 0.32], 0.19, { segments: 12 }),
    sphere([0.23, 0.2, 0.17], [0, 0.3, 0.16]),
    ...both((s) => sphere([0.08, 0.08, 0.08], [s * 0.2, 0.5, 0.3])),
    ...both((s) => bar([s * 0.2, 0.5, 0.3], [s * 0.26, 0.3, 0.62], 0.065, { segments: 8 })),
    ...both((s) => bar([s * 0.26, 0.3, 0.62], [s * 0.3, 0.18, 0.8], 0.055, { segments: 8 })),
    ...both((s) => bar([s * 0.15, 0.0, 0.02], [s * 0.22, 0.08, 0.4], 0.095, { segments: 8 })),
    ...both((s) => bar([s * 0.22, 0.08, 0.4], [s * 0.22, -0.46, 0.04], 0.07, { segments: 8 })),
    ...both((s) => sphere([0.075, 0.075, 0.075], [s * 0.22, 0.08, 0.4])),
    sphere([0.22, 0.12, 0.16], [0, 0.1, -0.02]),
    sphere([0.2, 0.14, 0.14], [0, 0.5, 0.32]),
  ];
  return {
    nodes: [
      {
        name: 'Body',
        parts: [
          { shape: merge(limbs), material: M.leathers },
          { shape: merge(both((s) => box([0.08, 0.1, 0.24], [s * 0.22, -0.5, 0.08]))), material: M.rubber },
          { shape: merge(both((s) => sphere([0.05, 0.045, 0.06], [s * 0.3, 0.17, 0.82]))), material: M.rubber },
          { shape: box([0.3, 0.05, 0.3], [0, 0.42, 0.12], { x: 0.8 }), material: M.plastic },
        ],
      },
      {
        name: 'Helmet',
        translation: [0, 0.7, 0.42],
        parts: [
          { shape: sphere([0.15, 0.16, 0.17], [0, 0, 0], { segments: 18, rings: 12 }), material: M.paint },
          { shape: box([0.22, 0.08, 0.06], [0, 0.0, 0.13], { x: 0.9, shift: -0.02 }), material: M.visor },
          { shape: box([0.14, 0.04, 0.1], [0, 0.1, -0.12]), material: M.plastic },
        ],
      },
    ],
  };
}

export function bikes() {
  return {
    bike_commuter: commuter(),
    bike_naked: naked(),
    bike_sport: sport(),
    bike_tourer: tourer(),
    bike_superbike: sport({ screen: 0.12, tailRise: 0.18, wide: true }),
    rider: rider(),
  };
}
