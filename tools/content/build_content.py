#!/usr/bin/env python3
"""Writes the scenes and the level, truck, trailer and material resources.

Run from the repository root: python3 tools/content/build_content.py
Its output under assets/ is committed; rerun after changing a description.
"""
import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from content.levels import all_levels  # noqa: E402
from content.props import all_props  # noqa: E402
from content.scenes import all_scenes  # noqa: E402
from content.vehicles import all_vehicles  # noqa: E402

ASSETS = Path("assets")

MATERIALS = {
    "Materials/CheckPoint": {"color": "#48BB78C0", "mainTextureOffset": [0, 0]},
}


def write(path, document):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(document, indent=1) + "\n")


def main():
    for name, scene in all_scenes().items():
        write(ASSETS / "scenes" / f"{name}.json", scene)
    for name, tree in {**all_levels(), **all_vehicles(), **all_props()}.items():
        write(ASSETS / "resources" / f"{name}.json", tree)
    for name, material in MATERIALS.items():
        write(ASSETS / "resources" / f"{name}.json", material)
    print("content written under", ASSETS)


if __name__ == "__main__":
    main()
