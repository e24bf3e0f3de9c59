// The traffic, each kind built to the box its collider takes in traffic.json (width, height,
// length; origin on the road under the middle, +z the front). Nodes: the body (paint tinted by
// the car's colour; glass, lamps and trim of their own), each wheel, and one indicator node per
// side whose lenses the car's signal shows and hides, and the tail lamps, which brighten as it brakes.
import { box, cylinder, merge, mirrorX } from './geometry.mjs';
import { M } from './materials.mjs';

function both(make) { return [make(1), mirrorX(make(1))]; }

function wheelParts(radius, width) {
  return [
    { shape: cylinder(radius, width, 'x', [0, 0, 0], { segments: 20 }), material: M.tyre },
    { shape: cylinder(radius * 0.62, width + 0.02, 'x', [0, 0, 0], { segments: 16 }), material: M.alloy },
    { shape: cylinder(radius * 0.2, width + 0.04, 'x', [0, 0, 0], { segments: 8 }), material: M.darkMetal },
  ];
}

function wheelNodes(w, l, radius, axles) {
  const nodes = [];
  const x = w / 2 - 0.14;
  for (const z of axles)
    for (const side of [-1, 1])
      nodes.push({ name: 'Wheel', translation: [side * x, radius, z], mesh: 'wheel' });
  return nodes;
}

// Amber lenses at the front and rear corner of one side; the node sits on that side.
function indicatorParts(l, y, frontY = y) {
  return [{ shape: merge(box([0.06, 0.1, 0.16], [0, frontY, l / 2 - 0.1]), box([0.06, 0.1, 0.16], [0, y, -l / 2 + 0.1])), material: M.indicator }];
}

// `trim`: parts in the car's second colour (a truck's cab, a bus's band), a node of their own.
// `endsY`: the height of the lamps and bumpers (see carEnds).
function car(w, h, l, body, { endsY, wheelRadius = 0.36, wheelWidth = 0.24, axles, indicatorY = 0.75, frontIndicatorY, trim } = {}) {
  const axlesAt = axles ?? [l / 2 - 0.9, -l / 2 + 0.9];
  return {
    meshes: { wheel: wheelParts(wheelRadius, wheelWidth), indicator: indicatorParts(l, indicatorY, frontIndicatorY) },
    nodes: [
      { name: 'Body', parts: body },
      ...(trim ? [{ name: 'Trim', parts: trim }] : []),
      { name: 'BrakeLights', parts: tailLamps(w, l, endsY) },
      ...wheelNodes(w, l, wheelRadius, axlesAt),
      { name: 'IndicatorLeft', translation: [-(w / 2 - 0.02), 0, 0], mesh: 'indicator' },
      { name: 'IndicatorRight', translation: [w / 2 - 0.02, 0, 0], mesh: 'indicator' },
    ],
  };
}

// The tail lamps, at `y` on the tail: a node of their own, which glows brighter while the car brakes.
function tailLamps(w, l, y) {
  return [{ shape: merge(both((s) => box([0.3, 0.16, 0.06], [s * (w / 2 - 0.28), y + 0.16, -l / 2]))), material: M.tailLamp }];
}

// Head lamps, bumpers and plates shared by the cars: at `y` on the nose and tail.
function carEnds(w, l, y) {
  return [
    { shape: merge(both((s) => box([0.34, 0.14, 0.06], [s * (w / 2 - 0.3), y + 0.12, l / 2]))), material: M.headLamp },
    { shape: merge(box([w + 0.04, 0.18, 0.16], [0, y - 0.1, l / 2 - 0.06]), box([w + 0.04, 0.2, 0.16], [0, y - 0.1, -l / 2 + 0.06])), material: M.plastic },
    { shape: box([w * 0.42, 0.12, 0.04], [0, y + 0.05, l / 2 + 0.01]), material: M.darkMetal },
    { shape: merge(box([0.5, 0.12, 0.02], [0, y - 0.1, l / 2 + 0.03]), box([0.5, 0.12, 0.02], [0, y - 0.05, -l / 2 - 0.03])), material: M.plate },
  ];
}

