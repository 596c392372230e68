// Opens a PDF file with the pdf.js installed in pdfjsDir (tools/pdfjs) for
// the scripts beside this one, and silences pdf.js's console warnings (no
// canvas package for rendering, which they do not need): what a script
// prints goes to stdout through the print it gets back.
import { createRequire } from "module";
import path from "path";
import fs from "fs";

export async function openDocument(pdfjsDir, file, password) {
  console.log = () => {};
  console.warn = () => {};
  const require = createRequire(path.resolve(pdfjsDir, "package.json"));
  const pdfjs = await import(require.resolve("pdfjs-dist/legacy/build/pdf.mjs"));
  const data = new Uint8Array(fs.readFileSync(file));
  return pdfjs.getDocument({ data, password, verbosity: 0, useSystemFonts: false }).promise;
}

export const print = (line) => process.stdout.write(line + "\n");
