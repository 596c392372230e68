// mutool run mutool_links.js FILE: every link of every page, as mupdf
// follows it, and the outline tree, one line each:
//   link PAGE [x0,y0,x1,y1] URI TARGET   (TARGET: resolved location or "external")
//   outline DEPTH TITLE URI
var doc = new Document(scriptArgs[0]);
for (var i = 0; i < doc.countPages(); ++i) {
  var links = doc.loadPage(i).getLinks();
  for (var j = 0; j < links.length; ++j) {
    var l = links[j];
    var target = l.uri.charAt(0) == "#" ? JSON.stringify(doc.resolveLink(l.uri)) : "external";
    print("link " + i + " [" + l.bounds + "] " + l.uri + " " + target);
  }
}
function walk(items, depth) {
  for (var k = 0; k < items.length; ++k) {
    print("outline " + depth + " " + items[k].title + " " + items[k].uri);
    if (items[k].down) walk(items[k].down, depth + 1);
  }
}
var o = doc.loadOutline();
if (o) walk(o, 0);