// Saloon, taxi and hatchback: a lower body, a glasshouse with a paint roof and pillars.
function passengerCar(w, h, l, { rearGlass = -0.3, frontGlass = 0.2, hatch = false, taxi = false }) {
  const floor = 0.28, belt = floor + (h - floor) * 0.48;
  const lower = belt - floor;
  const cabinBack = l * rearGlass, cabinFront = l * frontGlass;
  const cabinLength = cabinFront - cabinBack, cabinHeight = h - belt - 0.05;
  const roofBack = hatch ? cabinBack + 0.12 : cabinBack + cabinLength * 0.22;
  const roofFront = cabinFront - cabinLength * 0.3;
  const cabinTop = { x: 0.86, z: (roofFront - roofBack) / cabinLength, shift: (roofFront + roofBack) / 2 - (cabinFront + cabinBack) / 2 };
  const endsY = floor + lower * 0.45;
  const body = [
    { shape: box([w, lower, l], [0, floor + lower / 2, 0], { x: 0.98, z: 0.97 }), material: M.paint },
    { shape: box([w * 0.94, cabinHeight, cabinLength], [0, belt + cabinHeight / 2, (cabinFront + cabinBack) / 2], cabinTop), material: M.glass },
    { shape: box([w * 0.82, 0.06, roofFront - roofBack], [0, h - 0.03, (roofFront + roofBack) / 2]), material: M.paint },
    // B pillars between the doors' windows.
    { shape: merge(both((s) => box([0.05, cabinHeight * 0.95, 0.12], [s * w * 0.445, belt + cabinHeight / 2, (roofFront + roofBack) / 2 - 0.1], { x: 0.9 }))), material: M.paint },
    { shape: merge(both((s) => box([0.04, 0.06, l * 0.9], [s * (w / 2 + 0.005), floor + lower * 0.35, 0]))), material: M.plastic },
    { shape: merge(both((s) => box([0.08, 0.1, 0.16], [s * (w * 0.5 + 0.03), belt + 0.08, cabinFront - 0.2]))), material: M.paint },
    ...carEnds(w, l, endsY),
  ];
  if (taxi) {
    body.push({ shape: box([0.7, 0.2, 0.3], [0, h + 0.1, (roofFront + roofBack) / 2], { x: 0.9, z: 0.8 }), material: M.taxiSign });
    body.push({ shape: merge(both((s) => box([0.03, 0.12, l * 0.7], [s * (w / 2 + 0.01), belt - 0.12, 0]))), material: M.plastic });
  }
  return car(w, h, l, body, { endsY, indicatorY: floor + lower * 0.6 });
}

function van(w, h, l) {
  const floor = 0.32, noseLength = 0.9;
  const shellLength = l - noseLength;
  const body = [
    { shape: box([w, h - floor - 0.02, shellLength], [0, (h + floor) / 2, -noseLength / 2], { x: 0.97 }), material: M.paint },
    { shape: box([w * 0.98, 0.7, noseLength + 0.3], [0, floor + 0.35, l / 2 - (noseLength + 0.3) / 2], { z: 0.8, shift: -0.1 }), material: M.paint },
    { shape: box([w * 0.9, h * 0.34, 0.5], [0, floor + 0.7 + h * 0.17, l / 2 - noseLength - 0.05], { z: 0.3, shift: -0.22 }), material: M.glass },
    { shape: merge(both((s) => box([0.03, h * 0.28, 1.3], [s * (w / 2 + 0.005), h * 0.68, l / 2 - noseLength - 0.85]))), material: M.glass },
    { shape: merge(both((s) => box([0.03, h * 0.22, shellLength * 0.45], [s * (w / 2 + 0.005), h * 0.7, -l * 0.18]))), material: M.glass },
    { shape: merge(both((s) => box([0.5, h * 0.25, 0.03], [s * 0.45, h * 0.68, -l / 2 - 0.005]))), material: M.glass },
    { shape: box([0.03, h - floor - 0.3, 0.04], [0, (h + floor) / 2, -l / 2 - 0.01]), material: M.plastic },
    { shape: merge(both((s) => box([0.04, 0.08, l * 0.92], [s * (w / 2 + 0.01), floor + 0.3, 0]))), material: M.plastic },
    { shape: merge(both((s) => box([0.08, 0.16, 0.18], [s * (w / 2 + 0.03), floor + 1.1, l / 2 - noseLength - 0.2]))), material: M.plastic },
    ...carEnds(w, l, floor + 0.3),
  ];
  const stripe = [{ shape: merge(both((s) => box([0.03, 0.18, shellLength * 0.9], [s * (w / 2 + 0.008), h * 0.45, -noseLength / 2]))), material: M.matte }];
  return car(w, h, l, body, { endsY: floor + 0.3, wheelRadius: 0.38, indicatorY: floor + 0.5, trim: stripe });
}

