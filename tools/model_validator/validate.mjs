// Validates every .gltf/.glb under the folders given (default: content/models) with the Khronos
// glTF validator. Exits 1 on any error or warning, naming the file and the message.
//   node tools/model_validator/validate.mjs content/models
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join, extname, dirname, normalize, isAbsolute } from 'node:path';
import validator from 'gltf-validator';

function* walk(dir) {
  for (const name of readdirSync(dir).sort()) {
    const p = join(dir, name);
    if (statSync(p).isDirectory()) yield* walk(p);
    else if (['.gltf', '.glb'].includes(extname(p))) yield p;
  }
}

const folders = process.argv.slice(2);
let files = 0, failed = 0;
for (const folder of folders.length ? folders : ['content/models']) {
  for (const file of walk(folder)) {
    ++files;
    const report = await validator.validateBytes(new Uint8Array(readFileSync(file)), {
      uri: file,
      maxIssues: 20,
      // Generated models write every corner of a flat face on its own; the validator's hint
      // about unused or duplicate data is not a fault.
      severityOverrides: { UNUSED_OBJECT: 3 },
      // A model may name files of its own folder only (an exporter's .bin or palette .png).
      externalResourceFunction: (uri) => {
        const rel = normalize(decodeURIComponent(uri));
        if (isAbsolute(rel) || rel.startsWith('..')) return Promise.reject(new Error(`${uri} leaves the model's folder`));
        return Promise.resolve(new Uint8Array(readFileSync(join(dirname(file), rel))));
      },
    });
    const bad = report.issues.messages.filter((m) => m.severity <= 1);
    if (bad.length) {
      ++failed;
      for (const m of bad) console.error(`${file}: ${m.code} ${m.message} (${m.pointer ?? ''})`);
    }
  }
}
console.log(`${files} models checked, ${failed} with errors or warnings`);
process.exit(failed || files === 0 ? 1 : 0);
