// Road-side props. Those the roads scale to each prop's size stand on a unit footprint
// (x and z from -0.5 to 0.5, y from 0 to 1); the lamp, the sign and the crane are in metres and
// face the road along +x.
import { bar, box, cylinder, merge, mirrorX, move, panel, sphere } from './geometry.mjs';
import { M } from './materials.mjs';

// A block with a roof and a plinth; its walls are two nodes of their own, `WallsX` (facing
// +-x) and `WallsZ` (facing +-z), each face one 0..1 square of texture coordinates, so the game
// lays its facade pattern (a window grid, lit windows in its glow mask) over them by the
// building's real size, whatever the size it stretches the unit block to.
function building({ roof = true } = {}) {
  const parts = [
    { shape: box([1, 1, 1], [0, 0.5, 0]), material: M.matte },
    { shape: box([1.02, 0.03, 1.02], [0, 1.0, 0]), material: M.concrete },
    { shape: box([1.01, 0.06, 1.01], [0, 0.03, 0]), material: M.concrete },
  ];
  if (roof) parts.push({ shape: merge(box([0.2, 0.05, 0.2], [0.2, 1.04, -0.15]), box([0.12, 0.04, 0.3], [-0.2, 1.03, 0.15])), material: M.darkMetal });
  const out = 0.502, y = 0.5 + 0.03, height = 0.94;
  const wallsX = merge(panel([out, y, 0], [1, 0, 0], [0, 0, 1], 1, height), panel([-out, y, 0], [-1, 0, 0], [0, 0, 1], 1, height));
  const wallsZ = merge(panel([0, y, out], [0, 0, 1], [1, 0, 0], 1, height), panel([0, y, -out], [0, 0, -1], [1, 0, 0], 1, height));
  return { nodes: [
    { name: 'Building', parts },
    { name: 'WallsX', parts: [{ shape: wallsX, material: M.facade }] },
    { name: 'WallsZ', parts: [{ shape: wallsZ, material: M.facade }] },
  ] };
}

function pine() {
  const layers = [];
  for (let i = 0; i < 4; ++i) {
    const y = 0.22 + i * 0.18, r = 0.5 - i * 0.1;
    layers.push(cylinder(r, 0.34, 'y', [0, y + 0.17, 0], { radiusEnd: 0.02, segments: 10 }));
  }
  return { nodes: [{ name: 'Pine', parts: [
    { shape: cylinder(0.06, 0.3, 'y', [0, 0.15, 0], { segments: 8 }), material: M.bark },
    { shape: merge(layers), material: M.leaves },
  ] }] };
}

function tree() {
  return { nodes: [{ name: 'Tree', parts: [
    { shape: merge(cylinder(0.06, 0.5, 'y', [0, 0.25, 0], { segments: 8 }), bar([0, 0.4, 0], [0.16, 0.62, 0.05], 0.03, { segments: 6 })), material: M.bark },
    { shape: merge(sphere([0.34, 0.28, 0.34], [0, 0.66, 0]), sphere([0.24, 0.2, 0.24], [0.2, 0.58, 0.1]), sphere([0.22, 0.2, 0.22], [-0.18, 0.62, -0.1]), sphere([0.2, 0.18, 0.2], [0.02, 0.8, -0.04])), material: M.leaves },
  ] }] };
}

function bush() {
  return { nodes: [{ name: 'Bush', parts: [
    { shape: merge(sphere([0.38, 0.4, 0.38], [0, 0.4, 0]), sphere([0.26, 0.28, 0.26], [0.22, 0.3, 0.1]), sphere([0.24, 0.26, 0.24], [-0.2, 0.28, -0.12])), material: M.leaves },
  ] }] };
}

// A lumpy boulder: a ball pushed in and out smoothly with direction (so seams meet), its foot
// sunk into the ground, and a smaller stone leaning on it.
function rock() {
  const lump = sphere([0.5, 0.55, 0.5], [0, 0, 0], { segments: 12, rings: 8 });
  for (let i = 0; i < lump.positions.length; i += 3) {
    const [x, y, z] = lump.positions.slice(i, i + 3).map((v, k) => v / [0.5, 0.55, 0.5][k]);
    const k = 0.92 + 0.08 * Math.sin(5 * x + 1) * Math.cos(4 * z) + 0.05 * Math.sin(6 * y + 2);
    for (let c = 0; c < 3; ++c) lump.positions[i + c] *= k;
  }
  move(lump, [0, 0.3, 0]);
  const stone = move(sphere([0.24, 0.22, 0.22], [0, 0, 0], { segments: 8, rings: 6 }), [0.32, 0.14, 0.22]);
  return { nodes: [{ name: 'Rock', parts: [{ shape: merge(lump, stone), material: M.rock }] }] };
}

// A saguaro: the stem, an arm on each side bent upward, ribs darker than the skin.
function cactus() {
  const stem = merge(cylinder(0.5, 0.9, 'y', [0, 0.45, 0], { segments: 12 }), sphere([0.5, 0.12, 0.5], [0, 0.9, 0], { segments: 12, rings: 6 }));
  const arm = (s) => merge(
    bar([0, 0.42, 0], [s * 1.0, 0.48, 0], 0.3, { segments: 10 }),
    cylinder(0.3, 0.32, 'y', [s * 1.0, 0.64, 0], { segments: 10 }),
    sphere([0.3, 0.1, 0.3], [s * 1.0, 0.8, 0], { segments: 10, rings: 5 }));
  return { nodes: [{ name: 'Cactus', parts: [{ shape: merge(stem, arm(1), move(mirrorX(arm(1)), [0, -0.12, 0])), material: M.leaves }] }] };
}

