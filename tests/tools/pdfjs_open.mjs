// pdf.js from the folder tools/install-deps.sh --tests fills (tools/pdfjs),
// and a file opened in it, for the scripts beside this one that print what
// pdf.js reads. pdf.js warns on the console (no canvas package for
// rendering, which they do not need): console.log and console.warn are
// silenced, and the scripts print to stdout with print().
import { createRequire } from "module";
import path from "path";
import fs from "fs";

export const print = (line) => process.stdout.write(line + "\n");

// The pdf.js module of pdfjsDir and the document of file in it, opened
// with password when one is given.
export async function openPdf(pdfjsDir, file, password) {
  console.log = () => {};
  console.warn = () => {};
  const require = createRequire(path.resolve(pdfjsDir, "package.json"));
  const pdfjs = await import(require.resolve("pdfjs-dist/legacy/build/pdf.mjs"));
  const data = new Uint8Array(fs.readFileSync(file));
  const doc = await pdfjs.getDocument({ data, password, verbosity: 0, useSystemFonts: false })
    .promise;
  return { pdfjs, doc };
}

// The document alone.
export async function openDocument(pdfjsDir, file, password) {
  return (await openPdf(pdfjsDir, file, password)).doc;
}
