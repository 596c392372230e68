// pdf.js from the folder tools/install-deps.sh --tests fills, and a file
// opened in it, for the scripts that print what pdf.js reads. pdf.js warns
// on the console (no canvas package for rendering, which is not needed
// here): console.log and console.warn are silenced, and the scripts print
// with print().
import { createRequire } from "module";
import path from "path";
import fs from "fs";

export const print = (line) => process.stdout.write(line + "\n");

// The pdf.js module of pdfjsDir and the document of file in it.
export async function openPdf(pdfjsDir, file) {
  console.log = () => {};
  console.warn = () => {};
  const require = createRequire(path.resolve(pdfjsDir, "package.json"));
  const pdfjs = await import(require.resolve("pdfjs-dist/legacy/build/pdf.mjs"));
  const data = new Uint8Array(fs.readFileSync(file));
  const doc = await pdfjs.getDocument({ data, verbosity: 0, useSystemFonts: false }).promise;
  return { pdfjs, doc };
}
