"""Small builders for the JSON object trees of scenes and resources."""


def obj(name, components=None, children=None, position=None, rotation=None, scale=None,
        tag=None, layer=None, active=None):
    node = {"name": name}
    if tag is not None:
        node["tag"] = tag
    if layer is not None:
        node["layer"] = layer
    if active is not None:
        node["active"] = active
    if position is not None:
        node["position"] = [round(float(v), 3) for v in position]
    if rotation is not None:
        node["rotation"] = [round(float(v), 3) for v in rotation]
    if scale is not None:
        node["scale"] = scale
    if components:
        node["components"] = components
    if children:
        node["children"] = children
    return node


def instance(resource, name=None, position=None, rotation=None, components=None, active=None):
    node = {"instance": resource}
    if name is not None:
        node["name"] = name
    if position is not None:
        node["position"] = [round(float(v), 3) for v in position]
    if rotation is not None:
        node["rotation"] = [round(float(v), 3) for v in rotation]
    if active is not None:
        node["active"] = active
    if components:
        node["components"] = components
    return node


def comp(type_name, **fields):
    entry = {"type": type_name}
    entry.update(fields)
    return entry


def ref(path):
    return {"ref": path}


def res(path):
    return {"resource": path}


def call(target, operation, arg=None):
    entry = {"target": ref(target), "call": operation}
    if arg is not None:
        entry["arg"] = arg
    return entry


def colour(hex_text):
    return hex_text


# Surface patterns the renderer draws on a material (its "_Pattern" value).
PATTERNS = {"asphalt": 1, "grass": 2, "concrete": 3, "brick": 4, "windows": 5, "paint": 6, "water": 7}


def material(colour_hex, pattern=None, glow=None):
    """An inline material: a colour, a surface pattern by name, a glow (0..1) for lamps."""
    m = {"color": colour_hex}
    floats = {}
    if pattern:
        floats["_Pattern"] = PATTERNS[pattern]
    if glow:
        floats["_Emission"] = glow
    if floats:
        m["floats"] = floats
    return m


def box(name, center, size, colour_hex="#808080", collider=True, trigger=False, tag=None, layer=None,
        rotation=None, visible=True, active=None, extra=None, children=None, mesh="Cube", pattern=None,
        glow=None):
    """A box: drawn as a cube of `size` at `center` (or as a mesh made in the
    unit box, which the size then stretches), with a matching collider."""
    components = []
    if visible:
        components.append(comp("MeshRenderer", mesh=mesh, boundsSize=[1, 1, 1],
                               material=material(colour_hex, pattern, glow)))
    if collider:
        components.append(comp("BoxCollider", size=[1, 1, 1], isTrigger=trigger))
    if extra:
        components.extend(extra)
    return obj(name, components, children=children, position=center, rotation=rotation,
               scale=[round(float(s), 3) for s in size], tag=tag, layer=layer, active=active)


def point(name, position, rotation=(0, 0, 0), children=None, components=None, active=None):
    return obj(name, components=components, children=children, position=position, rotation=rotation,
               active=active)


# Detail levels: an object shows its full meshes while it stands at least
# NEAR_HEIGHT of the screen's height, the lower-detail ones down to FAR_HEIGHT,
# and nothing below that (a few pixels).
NEAR_HEIGHT = 0.1
FAR_HEIGHT = 0.008


def far_twin(node, far_mesh):
    """Gives a drawn node a child "Far" drawing `far_mesh` in its place (same
    placement, colour and pattern); returns the node."""
    renderer = next(c for c in node["components"] if c["type"] == "MeshRenderer")
    twin = comp("MeshRenderer", mesh=far_mesh, material=renderer.get("material"))
    if "boundsSize" in renderer:
        twin["boundsSize"] = renderer["boundsSize"]
    node.setdefault("children", []).append(obj("Far", [twin]))
    return node


def lod_group(size, near, far):
    """The LODGroup of an object `size` metres across: `near` and `far` are the
    paths (from the file's or scene's root) of the renderers of each level."""
    return comp("LODGroup", size=round(float(size), 3), lods=[
        {"screenRelativeTransitionHeight": NEAR_HEIGHT, "renderers": [ref(p) for p in near]},
        {"screenRelativeTransitionHeight": FAR_HEIGHT, "renderers": [ref(p) for p in far]},
    ])
