// Shapes the models are built from, in the game's frame: x right, y up, z forward, metres.
// Each shape is { positions, normals, uvs, indices } with triangles wound so that
// cross(b - a, c - a) points out of the shape.

const TAU = Math.PI * 2;

function sub(a, b) { return [a[0] - b[0], a[1] - b[1], a[2] - b[2]]; }
function cross(a, b) { return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]; }
function dot(a, b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
function normalize(a) {
  const l = Math.hypot(a[0], a[1], a[2]) || 1;
  return [a[0] / l, a[1] / l, a[2] / l];
}

function empty() { return { positions: [], normals: [], uvs: [], indices: [] }; }

function push(shape, p, n, uv) {
  shape.positions.push(...p);
  shape.normals.push(...n);
  shape.uvs.push(...uv);
  return shape.positions.length / 3 - 1;
}

// A flat four-sided face a-b-c-d, turned outward from `inside`.
function quad(shape, a, b, c, d, inside) {
  let n = normalize(cross(sub(c, a), sub(d, b)));
  const centre = [(a[0] + c[0]) / 2, (a[1] + c[1]) / 2, (a[2] + c[2]) / 2];
  if (dot(n, sub(centre, inside)) < 0) {
    [b, d] = [d, b];
    n = n.map((v) => -v);
  }
  const i = [a, b, c, d].map((p, k) => push(shape, p, n, [[0, 1], [1, 1], [1, 0], [0, 0]][k]));
  shape.indices.push(i[0], i[1], i[2], i[0], i[2], i[3]);
}

// Eight corners, bottom four then top four, each ring in the order (-x,-z) (+x,-z) (+x,+z) (-x,+z).
export function hull(c) {
  const shape = empty();
  const inside = [0, 1, 2].map((k) => c.reduce((s, p) => s + p[k], 0) / 8);
  const faces = [[0, 1, 2, 3], [4, 7, 6, 5], [0, 4, 5, 1], [1, 5, 6, 2], [2, 6, 7, 3], [3, 7, 4, 0]];
  for (const [a, b, d, e] of faces) quad(shape, c[a], c[b], c[d], c[e], inside);
  return shape;
}

// A box of `size` centred at `at`; `top` narrows the upper face ({x, z} as shares of the
// bottom's, shifted forward by `shift` metres) for cabins, tanks and fairings.
export function box(size, at = [0, 0, 0], top = {}) {
  const [hx, hy, hz] = size.map((v) => v / 2);
  const tx = hx * (top.x ?? 1), tz = hz * (top.z ?? 1), shift = top.shift ?? 0;
  const bottom = [[-hx, -hz], [hx, -hz], [hx, hz], [-hx, hz]].map(([x, z]) => [x, -hy, z]);
  const upper = [[-tx, -tz], [tx, -tz], [tx, tz], [-tx, tz]].map(([x, z]) => [x, hy, z + shift]);
  return move(hull([...bottom, ...upper]), at);
}

// A round bar of `radius` and `length` along `axis` ('x', 'y' or 'z'), with flat ends;
// `radiusEnd` makes a cone or a tapered tube.
export function cylinder(radius, length, axis = 'y', at = [0, 0, 0], options = {}) {
  const segments = options.segments ?? 16;
  const r1 = options.radiusEnd ?? radius;
  const shape = empty();
  const h = length / 2;
  // Built along y, then turned onto its axis.
  const slope = (radius - r1) / length;
  for (let i = 0; i <= segments; ++i) {
    const a = (i / segments) * TAU;
    const ca = Math.cos(a), sa = Math.sin(a);
    const n = normalize([ca, slope, sa]);
    push(shape, [ca * radius, -h, sa * radius], n, [i / segments, 1]);
    push(shape, [ca * r1, h, sa * r1], n, [i / segments, 0]);
  }
  for (let i = 0; i < segments; ++i) {
    const b = i * 2;
    shape.indices.push(b, b + 1, b + 3, b, b + 3, b + 2);
  }
  for (const [y, r, sign] of [[-h, radius, -1], [h, r1, 1]]) {
    if (r <= 0) continue;
    const centre = push(shape, [0, y, 0], [0, sign, 0], [0.5, 0.5]);
    const first = shape.positions.length / 3;
    for (let i = 0; i <= segments; ++i) {
      const a = (i / segments) * TAU;
      push(shape, [Math.cos(a) * r, y, Math.sin(a) * r], [0, sign, 0], [0.5 + Math.cos(a) / 2, 0.5 + Math.sin(a) / 2]);
    }
    for (let i = 0; i < segments; ++i)
      if (sign > 0) shape.indices.push(centre, first + i + 1, first + i);
      else shape.indices.push(centre, first + i, first + i + 1);
  }
  fixWinding(shape, [0, 0, 0]);
  const turned = axis === 'x' ? rotate(shape, [0, 0, 90]) : axis === 'z' ? rotate(shape, [90, 0, 0]) : shape;
  return move(turned, at);
}

// An ellipsoid of `radii` centred at `at`.
export function sphere(radii, at = [0, 0, 0], options = {}) {
  const seg = options.segments ?? 16, rings = options.rings ?? 10;
  const shape = empty();
  for (let j = 0; j <= rings; ++j) {
    const v = j / rings, phi = v * Math.PI;
    for (let i = 0; i <= seg; ++i) {
      const u = i / seg, theta = u * TAU;
      const unit = [Math.sin(phi) * Math.cos(theta), -Math.cos(phi), Math.sin(phi) * Math.sin(theta)];
      const p = unit.map((c, k) => c * radii[k]);
      push(shape, p, normalize(unit.map((c, k) => c / radii[k])), [u, 1 - v]);
    }
  }
  for (let j = 0; j < rings; ++j)
    for (let i = 0; i < seg; ++i) {
      const a = j * (seg + 1) + i, b = a + seg + 1;
      shape.indices.push(a, b, b + 1, a, b + 1, a + 1);
    }
  fixWinding(shape, [0, 0, 0]);
  return move(shape, at);
}

// Turns every triangle whose face points toward `inside` (shapes that are convex about it).
function fixWinding(shape, inside) {
  const p = (i) => shape.positions.slice(i * 3, i * 3 + 3);
  for (let t = 0; t < shape.indices.length; t += 3) {
    const [a, b, c] = [0, 1, 2].map((k) => p(shape.indices[t + k]));
    const n = cross(sub(b, a), sub(c, a));
    if (Math.hypot(...n) < 1e-12) continue;
    const centre = [0, 1, 2].map((k) => (a[k] + b[k] + c[k]) / 3);
    if (dot(n, sub(centre, inside)) < 0) [shape.indices[t + 1], shape.indices[t + 2]] = [shape.indices[t + 2], shape.indices[t + 1]];
  }
}

export function move(shape, offset) {
  for (let i = 0; i < shape.positions.length; i += 3)
    for (let k = 0; k < 3; ++k) shape.positions[i + k] += offset[k];
  return shape;
}

// Euler angles in degrees, applied about x, then y, then z, around the origin.
export function rotate(shape, euler) {
  const [ax, ay, az] = euler.map((d) => (d * Math.PI) / 180);
  const turn = (v) => {
    let [x, y, z] = v;
    [y, z] = [y * Math.cos(ax) - z * Math.sin(ax), y * Math.sin(ax) + z * Math.cos(ax)];
    [x, z] = [x * Math.cos(ay) + z * Math.sin(ay), -x * Math.sin(ay) + z * Math.cos(ay)];
    [x, y] = [x * Math.cos(az) - y * Math.sin(az), x * Math.sin(az) + y * Math.cos(az)];
    return [x, y, z];
  };
  for (const key of ['positions', 'normals'])
    for (let i = 0; i < shape[key].length; i += 3) {
      const r = turn(shape[key].slice(i, i + 3));
      for (let k = 0; k < 3; ++k) shape[key][i + k] = r[k];
    }
  return shape;
}

// Turns a shape about a pivot.
export function rotateAbout(shape, euler, pivot) {
  return move(rotate(move(shape, pivot.map((v) => -v)), euler), pivot);
}

// A bar from point a to point b.
export function bar(a, b, radius, options = {}) {
  const d = sub(b, a);
  const length = Math.hypot(...d);
  const shape = cylinder(radius, length, 'y', [0, 0, 0], options);
  // Tilt y onto d: about z by the sideways lean, then about x by the forward one.
  const flat = Math.hypot(d[1], d[2]);
  const roll = Math.atan2(-d[0], flat) * (180 / Math.PI);
  const pitch = Math.atan2(d[2], d[1]) * (180 / Math.PI);
  rotate(shape, [0, 0, roll]);
  rotate(shape, [pitch, 0, 0]);
  return move(shape, [(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2]);
}

export function mirrorX(shape) {
  for (let i = 0; i < shape.positions.length; i += 3) {
    shape.positions[i] = -shape.positions[i];
    shape.normals[i] = -shape.normals[i];
  }
  for (let t = 0; t < shape.indices.length; t += 3)
    [shape.indices[t + 1], shape.indices[t + 2]] = [shape.indices[t + 2], shape.indices[t + 1]];
  return shape;
}

// Joins shapes into one.
export function merge(...shapes) {
  const out = empty();
  for (const s of shapes.flat()) {
    const base = out.positions.length / 3;
    out.positions.push(...s.positions);
    out.normals.push(...s.normals);
    out.uvs.push(...s.uvs);
    out.indices.push(...s.indices.map((i) => i + base));
  }
  return out;
}

// One flat rectangle facing `normal`, `width` along `u` and `height` along up (y), centred at `at`.
export function panel(at, normal, u, width, height) {
  const shape = empty();
  const hu = u.map((c) => (c * width) / 2), hv = [0, height / 2, 0];
  const corner = (a, b) => [0, 1, 2].map((k) => at[k] + a * hu[k] + b * hv[k]);
  quad(shape, corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1), at.map((c, k) => c - normal[k]));
  return shape;
}
