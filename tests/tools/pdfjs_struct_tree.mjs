// Prints the structure tree of every page as pdf.js reads it
// (getStructTree), one element per line indented by depth, with the text
// of the marked content it holds (getTextContent with marked content), so
// that a test compares it with what poppler reads:
//
//   node pdfjs_struct_tree.mjs PDFJS_DIR file.pdf
//
// pdf.js gives a tree per page; an element split across pages appears on
// each of them.
import { openPdf, print } from "./pdfjs_open.mjs";

const [pdfjsDir, file] = process.argv.slice(2);
const { doc } = await openPdf(pdfjsDir, file);
for (let n = 1; n <= doc.numPages; ++n) {
  const page = await doc.getPage(n);
  const content = await page.getTextContent({ includeMarkedContent: true });
  // The text of each marked-content id ("p<ref>_mc<mcid>" in pdf.js).
  const text = new Map();
  const stack = [];
  for (const item of content.items) {
    if (item.type === "beginMarkedContentProps" || item.type === "beginMarkedContent") {
      stack.push(item.id ?? null);
    } else if (item.type === "endMarkedContent") {
      stack.pop();
    } else if (item.str !== undefined) {
      const id = stack.length ? stack[stack.length - 1] : null;
      if (id) text.set(id, (text.get(id) ?? "") + item.str + (item.hasEOL ? " " : ""));
    }
  }
  const tree = await page.getStructTree();
  print(`page ${n}`);
  const walk = (node, depth) => {
    if (node.type === "content") {
      print(`${"  ".repeat(depth)}"${(text.get(node.id) ?? "").trim()}"`);
      return;
    }
    if (node.type === "object" || node.type === "annotation") {
      print(`${"  ".repeat(depth)}annotation`);
      return;
    }
    if (node.role !== "Root")
      print(`${"  ".repeat(depth)}${node.role}${node.alt ? ` alt="${node.alt}"` : ""}`);
    for (const child of node.children ?? []) walk(child, node.role === "Root" ? depth : depth + 1);
  };
  if (tree) walk(tree, 0);
}
