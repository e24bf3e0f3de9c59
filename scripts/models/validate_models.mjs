// Runs the Khronos glTF validator over every model given (or every .glb under assets/models)
// and fails on any error; warnings and infos are printed.
//   node scripts/models/validate_models.mjs [FILE...]
import { readdirSync, readFileSync } from 'node:fs';
import { basename, dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const require = createRequire(process.env.GLTF_VALIDATOR_MODULES ? join(process.env.GLTF_VALIDATOR_MODULES, 'x.js') : import.meta.url);
const validator = require('gltf-validator');
const folder = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'assets', 'models');
const files = process.argv.length > 2 ? process.argv.slice(2) : readdirSync(folder).filter((f) => f.endsWith('.glb')).sort().map((f) => join(folder, f));
let failed = 0;
if (files.length === 0) {
  console.error('no models to check');
  process.exit(1);
}
for (const file of files) {
  const report = await validator.validateBytes(new Uint8Array(readFileSync(file)), { maxIssues: 50 });
  const { numErrors, numWarnings } = report.issues;
  for (const m of report.issues.messages) console.log(`${basename(file)}: ${['error', 'warning', 'info', 'hint'][m.severity]} ${m.code} ${m.pointer ?? ''} ${m.message}`);
  if (numErrors > 0) ++failed;
  console.log(`${basename(file)}: ${numErrors} errors, ${numWarnings} warnings`);
}
console.log(`${files.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
