// Prints what pdf.js reads of a document: for every page its size, its
// text (getTextContent) and the destination of each link annotation
// (resolved to a page number), then the outline, an entry a line indented
// by depth with the page it goes to, so that a test compares two files
// that should read the same:
//
//   node pdfjs_document.mjs PDFJS_DIR file.pdf [password]
import { openDocument, print } from "./pdfjs_open.mjs";

const [pdfjsDir, file, password] = process.argv.slice(2);
const doc = await openDocument(pdfjsDir, file, password);
// The 1-based page of an explicit or named destination, or "?".
const pageOf = async (dest) => {
  const explicit = typeof dest === "string" ? await doc.getDestination(dest) : dest;
  if (!Array.isArray(explicit)) return "?";
  return (await doc.getPageIndex(explicit[0])) + 1;
};
print(`pages ${doc.numPages}`);
for (let n = 1; n <= doc.numPages; ++n) {
  const page = await doc.getPage(n);
  const [x0, y0, x1, y1] = page.view;
  const content = await page.getTextContent();
  const text = content.items.map((i) => i.str).join(" ");
  print(`page ${n} ${x1 - x0}x${y1 - y0}: ${text}`);
  for (const a of await page.getAnnotations())
    if (a.subtype === "Link") print(`  link to ${a.dest ? await pageOf(a.dest) : a.url}`);
}
const walk = async (items, depth) => {
  for (const item of items ?? []) {
    print(`${"  ".repeat(depth)}${item.title} -> ${item.dest ? await pageOf(item.dest) : "-"}`);
    await walk(item.items, depth + 1);
  }
};
print("outline");
await walk(await doc.getOutline(), 1);