function bus(w, h, l) {
  const floor = 0.35;
  const body = [
    { shape: box([w, h - floor, l], [0, (h + floor) / 2, 0], { x: 0.98, z: 0.995 }), material: M.paint },
    { shape: merge(both((s) => box([0.03, h * 0.3, l * 0.86], [s * (w / 2 + 0.004), h * 0.64, -l * 0.04]))), material: M.glass },
    { shape: box([w * 0.92, h * 0.45, 0.04], [0, h * 0.6, l / 2 + 0.005]), material: M.glass },
    { shape: box([w * 0.8, 0.26, 0.05], [0, h - 0.22, l / 2 + 0.02]), material: M.busSign },
    { shape: box([0.04, h * 0.62, 1.1], [w / 2 + 0.006, floor + h * 0.31, l / 2 - 1.2]), material: M.glass },
    { shape: box([0.04, h * 0.62, 1.1], [w / 2 + 0.006, floor + h * 0.31, -0.6]), material: M.glass },
    { shape: box([w * 0.6, 0.3, l * 0.25], [0, h + 0.15, -l * 0.2], { x: 0.9, z: 0.9 }), material: M.plastic },
    { shape: box([w * 0.85, h * 0.3, 0.04], [0, h * 0.66, -l / 2 - 0.005]), material: M.glass },
    ...carEnds(w, l, floor + 0.35),
  ];
  const band = [{ shape: merge(both((s) => box([0.03, 0.16, l * 0.96], [s * (w / 2 + 0.008), h * 0.44, 0]))), material: M.matte }];
  return car(w, h, l, body, { endsY: floor + 0.35, wheelRadius: 0.5, wheelWidth: 0.3, axles: [l / 2 - 2.4, -l / 2 + 2.6], indicatorY: floor + 0.6, trim: band });
}

function truck(w, h, l) {
  const floor = 0.3, cab = 2.3, cabHeight = h * 0.72;
  const cargoLength = l - cab - 0.3;
  const body = [
    { shape: box([w * 0.88, cabHeight * 0.3, 0.05], [0, cabHeight * 0.7, l / 2 - 0.1]), material: M.glass },
    { shape: merge(both((s) => box([0.03, cabHeight * 0.26, 0.8], [s * (w / 2 + 0.005), cabHeight * 0.72, l / 2 - 0.9]))), material: M.glass },
    { shape: box([w, h - floor - 0.5, cargoLength], [0, (h + floor + 0.5) / 2, -l / 2 + cargoLength / 2]), material: M.paint },
    { shape: box([w * 0.7, 0.2, l - 0.4], [0, floor + 0.35, -0.1]), material: M.darkMetal },
    { shape: cylinder(0.28, 1.1, 'z', [w / 2 - 0.35, floor + 0.25, l / 2 - cab - 0.8]), material: M.chrome },
    { shape: merge(both((s) => box([0.06, 0.06, cargoLength], [s * (w / 2 + 0.01), floor + 0.55, -l / 2 + cargoLength / 2]))), material: M.hazard },
    { shape: merge(both((s) => box([0.06, 0.3, 0.2], [s * (w / 2 + 0.03), cabHeight * 0.7, l / 2 - 0.5]))), material: M.plastic },
    ...carEnds(w, l, floor + 0.3),
  ];
  // The cab in the truck's trim colour, the box in its paint.
  const cabParts = [
    { shape: box([w, cabHeight - floor, cab], [0, (cabHeight + floor) / 2, l / 2 - cab / 2], { z: 0.9, shift: -0.1 }), material: M.paint },
    { shape: box([w * 0.94, 0.3, cab * 0.8], [0, cabHeight + 0.15, l / 2 - cab / 2 - 0.1], { z: 0.7, shift: -0.2 }), material: M.paint },
  ];
  return car(w, h, l, body, { endsY: floor + 0.3, wheelRadius: 0.5, wheelWidth: 0.32, axles: [l / 2 - 1.1, -l / 2 + 2.2, -l / 2 + 1.0], indicatorY: floor + 0.6, trim: cabParts });
}

const builders = {
  sedan: (w, h, l) => passengerCar(w, h, l, {}),
  taxi: (w, h, l) => passengerCar(w, h, l, { taxi: true }),
  hatchback: (w, h, l) => passengerCar(w, h, l, { rearGlass: -0.42, frontGlass: 0.16, hatch: true }),
  van, bus, truck,
};

// One model per car shape, at the size of the first type of that shape.
export function traffic(types) {
  const models = {};
  for (const t of types) {
    const name = `car_${t.shape}`;
    if (models[name]) continue;
    models[name] = builders[t.shape](...t.size);
  }
  return models;
}
