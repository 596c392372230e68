#!/usr/bin/env python3
"""Checks the logical structure of a tagged PDF from qpdf's JSON (qpdf
--json --json-stream-data=inline --decode-level=generalized, on stdin):
every MCID in every page's content belongs to exactly one structure
element, the page's ParentTree entry names that element at that MCID, each
element's /P is the element that lists it, and each annotation's
StructParent entry names the element that holds it as an OBJR. Prints
"pages N, elements ok", or the first problems found and exits 1."""
import base64
import json
import re
import sys

doc = json.load(sys.stdin)
objects = doc["qpdf"][1]
problems = []


def obj(ref):
    entry = objects["obj:" + ref]
    return entry.get("value", entry.get("stream", {}).get("dict"))


def resolve(v):
    return obj(v) if isinstance(v, str) and v.endswith(" R") else v


def data(ref):
    return base64.b64decode(objects["obj:" + ref]["stream"]["data"])


trailer = objects["trailer"]["value"]
root = obj(trailer["/Root"])
tree_root = obj(root["/StructTreeRoot"])

# The ParentTree, leaf by leaf: key -> value.
parents = {}


def walk_numbers(node):
    node = resolve(node)
    nums = node.get("/Nums", [])
    for i in range(0, len(nums), 2):
        if nums[i] in parents:
            problems.append(f"ParentTree key {nums[i]} twice")
        parents[nums[i]] = nums[i + 1]
    if "/Limits" in node and nums:
        lo, hi = node["/Limits"]
        if nums[0] != lo or nums[-2] != hi:
            problems.append(f"Limits {node['/Limits']} do not match keys {nums[0]}..{nums[-2]}")
    for kid in node.get("/Kids", []):
        walk_numbers(kid)


walk_numbers(tree_root["/ParentTree"])

# The pages in order.
pages = []


def walk_pages(ref):
    node = obj(ref)
    if node.get("/Type") == "/Page":
        pages.append(ref)
    for kid in node.get("/Kids", []):
        walk_pages(kid)


walk_pages(root["/Pages"])

# Every element: (page, mcid) -> element, annotation -> element.
owner = {}
annot_owner = {}
count = 0


def walk_element(ref, parent):
    global count
    e = obj(ref)
    count += 1
    if e.get("/P") != parent:
        problems.append(f"{ref}: /P {e.get('/P')}, listed by {parent}")
    kids = e.get("/K", [])
    if not isinstance(kids, list):
        kids = [kids]
    for k in kids:
        if isinstance(k, int):
            key = (e["/Pg"], k)
        elif isinstance(k, str):
            walk_element(k, ref)
            continue
        elif k.get("/Type") == "/MCR":
            key = (k["/Pg"], k["/MCID"])
        elif k.get("/Type") == "/OBJR":
            annot_owner[k["/Obj"]] = ref
            continue
        else:
            problems.append(f"{ref}: kid {k}")
            continue
        if key in owner:
            problems.append(f"MCID {key} in {owner[key]} and {ref}")
        owner[key] = ref


top = tree_root.get("/K", [])
for k in top if isinstance(top, list) else [top]:
    walk_element(k, root["/StructTreeRoot"])

for n, page_ref in enumerate(pages):
    page = obj(page_ref)
    contents = page.get("/Contents")
    text = data(contents).decode("latin-1") if contents else ""
    mcids = [int(m) for m in re.findall(r"/MCID (\d+)", text)]
    if mcids != list(range(len(mcids))):
        problems.append(f"page {n}: MCIDs {mcids[:10]}... not 0..n-1 in order")
    if mcids:
        entry = resolve(parents.get(page.get("/StructParents")))
        if not isinstance(entry, list) or len(entry) != len(mcids):
            problems.append(f"page {n}: ParentTree entry {entry} for {len(mcids)} MCIDs")
            continue
        for m in mcids:
            who = owner.get((page_ref, m))
            if who is None:
                problems.append(f"page {n}: MCID {m} in no element")
            elif entry[m] != who:
                problems.append(f"page {n}: MCID {m} in {who}, ParentTree says {entry[m]}")
    for a in page.get("/Annots", []):
        key = obj(a).get("/StructParent")
        if parents.get(key) != annot_owner.get(a):
            problems.append(f"page {n}: annotation {a} key {key} -> {parents.get(key)}, "
                            f"held by {annot_owner.get(a)}")
    if len(problems) > 20:
        break

mcid_total = sum(1 for _ in owner)
if len(owner) != mcid_total or tree_root.get("/ParentTreeNextKey") != len(parents):
    problems.append(f"ParentTreeNextKey {tree_root.get('/ParentTreeNextKey')}, {len(parents)} keys")

if problems:
    print("\n".join(problems[:20]))
    sys.exit(1)
print(f"pages {len(pages)}, elements ok")
