"""Writes the game's scene and prefab files into assets/. Run it after editing anything here:

    python3 tools/scenegen/generate.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from scene import write_prefab, write_scene  # noqa: E402
import game  # noqa: E402
import loading  # noqa: E402
import prefabs  # noqa: E402

ASSETS = os.path.join(os.path.dirname(__file__), "..", "..", "assets")


def main():
    os.makedirs(os.path.join(ASSETS, "scenes"), exist_ok=True)
    os.makedirs(os.path.join(ASSETS, "prefabs"), exist_ok=True)
    for name, make in (("Rifleman", prefabs.rifleman), ("Rocketman", prefabs.rocketman), ("Jeep", prefabs.jeep), ("AntiTankGun", prefabs.antitank),
                       ("Helicopter", prefabs.helicopter), ("TowerGunner", prefabs.tower_gunner),
                       ("Crate", prefabs.crate), ("Barrel", prefabs.barrel), ("Fence", prefabs.fence),
                       ("Hut", prefabs.hut)):
        write_prefab(os.path.join(ASSETS, "prefabs", name + ".json"), make())
    write_scene(os.path.join(ASSETS, "scenes", "Loading.json"), "Loading", loading.build())
    write_scene(os.path.join(ASSETS, "scenes", "Game.json"), "Game", game.build())
    with open(os.path.join(ASSETS, "scenes", "manifest.json"), "w") as f:
        json.dump({"scenes": ["scenes/Loading.json", "scenes/Game.json"]}, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
