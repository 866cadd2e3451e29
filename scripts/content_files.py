"""What the content generators share: reading their descriptions from data/descriptions/
against a schema, and writing the files they make.

A description file is JSON. Each generator declares the shape of its file with the
small schema types below; a file that does not match stops the generator before it
writes anything, with every problem listed by its JSON path:

    data/descriptions/tanks.json: /tanks/3/gun/tip: missing field

Every file a generator writes carries "generatedBy": the script that writes it, so a
reader of data/ knows not to edit it by hand. Each generator takes `--out DIR` to write
under DIR instead of the repository (DIR/data/...); scripts/check_generated.py uses that
to find committed files that no longer match their generator.
"""
import argparse
import json
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
GENERATED_BY = "generatedBy"
# The tree the descriptions and the catalogue are read from (--source).
SOURCE = ROOT


# ---------------------------------------------------------------------------------------
# Schema types. Each checks one JSON value and appends (path, message) problems.


class Schema:
    def check(self, v, path, problems):
        raise NotImplementedError


def _kind(v):
    if isinstance(v, bool):
        return "true or false"
    if isinstance(v, (int, float)):
        return "a number"
    if isinstance(v, str):
        return "a text"
    if isinstance(v, list):
        return "a list"
    if isinstance(v, dict):
        return "an object"
    return "null"


class Num(Schema):
    def check(self, v, path, problems):
        if isinstance(v, bool) or not isinstance(v, (int, float)):
            problems.append((path, "expected a number, found " + _kind(v)))


class Int(Schema):
    def check(self, v, path, problems):
        if isinstance(v, bool) or not isinstance(v, int):
            problems.append((path, "expected a whole number, found " + _kind(v)))


class Bool(Schema):
    def check(self, v, path, problems):
        if not isinstance(v, bool):
            problems.append((path, "expected true or false, found " + _kind(v)))


class Text(Schema):
    def __init__(self, choices=None, pattern=None):
        self.choices = choices
        self.pattern = pattern

    def check(self, v, path, problems):
        if not isinstance(v, str):
            problems.append((path, "expected a text, found " + _kind(v)))
        elif self.choices and v not in self.choices:
            problems.append((path, "expected one of %s, found %s" % (", ".join(self.choices), json.dumps(v))))
        elif self.pattern and not re.fullmatch(self.pattern, v):
            problems.append((path, "%s does not match %s" % (json.dumps(v), self.pattern)))


HEX_COLOR = r"#[0-9a-fA-F]{6}([0-9a-fA-F]{2})?"


def Color():
    return Text(pattern=HEX_COLOR)


class List(Schema):
    def __init__(self, item, size=None, min_size=0):
        self.item = item
        self.size = size
        self.min_size = min_size

    def check(self, v, path, problems):
        if not isinstance(v, list):
            problems.append((path, "expected a list, found " + _kind(v)))
            return
        if self.size is not None and len(v) != self.size:
            problems.append((path, "expected %d entries, found %d" % (self.size, len(v))))
        elif len(v) < self.min_size:
            problems.append((path, "expected at least %d entries, found %d" % (self.min_size, len(v))))
        for i, x in enumerate(v):
            self.item.check(x, "%s/%d" % (path, i), problems)


def Point():
    return List(Num(), size=2)


class Tuple(Schema):
    """A list of a fixed length whose entries have their own types."""

    def __init__(self, *items):
        self.items = items

    def check(self, v, path, problems):
        if not isinstance(v, list) or len(v) != len(self.items):
            problems.append((path, "expected a list of %d entries, found %s" % (len(self.items), _kind(v))))
            return
        for i, (x, s) in enumerate(zip(v, self.items)):
            s.check(x, "%s/%d" % (path, i), problems)


class Map(Schema):
    """An object whose keys are free and whose values share one type."""

    def __init__(self, value):
        self.value = value

    def check(self, v, path, problems):
        if not isinstance(v, dict):
            problems.append((path, "expected an object, found " + _kind(v)))
            return
        for k, x in v.items():
            self.value.check(x, "%s/%s" % (path, k), problems)


class Obj(Schema):
    """An object with named fields: required ones must be present, no others may be."""

    def __init__(self, required=None, optional=None):
        self.required = required or {}
        self.optional = optional or {}

    def check(self, v, path, problems):
        if not isinstance(v, dict):
            problems.append((path, "expected an object, found " + _kind(v)))
            return
        for k, s in self.required.items():
            if k not in v:
                problems.append(("%s/%s" % (path, k), "missing field"))
            else:
                s.check(v[k], "%s/%s" % (path, k), problems)
        for k, x in v.items():
            if k in self.optional:
                self.optional[k].check(x, "%s/%s" % (path, k), problems)
            elif k not in self.required:
                problems.append(("%s/%s" % (path, k), "unknown key '%s'" % k))


