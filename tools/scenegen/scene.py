"""A small object model for writing Treadline scene and prefab files.

The battlefield, the tank and the interface are made of hundreds of objects; writing them by hand
would be slow and error prone, so they are described here in Python and written out as the JSON
that the game loads. Every object gets a stable id from its path, so references ("#id") survive
edits elsewhere in the scene.
"""
import json
import re

# Enum values as the engine authors them.
BOX, CYLINDER, SPHERE, CAPSULE, CONE, PLANE, QUAD = range(7)
UPPER_LEFT, UPPER_CENTER, UPPER_RIGHT, MIDDLE_LEFT, MIDDLE_CENTER, MIDDLE_RIGHT, LOWER_LEFT, LOWER_CENTER, LOWER_RIGHT = range(9)
SIMPLE, FILLED = range(2)
HORIZONTAL, VERTICAL, RADIAL = range(3)
RECT, ROUNDED, ELLIPSE = range(3)
SKYBOX, SOLID_COLOR, DEPTH_ONLY, NOTHING = range(4)
CONE_SHAPE, SPHERE_SHAPE = range(2)
VIEW_ALIGNED, FLAT = range(2)

# Physics layers.
LAYERS = {
    "Default": 0, "TransparentFX": 1, "IgnoreRaycast": 2, "UI": 5,
    "Player": 8, "Enemy": 9, "Prop": 10, "Ground": 11, "Sensor": 13, "Piece": 14,
    "Blast": 15, "Limb": 16, "Minimap": 17, "Wall": 18, "Zone": 19, "EnemyBlast": 20, "EnemySensor": 21,
}


def mask(*names):
    bits = 0
    for n in names:
        bits |= 1 << LAYERS[n]
    return bits


def slug(text):
    return re.sub(r"[^A-Za-z0-9_.-]+", "_", text)


class LazyRef:
    def __init__(self, obj):
        self.obj = obj


def resolve(value):
    if isinstance(value, LazyRef):
        return "#" + value.obj.id()
    if isinstance(value, list):
        return [resolve(v) for v in value]
    if isinstance(value, dict):
        return {k: resolve(v) for k, v in value.items()}
    return value


class Obj:
    def __init__(self, name, tag=None, layer=None, active=True, pos=None, rot=None, scale=None, id=None):
        self.name = name
        self.tag = tag
        self.layer = layer
        self.active = active
        self.pos = pos
        self.rot = rot
        self.scale = scale
        self.components = []
        self.children = []
        self.parent = None
        self.explicit_id = id
        self.prefab = None
        self.overrides = None

    # --- building ---
    def add(self, type_name, **fields):
        self.components.append({"type": type_name, **fields})
        return self

    def child(self, name, **kw):
        c = Obj(name, **kw)
        if c.layer is None and self.layer is not None and kw.get("layer") is None:
            c.layer = self.layer
        c.parent = self
        self.children.append(c)
        return c

    def attach(self, obj):
        obj.parent = self
        self.children.append(obj)
        return obj

    # --- references ---
    def path(self):
        return self.name if self.parent is None else self.parent.path() + "/" + self.name

    def id(self):
        return self.explicit_id or slug(self.path())

    def ref(self):
        # Resolved when the file is written, so an object may be renamed or moved after it is referenced.
        return LazyRef(self)

    def find(self, path):
        cur = self
        for part in path.split("/"):
            cur = next(c for c in cur.children if c.name == part)
        return cur

    # --- output ---
    def to_json(self):
        out = {}
        if self.prefab:
            out["prefab"] = self.prefab
        out["id"] = self.id()
        out["name"] = self.name
        if self.tag:
            out["tag"] = self.tag
        if self.layer is not None:
            out["layer"] = self.layer
        if not self.active:
            out["active"] = False
        elif self.prefab:
            out["active"] = True  # an instance of an inactive prefab (a template) is shown on purpose
        if self.pos is not None:
            out["position"] = [round(float(v), 4) for v in self.pos]
        if self.rot is not None:
            out["rotation"] = [round(float(v), 4) for v in self.rot]
        if self.scale is not None:
            out["scale"] = [round(float(v), 4) for v in self.scale]
        if self.overrides:
            out["overrides"] = resolve(self.overrides)
        if self.components:
            out["components"] = resolve(self.components)
        if self.children:
            out["children"] = [c.to_json() for c in self.children]
        return out


def instance(prefab_path, name, **kw):
    """An instance of a prefab file; overrides go in obj.overrides."""
    o = Obj(name, **kw)
    o.prefab = prefab_path
    return o


def write_scene(path, name, roots, settings=None):
    doc = {"name": name}
    if settings:
        doc["settings"] = settings
    doc["objects"] = [r.to_json() for r in roots]
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def write_prefab(path, root):
    with open(path, "w") as f:
        json.dump(root.to_json(), f, indent=1)
        f.write("\n")


# --- common pieces ---

def mesh(obj, kind, material, **extra):
    return obj.add("MeshRenderer", mesh=kind, material=material, **extra)


def part(parent, name, kind, material, pos, scale, rot=None, **kw):
    """A visible piece of a model: a child with one generated mesh."""
    c = parent.child(name, pos=pos, scale=scale, rot=rot, **kw)
    mesh(c, kind, material)
    return c


def rect(obj, anchor_min, anchor_max, pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    return obj.add("RectTransform", anchorMin=list(anchor_min), anchorMax=list(anchor_max), pivot=list(pivot),
                   anchoredPosition=list(pos), sizeDelta=list(size))


def ui(parent, name, anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5), anchor_max=None, **kw):
    c = parent.child(name, layer=LAYERS["UI"], **kw)
    rect(c, anchor, anchor_max or anchor, pos, size, pivot)
    return c


def stretch(parent, name, **kw):
    c = parent.child(name, layer=LAYERS["UI"], **kw)
    rect(c, (0, 0), (1, 1), (0, 0), (0, 0))
    return c


def image(obj, color, shape=RECT, **fields):
    return obj.add("Image", color=list(color), shape=shape, **fields)


def text(obj, value, size=24, color=(1, 1, 1, 1), align=MIDDLE_CENTER, bold=False, **fields):
    return obj.add("Text", text=value, fontSize=size, color=list(color), alignment=align, bold=bold, **fields)


def button(obj, target, call, argument=None, **fields):
    extra = {}
    if argument is not None:
        extra = {"argument": argument, "hasArgument": True}
    return obj.add("Button", target=target.ref(), call=call, **extra, **fields)
