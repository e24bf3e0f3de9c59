// Builds every model of the game from its parts and writes assets/models/NAME.glb.
//   npm install --prefix scripts/models && node scripts/models/make_models.mjs
// The same sources give the same bytes, so the committed files change only with their parts.
// Shapes are made in the game's frame (x right); glTF's x points left, so x is mirrored on
// the way out (and triangles turned to keep facing out), as the game's loader mirrors it back.
import { Document, NodeIO } from '@gltf-transform/core';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { bikes } from './bikes.mjs';
import { props } from './props.mjs';
import { traffic } from './traffic.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const out = join(root, 'assets', 'models');

function addMaterial(doc, cache, m) {
  if (cache.has(m.name)) return cache.get(m.name);
  const material = doc.createMaterial(m.name)
    .setBaseColorFactor(m.color)
    .setMetallicFactor(m.metallic)
    .setRoughnessFactor(m.roughness);
  if (m.emissive) material.setEmissiveFactor(m.emissive);
  if (m.tint) material.setExtras({ tint: true });
  cache.set(m.name, material);
  return material;
}

// One primitive per material: the parts that share it are joined.
function addMesh(doc, buffer, materials, name, parts) {
  const mesh = doc.createMesh(name);
  const byMaterial = new Map();
  for (const part of parts) {
    const list = byMaterial.get(part.material.name) ?? { material: part.material, shapes: [] };
    list.shapes.push(part.shape);
    byMaterial.set(part.material.name, list);
  }
  for (const { material, shapes } of byMaterial.values()) {
    const positions = [], normals = [], uvs = [], indices = [];
    for (const s of shapes) {
      const base = positions.length / 3;
      for (let i = 0; i < s.positions.length; i += 3) {
        positions.push(-s.positions[i], s.positions[i + 1], s.positions[i + 2]);
        normals.push(-s.normals[i], s.normals[i + 1], s.normals[i + 2]);
      }
      uvs.push(...s.uvs);
      for (let t = 0; t < s.indices.length; t += 3) indices.push(base + s.indices[t], base + s.indices[t + 2], base + s.indices[t + 1]);
    }
    if (positions.length / 3 > 65535) throw new Error(`${name}: more than 65535 vertices`);
    const accessor = (type, array) => doc.createAccessor().setType(type).setArray(array).setBuffer(buffer);
    const unit = new Float32Array(normals.length);
    for (let i = 0; i < normals.length; i += 3) {
      const l = Math.hypot(normals[i], normals[i + 1], normals[i + 2]) || 1;
      unit[i] = normals[i] / l, unit[i + 1] = normals[i + 1] / l, unit[i + 2] = normals[i + 2] / l;
    }
    mesh.addPrimitive(doc.createPrimitive()
      .setAttribute('POSITION', accessor('VEC3', new Float32Array(positions)))
      .setAttribute('NORMAL', accessor('VEC3', unit))
      .setAttribute('TEXCOORD_0', accessor('VEC2', new Float32Array(uvs)))
      .setIndices(accessor('SCALAR', new Uint16Array(indices)))
      .setMaterial(addMaterial(doc, materials, material)));
  }
  return mesh;
}

async function write(name, model) {
  const doc = new Document();
  doc.getRoot().getAsset().generator = 'Lanesplit make_models.mjs';
  const buffer = doc.createBuffer();
  const scene = doc.createScene(name);
  const materials = new Map();
  const shared = new Map();
  for (const [meshName, parts] of Object.entries(model.meshes ?? {}))
    shared.set(meshName, addMesh(doc, buffer, materials, meshName, parts));
  for (const n of model.nodes) {
    const node = doc.createNode(n.name);
    if (n.translation) node.setTranslation([-n.translation[0], n.translation[1], n.translation[2]]);
    node.setMesh(n.mesh ? shared.get(n.mesh) : addMesh(doc, buffer, materials, n.name, n.parts));
    scene.addChild(node);
  }
  doc.getRoot().setDefaultScene(scene);
  const bytes = await new NodeIO().writeBinary(doc);
  writeFileSync(join(out, `${name}.glb`), bytes);
  return bytes.length;
}

const content = (file) => JSON.parse(readFileSync(join(root, 'assets', 'content', file), 'utf8'));
const models = { ...bikes(), ...traffic(content('traffic.json').types), ...props() };
mkdirSync(out, { recursive: true });
for (const [name, model] of Object.entries(models)) {
  const size = await write(name, model);
  console.log(`${name}.glb ${size} bytes`);
}