// A street lamp 8 m tall, its arm reaching 2.2 m over the road (+x).
function lamp() {
  return { nodes: [
    { name: 'Lamp', parts: [
      { shape: merge(cylinder(0.14, 8, 'y', [0, 4, 0], { radiusEnd: 0.08, segments: 10 }), cylinder(0.22, 0.5, 'y', [0, 0.25, 0], { segments: 10 }), bar([0, 7.8, 0], [2.2, 8.05, 0], 0.06, { segments: 6 })), material: M.matte },
      { shape: box([0.9, 0.16, 0.46], [2.2, 7.96, 0], { x: 0.8, z: 0.8 }), material: M.darkMetal },
    ] },
    // The glowing lens: its own node, so the road can give it its light.
    { name: 'Head', parts: [{ shape: box([0.7, 0.04, 0.34], [2.2, 7.86, 0]), material: M.lampHead }] },
  ] };
}

// A concrete road-side barrier, one metre along the road (the road stretches it), the road on +x.
function barrier() {
  const shell = merge(box([1, 0.25, 1], [0, 0.125, 0], { x: 0.6 }), box([0.6, 0.75, 1], [0, 0.625, 0], { x: 0.6 }));
  return { nodes: [{ name: 'Barrier', parts: [
    { shape: shell, material: M.rock },
    { shape: merge(both((s) => box([0.04, 0.08, 1], [s * 0.37, 0.16, 0]))), material: M.hazard },
  ] }] };
}

function both(make) { return [make(1), mirrorX(make(1))]; }

// A speed-limit sign at the road side, facing the oncoming rider (-z).
function sign() {
  const face = cylinder(0.42, 0.04, 'z', [0, 2.3, -0.03], { segments: 24 });
  const ring = cylinder(0.5, 0.03, 'z', [0, 2.3, 0], { segments: 24 });
  const digits = merge(box([0.07, 0.34, 0.02], [-0.12, 2.3, -0.06]), box([0.2, 0.07, 0.02], [0.1, 2.43, -0.06]), box([0.2, 0.07, 0.02], [0.1, 2.17, -0.06]), box([0.07, 0.34, 0.02], [0.17, 2.3, -0.06]), box([0.07, 0.34, 0.02], [0.03, 2.3, -0.06]));
  return { nodes: [{ name: 'Sign', parts: [
    { shape: cylinder(0.05, 2.3, 'y', [0, 1.15, 0.04], { segments: 8 }), material: M.alloy },
    { shape: ring, material: M.signRed },
    { shape: face, material: M.signFace },
    { shape: digits, material: M.plastic },
    { shape: box([1.2, 0.6, 0.04], [0, 1.45, 0.0]), material: M.signBlue },
    { shape: box([0.9, 0.08, 0.02], [0, 1.45, -0.03]), material: M.signFace },
  ] }] };
}

// A dock crane 36 m tall: a lattice tower, a jib over the water (-x) and a counterweight.
function crane() {
  const tower = [];
  for (const [x, z] of [[-1, -1], [1, -1], [1, 1], [-1, 1]]) tower.push(bar([x * 1.4, 0, z * 1.4], [x * 1.2, 36, z * 1.2], 0.14, { segments: 6 }));
  for (let y = 2; y < 36; y += 4) {
    tower.push(bar([-1.35, y, -1.35], [1.35, y + 3.5, -1.35], 0.06, { segments: 4 }), bar([-1.35, y, 1.35], [1.35, y + 3.5, 1.35], 0.06, { segments: 4 }));
    tower.push(bar([-1.35, y, -1.35], [-1.35, y + 3.5, 1.35], 0.06, { segments: 4 }), bar([1.35, y, -1.35], [1.35, y + 3.5, 1.35], 0.06, { segments: 4 }));
  }
  return { nodes: [{ name: 'Crane', parts: [
    { shape: merge(tower, box([30, 1.6, 1.8], [-9, 36.5, 0], { x: 0.98 }), box([4, 4, 4], [0, 38.8, 0])), material: M.matte },
    { shape: box([4, 3, 3], [5, 35.5, 0]), material: M.concrete },
    { shape: merge(bar([-20, 36, 0], [-20, 24, 0], 0.05, { segments: 4 }), box([1.2, 0.6, 1.2], [-20, 23.8, 0])), material: M.darkMetal },
    { shape: box([2.6, 1.6, 2.6], [0, 38.8, 2.1]), material: M.glass },
  ] }] };
}

// A bridge pylon: a tapered tower and its crossbar.
function pylon() {
  return { nodes: [{ name: 'Pylon', parts: [
    { shape: merge(box([1, 1, 1], [0, 0.5, 0], { x: 0.6, z: 0.6 }), box([2.2, 0.03, 0.7], [0, 0.9, 0])), material: M.matte },
    { shape: box([0.3, 0.02, 0.3], [0, 1.01, 0]), material: M.tailLamp },
  ] }] };
}

export function props() {
  return {
    building_tower: building(),
    building_block: building({ roof: false }),
    pine: pine(),
    tree: tree(),
    bush: bush(),
    rock: rock(),
    cactus: cactus(),
    lamp: lamp(),
    barrier: barrier(),
    sign: sign(),
    crane: crane(),
    pylon: pylon(),
  };
}