# A drawn shape in world units: the keys of its kind, and either a colour of the
# description's palette ("color": "dark", or "#rrggbb") or an explicit fill.
_SHAPE_KEYS = {
    "polygon": {"points": List(Point(), min_size=3)},
    "circle": {"center": Point(), "radius": Num()},
    "ellipse": {"center": Point(), "radii": Point()},
    "rect": {"rect": List(Num(), size=4)},
    "roundedRect": {"rect": List(Num(), size=4), "corner": Num()},
    "capsule": {"from": Point(), "to": Point(), "radius": Num()},
}
_SHAPE_STYLE = {"color": Text(), "fill": Color(), "shade": Num(), "outline": Bool(), "outlineWidth": Num(),
                "outlineColor": Color()}


class Shape(Schema):
    def check(self, v, path, problems):
        if not isinstance(v, dict):
            problems.append((path, "expected a shape object, found " + _kind(v)))
            return
        kind = v.get("shape")
        if kind not in _SHAPE_KEYS:
            problems.append((path + "/shape", "expected one of %s, found %s" % (", ".join(_SHAPE_KEYS),
                                                                              json.dumps(kind))))
            return
        Obj(dict(shape=Text(), **_SHAPE_KEYS[kind]), _SHAPE_STYLE).check(v, path, problems)


def shapes():
    return List(Shape())


def palette_colors(record, colors, path, problems):
    """Every shape's "color" in record is a key of colors or a "#rrggbb" colour."""
    def walk(v, at):
        if isinstance(v, dict):
            c = v.get("color")
            if "shape" in v and isinstance(c, str) and c not in colors and not re.fullmatch(HEX_COLOR, c):
                problems.append((at + "/color", "%s is no colour of the palette (%s) and no #rrggbb colour"
                                 % (json.dumps(c), ", ".join(colors))))
            for k, x in v.items():
                walk(x, "%s/%s" % (at, k))
        elif isinstance(v, list):
            for i, x in enumerate(v):
                walk(x, "%s/%d" % (at, i))
    walk(record, path)


def unique(records, key, path, problems):
    seen = set()
    for i, r in enumerate(records):
        if isinstance(r, dict) and key in r:
            if r[key] in seen:
                problems.append(("%s/%d/%s" % (path, i, key), "%s is used by an earlier entry" % json.dumps(r[key])))
            seen.add(r[key])


# ---------------------------------------------------------------------------------------
# Reading and writing.


def fail(rel, problems):
    for path, message in problems:
        print("%s: %s: %s" % (rel, path or "/", message), file=sys.stderr)
    sys.exit(1)


def read_json(rel):
    """A JSON file of the source tree by its path from the root; a clear error when it
    cannot be read."""
    try:
        with open(os.path.join(SOURCE, rel)) as f:
            return json.load(f)
    except OSError as e:
        fail(rel, [("", "cannot be read: %s" % e.strerror)])
    except json.JSONDecodeError as e:
        fail(rel, [("", "is no JSON: line %d column %d: %s" % (e.lineno, e.colno, e.msg))])


def load(rel, schema, check=None):
    """The description file rel checked against schema (and check(data, problems) for
    what a schema cannot say); exits with every problem when there is one."""
    data = read_json(rel)
    problems = []
    schema.check(data, "", problems)
    if not problems and check:
        check(data, problems)
    if problems:
        fail(rel, problems)
    return data


class Output:
    """Where a generator writes: the repository's data/ or DIR/data/ with --out DIR. With
    --source DIR it reads DIR/data/ instead of the repository's."""

    def __init__(self, script, description=None):
        global SOURCE
        parser = argparse.ArgumentParser(description=description, formatter_class=argparse.RawTextHelpFormatter)
        parser.add_argument("--out", metavar="DIR", default=ROOT,
                            help="write under DIR/data instead of the repository's data folder")
        parser.add_argument("--source", metavar="DIR", default=ROOT,
                            help="read the descriptions and the catalogue under DIR/data")
        args = parser.parse_args()
        self.root = os.path.abspath(args.out)
        SOURCE = os.path.abspath(args.source)
        self.script = script

    def path(self, rel):
        """The full path of rel (a path under data/), its folder made."""
        full = os.path.join(self.root, "data", rel)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        return full

    def json(self, rel, data):
        """Writes data as data/<rel> with the generator's name as its first key."""
        with open(self.path(rel), "w") as f:
            json.dump(dict({GENERATED_BY: self.script}, **data), f, indent=1)
            f.write("\n")
