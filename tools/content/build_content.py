#!/usr/bin/env python3
"""Writes the scenes and the level, truck, trailer, material and mesh resources.

Run from the repository root: python3 tools/content/build_content.py
Its output under assets/ is committed; rerun after changing a description.
The navigation meshes of the scenes are baked last, by `korveld-sim nav bake`
(build/bin/korveld-sim, or the program named by KORVELD_SIM): build it first.
Without it the meshes are left as they are, and a level whose mesh no longer
matches its geometry bakes it at start with a warning.
"""
import json
import os
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from content.ads import ad_resources  # noqa: E402
from content.icons import all_icons  # noqa: E402
from content.levels import all_levels  # noqa: E402
from content.meshes import write_meshes  # noqa: E402
from content.props import all_props  # noqa: E402
from content.scenes import all_scenes  # noqa: E402
from content.traffic import traffic_resources  # noqa: E402
from content.vehicles import all_vehicles  # noqa: E402

ASSETS = Path("assets")

MATERIALS = {
    "Materials/CheckPoint": {"color": "#48BB78C0", "mainTextureOffset": [0, 0]},
}


def write(path, document):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(document, indent=1) + "\n")


def bake_navigation():
    sim = Path(os.environ.get("KORVELD_SIM", "build/bin/korveld-sim"))
    if not sim.is_file():
        print(f"warning: {sim} not found: navigation meshes not baked (build korveld-sim, then run this again)",
              file=sys.stderr)
        return 0
    done = subprocess.run([str(sim), "--assets", str(ASSETS), "nav", "bake"], check=False)
    if done.returncode != 0:
        print(f"error: {sim} nav bake failed with exit status {done.returncode}", file=sys.stderr)
    return done.returncode


def main():
    for name, scene in all_scenes().items():
        write(ASSETS / "scenes" / f"{name}.json", scene)
    for name, tree in {**all_levels(), **all_vehicles(), **traffic_resources(), **ad_resources(), **all_props()}.items():
        write(ASSETS / "resources" / f"{name}.json", tree)
    for name, material in MATERIALS.items():
        write(ASSETS / "resources" / f"{name}.json", material)
    for name, picture in all_icons().items():
        (ASSETS / "resources" / f"{name}.png").parent.mkdir(parents=True, exist_ok=True)
        (ASSETS / "resources" / f"{name}.png").write_bytes(picture)
    write_meshes(ASSETS)
    print("content written under", ASSETS)
    return bake_navigation()


if __name__ == "__main__":
    sys.exit(main())
