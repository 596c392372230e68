// What pdf.js reads of a file's text, so that a test compares it with what
// poppler and mupdf read:
//
//   node pdfjs_text.mjs PDFJS_DIR file.pdf text
//     the text of every page (getTextContent), a line feed where pdf.js
//     ends a line (hasEOL), a form feed after each page;
//   node pdfjs_text.mjs PDFJS_DIR file.pdf hyphen-gaps
//     from the glyphs of the page's text operators (getOperatorList), one
//     line "<page> <text around it> <room>" for each hyphen shown with
//     more room after it than its own advance: an adjustment that moves
//     the next glyph more than a tenth of an em away (kerning, the font's
//     own, moves it a few hundredths at most), or character spacing; word
//     spacing counts only after spaces in single-byte fonts, as the PDF
//     Reference has it.
import { openPdf, print } from "./pdfjs_open.mjs";

const [pdfjsDir, file, mode] = process.argv.slice(2);
const { pdfjs, doc } = await openPdf(pdfjsDir, file);
for (let n = 1; n <= doc.numPages; ++n) {
  const page = await doc.getPage(n);
  if (mode === "text") {
    const content = await page.getTextContent();
    let text = "";
    for (const item of content.items) text += item.str + (item.hasEOL ? "\n" : "");
    process.stdout.write(text + "\n\f");
    continue;
  }
  const ops = await page.getOperatorList();
  let charSpacing = 0;
  for (let i = 0; i < ops.fnArray.length; ++i) {
    const fn = ops.fnArray[i], args = ops.argsArray[i];
    if (fn === pdfjs.OPS.setCharSpacing) charSpacing = args[0];
    if (fn !== pdfjs.OPS.showText) continue;
    const glyphs = args[0];
    const around = (at) =>
      glyphs.slice(Math.max(0, at - 8), at + 8)
        .map((g) => (typeof g === "number" ? "" : g.unicode ?? ""))
        .join("");
    for (let g = 0; g < glyphs.length; ++g) {
      const glyph = glyphs[g];
      if (typeof glyph === "number" || !glyph || !/[-\u2010\u2011]/.test(glyph.unicode)) continue;
      // A TJ number is subtracted from the advance: negative moves away.
      const next = glyphs[g + 1];
      if (typeof next === "number" && next < -100) print(`${n} ${around(g)} ${-next / 1000} em`);
      else if (charSpacing > 0) print(`${n} ${around(g)} Tc ${charSpacing}`);
    }
  }
}
