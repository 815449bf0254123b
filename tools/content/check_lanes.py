#!/usr/bin/env python3
"""The lane-network tool: snaps the lane nodes of both worlds onto their roads
and checks the networks as described (content/traffic.py), then checks the
generated scenes under assets/ the way the game reads them: every lane node's
previousNode and nextNode names an object of its scene, and every lane end a
junction lists up to its `ways` exists and is named by a whole number.

Run from the repository root: python3 tools/content/check_lanes.py
Exit 0 when every check holds; 1 with one line per problem otherwise.
"""
import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from content import traffic  # noqa: E402
from content.world import CITIES, ROAD_WIDTH, city_position  # noqa: E402

SCENES = ["GamePlay", "Environment"]


def index_scene(document):
    """Object paths -> nodes, the way refs resolve in a scene (first name picks the root)."""
    found = {}

    def walk(node, prefix):
        path = f"{prefix}/{node['name']}" if prefix else node["name"]
        found.setdefault(path, node)
        for child in node.get("children", []):
            walk(child, path)

    for root in document.get("objects", []):
        walk(root, "")
    return found


def check_scene(name, document):
    problems = []
    objects = index_scene(document)
    nodes = junctions = 0
    for path, node in objects.items():
        for component in node.get("components", []):
            kind = component.get("type")
            if kind == "Node":
                nodes += 1
                for field in ("previousNode", "nextNode"):
                    target = component.get(field, {}).get("ref")
                    if not target:
                        problems.append(f"{name}: node {path}: missing neighbour: {field} is not set")
                    elif target not in objects:
                        problems.append(f"{name}: node {path}: missing neighbour: {field} names \"{target}\", "
                                        f"which the scene does not hold")
            elif kind == "WaysControl":
                junctions += 1
                for k in range(1, min(component.get("ways", 1), 4) + 1):
                    target = component.get(f"way{k}", {}).get("ref")
                    end = objects.get(target) if target else None
                    if end is None:
                        problems.append(f"{name}: junction {path}: lane end {k} is not set or names no object")
                    elif not end["name"].isdigit():
                        problems.append(f"{name}: junction {path}: lane end {k} ({target}) is not named by a "
                                        f"whole number")
    return problems, nodes, junctions


def main():
    problems = []
    try:
        traffic.open_world_network(CITIES, city_position, ROAD_WIDTH)
        traffic.career_network()
    except traffic.NetworkError as error:
        problems.append(str(error))
    for scene in SCENES:
        file = Path("assets/scenes") / f"{scene}.json"
        try:
            document = json.loads(file.read_text())
        except (OSError, ValueError) as error:
            problems.append(f"{file}: cannot be read: {error}")
            continue
        found, nodes, junctions = check_scene(str(file), document)
        problems += found
        if nodes == 0:
            problems.append(f"{file}: holds no lane network")
        print(f"{file}: {nodes} lane nodes, {junctions} junctions")
    for line in problems:
        print(line, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
