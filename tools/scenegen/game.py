"""The game scene: the battlefield, the tank, the cameras, the interface, the pools and the levels."""
import math
import random

from scene import *
from levels import LEVELS, THEMES
import cycles
import prefabs
import vehicles

FIELD = 300.0  # the battlefield is FIELD x FIELD units, centred on the origin
HALF = FIELD / 2
GROUND_HEIGHT = 0.0  # the ground plane's height
UI = LAYERS["UI"]
rng = random.Random(7)  # the layout is authored once; a fixed seed keeps it stable between edits

WHITE = (1, 1, 1, 1)
DARK = (0.06, 0.07, 0.08, 0.72)
ACCENT = (0.98, 0.74, 0.18, 1)
MINIMAP_SIZE = 236  # the minimap's frame, in the top right corner of the HUD
MINIMAP_MARGIN = 12
MINIMAP_SPAN = MINIMAP_SIZE + 2 * MINIMAP_MARGIN


# ---------------------------------------------------------------- the world

def settings_object():
    o = Obj("Settings")
    names = [""] * (max(LAYERS.values()) + 1)
    for n, i in LAYERS.items():
        names[i] = n
    ignored = []
    # The tank's sensors see only what they are for; pieces and limbs do not bump the tank; blasts
    # look only for enemies and props; the minimap's markers touch nothing.
    for other in ("Default", "Player", "Ground", "Sensor", "Piece", "Blast", "Limb", "Wall", "Minimap"):
        ignored.append([LAYERS["Sensor"], LAYERS[other]])
    for other in ("Default", "Player", "Ground", "Piece", "Limb", "Wall", "Minimap", "Blast"):
        ignored.append([LAYERS["Blast"], LAYERS[other]])
    for other in ("Player", "Limb", "Enemy"):
        ignored.append([LAYERS["Piece"], LAYERS[other]])
    for other in ("Player", "Enemy"):
        ignored.append([LAYERS["Limb"], LAYERS[other]])
    for other in LAYERS.values():
        ignored.append([LAYERS["Minimap"], other])
    # Tutorial zones notice only the tank.
    for other in LAYERS.values():
        if other not in (LAYERS["Player"], LAYERS["Zone"]):
            ignored.append([LAYERS["Zone"], other])
    # Enemy blasts look only for the tank and props; tower sensors only for the tank.
    for other in LAYERS.values():
        if other not in (LAYERS["Player"], LAYERS["Prop"]):
            ignored.append([LAYERS["EnemyBlast"], other])
        if other != LAYERS["Player"]:
            ignored.append([LAYERS["EnemySensor"], other])
    ignored.append([LAYERS["Enemy"], LAYERS["Ground"]])
    ignored.append([LAYERS["Enemy"], LAYERS["Prop"]])
    ignored.append([LAYERS["Enemy"], LAYERS["Enemy"]])
    # Vehicles: their wrecks must come to rest on the ground, but living cars drive through props
    # and each other (they steer round them instead), and their sensors look only for the tank.
    for other in ("Prop", "Enemy", "Vehicle"):
        ignored.append([LAYERS["Vehicle"], LAYERS[other]])
    o.add("PhysicsSettings", layerNames=names, ignoredPairs=ignored, gravity=[0, -9.81, 0], queriesHitTriggers=False)
    o.add("RenderSettings", skyMaterial="Sky", ambientColor=[0.50, 0.53, 0.60, 1], fog=True, fogColor=[0.78, 0.82, 0.86, 1],
          fogStart=90, fogEnd=420)
    return o


def sun():
    o = Obj("Sun", rot=(48, -35, 0))
    o.add("Light", color=[1.0, 0.96, 0.88, 1], intensity=1.15, shadows=True, shadowStrength=0.75, shadowDistance=90)
    return o


def tree(parent, name, pos, foliage, s):
    t = parent.child(name, pos=pos, scale=(s, s, s))
    part(t, "Trunk", CYLINDER, "Wood", (0, 1.2, 0), (0.45, 2.4, 0.45))
    part(t, "Crown", CONE, foliage, (0, 4.0, 0), (3.2, 4.6, 3.2))
    part(t, "Crown2", CONE, foliage, (0, 5.6, 0), (2.3, 3.2, 2.3))
    # The trunk stops the tank; the foliage above it brushes over the turret.
    t.add("CapsuleCollider", radius=0.225, height=3.0, center=[0, 1.2, 0])
    t.layer = LAYERS["Default"]


def rock(parent, name, pos, s, material):
    r = parent.child(name, pos=pos, rot=(0, rng.uniform(0, 360), 0), scale=(s * 1.4, s, s * 1.1))
    mesh(r, SPHERE, material, hiddenBelowHeight=GROUND_HEIGHT)  # sunk in: what is under the ground is left undrawn
    # The rock is a squashed sphere, longest along its x: a capsule along x follows its bulk, where
    # a sphere collider would take the longest axis all round and stop the tank short of it.
    r.add("CapsuleCollider", radius=0.5, height=1.0, direction="X")


def environment(index, theme):
    env = Obj("Env%d_%s" % (index, theme["name"]), active=False)
    g = env.child("GroundMesh", scale=(FIELD + 200, 1, FIELD + 200))
    mesh(g, PLANE, theme["ground"], castShadows=False)
    decor = env.child("Decoration")
    local = random.Random(100 + index)
    n = 0
    while n < 70:
        x, z = local.uniform(-HALF + 8, HALF - 8), local.uniform(-HALF + 8, HALF - 8)
        if abs(x) < 30 and abs(z + 60) < 40:  # keep the start and the tutorial zone clear
            continue
        if on_airfield(x, z):
            continue
        if local.random() < 0.6:
            tree(decor, "Tree%d" % n, (x, 0, z), theme["trees"], local.uniform(0.8, 1.5))
        else:
            rock(decor, "Rock%d" % n, (x, 0.3, z), local.uniform(1.2, 3.0), "Rock")
        n += 1
    # Earth banks over the boundary walls, in the ground's own material: the edge of the field reads
    # as terrain rather than as a grey stripe across the horizon.
    berms = env.child("Berms")
    for i, (x, z, sx, sz) in enumerate([(0, HALF + 4, FIELD + 60, 26), (0, -HALF - 4, FIELD + 60, 26),
                                        (HALF + 4, 0, 26, FIELD + 60), (-HALF - 4, 0, 26, FIELD + 60)]):
        b = berms.child("Berm%d" % i, pos=(x, -1.0, z), scale=(sx, 9, sz))
        mesh(b, SPHERE, theme["ground"], castShadows=False, hiddenBelowHeight=GROUND_HEIGHT)
    # A ring of hills beyond the walls closes the horizon.
    hills = env.child("Hills")
    for i in range(28):
        a = i / 28 * math.tau
        d = HALF + 40 + local.uniform(0, 30)
        s = local.uniform(30, 60)
        h = hills.child("Hill%d" % i, pos=(math.cos(a) * d, -s * 0.25, math.sin(a) * d), scale=(s * 1.6, s * 0.7, s * 1.3))
        # Only the top seventh of a hill rises above the ground: most of its sphere goes undrawn.
        mesh(h, SPHERE, theme["ground"], castShadows=False, hiddenBelowHeight=GROUND_HEIGHT)
    return env


# ---------------------------------------------------------------- the airfield

# Helipads in a row straight ahead of the tank's start, each more than a helicopter's wake-up
# radius (90) from it: the helicopters that the second spawner sends wait there until the tank
# drives towards them, and the strip up to them is kept clear so that they can be shot on the pad.
HELIPADS = [(0, 52), (0, 76), (0, 100), (0, 124)]


def on_airfield(x, z):
    return abs(x) < 12 and -25 < z < 136


def helipads():
    field = Obj("Helipads")
    pads = []
    for i, (x, z) in enumerate(HELIPADS):
        pad = field.child("Pad%d" % i, pos=(x, 0, z))
        mesh(pad.child("Slab", pos=(0, 0.02, 0), scale=(12, 0.04, 12)), CYLINDER, "Concrete", castShadows=False)
        # The H, drawn across the pad.
        mesh(pad.child("Bar", pos=(0, 0.05, 0), scale=(4.5, 0.02, 0.8)), BOX, "Marker", castShadows=False)
        for side in (-1, 1):
            mesh(pad.child("Leg%d" % (side + 1), pos=(side * 2.6, 0.05, 0), scale=(0.8, 0.02, 6.0)), BOX, "Marker",
                 castShadows=False)
        pads.append(pad)
    return field, pads


def world():
    w = Obj("World")
    ground = w.child("Ground", tag="Ground", layer=LAYERS["Ground"])
    ground.add("GroundCollider", shape=PLANE_GROUND)
    walls = w.child("Walls", layer=LAYERS["Wall"])
    # Thick walls: the drive moves the hull by displacement, so a thin wall could be driven through.
    for i, (pos, size) in enumerate([((0, 1.5, HALF + 4), (FIELD + 20, 3, 10)), ((0, 1.5, -HALF - 4), (FIELD + 20, 3, 10)),
                                     ((HALF + 4, 1.5, 0), (10, 3, FIELD + 20)), ((-HALF - 4, 1.5, 0), (10, 3, FIELD + 20))]):
        wall = walls.child("Wall%d" % i, pos=pos)
        wall.add("BoxCollider", size=list(size))  # seen as an earth bank: each environment's Berms
    return w


def cover(parent):
    """Destructible props spread over the field, in small clusters like a farmstead or a checkpoint."""
    props = parent.child("Props")
    kinds = ["prefabs/Crate.json", "prefabs/Barrel.json", "prefabs/Fence.json", "prefabs/Hut.json"]
    clusters = [(-40, -20), (45, -30), (-70, 50), (60, 70), (-38, 84), (-100, -90), (100, -80), (-27, 112), (110, 20),
                (-110, 10)]
    n = 0
    for cx, cz in clusters:
        for k in range(5):
            kind = kinds[(n + k) % len(kinds)]
            x, z = cx + rng.uniform(-12, 12), cz + rng.uniform(-12, 12)
            inst = instance(kind, "Prop%d" % n, pos=(x, 0, z), rot=(0, rng.choice([0, 30, 90, 135]), 0))
            props.attach(inst)
            n += 1
    return props


# Towers overlook the field; the first stands by the start so that a new player meets one soon.
TOWER_SITES = [(-18, -28, 60), (62, 12, 200), (-78, 38, 110), (28, 96, 250), (-96, -78, 30)]


def towers(parent, camera):
    """Watchtowers from primitives: a deck on four legs with a railing, a roof on posts and a ladder,
    a gunner at his post on the deck and the trigger volume round it that wakes him."""
    root = parent.child("Towers")
    for i, (x, z, yaw) in enumerate(TOWER_SITES):
        t = root.child("Tower%d" % i, pos=(x, 0, z), rot=(0, yaw, 0), layer=LAYERS["Default"])
        for k, (lx, lz) in enumerate([(-1.3, -1.3), (1.3, -1.3), (-1.3, 1.3), (1.3, 1.3)]):
            leg = t.child("Leg%d" % k, pos=(lx, 3.0, lz))
            mesh(leg, CYLINDER, "Wood")
            leg.scale = (0.28, 6.0, 0.28)
            leg.add("BoxCollider", size=[1, 1, 1])
        for k, (y, s) in enumerate([(2.2, 3.0), (4.2, 2.9)]):
            part(t, "BraceX%d" % k, BOX, "Wood", (0, y, -1.3), (s, 0.12, 0.12), rot=(0, 0, 25 if k else -25))
            part(t, "BraceZ%d" % k, BOX, "Wood", (1.3, y, 0), (0.12, 0.12, s), rot=(25 if k else -25, 0, 0))
        part(t, "Deck", BOX, "Wood", (0, 6.05, 0), (3.4, 0.2, 3.4))
        for k, (px, pz, sx, sz) in enumerate([(0, 1.65, 3.4, 0.08), (0, -1.65, 3.4, 0.08), (1.65, 0, 0.08, 3.4),
                                              (-1.65, 0, 0.08, 3.4)]):
            part(t, "Rail%d" % k, BOX, "Wood", (px, 7.0, pz), (sx, 0.1, sz))
        for k, (px, pz) in enumerate([(-1.55, -1.55), (1.55, -1.55), (-1.55, 1.55), (1.55, 1.55)]):
            part(t, "Post%d" % k, BOX, "Wood", (px, 7.55, pz), (0.12, 2.8, 0.12))
        part(t, "Roof", CONE, "Roof", (0, 9.5, 0), (4.4, 1.3, 4.4))
        ladder = t.child("Ladder", pos=(0, 3.0, -2.05), rot=(-12, 0, 0))
        for side in (-0.35, 0.35):
            part(ladder, "Rail%s" % ("L" if side < 0 else "R"), BOX, "Wood", (side, 0, 0), (0.08, 6.3, 0.08))
        for k in range(12):
            part(ladder, "Rung%d" % k, BOX, "Wood", (0, -2.8 + k * 0.5, 0), (0.7, 0.06, 0.06))
        sensor = t.child("Sensor", layer=LAYERS["EnemySensor"])
        sensor.add("SphereCollider", radius=26, isTrigger=True)
        gunner = instance("prefabs/TowerGunner.json", "Gunner", pos=(0, 6.15, 0.4), active=True)
        gunner.overrides = {"HealthControllerEnemy.gameCamera": camera.ref(),
                            "TowermanControllerEnemy.sensorCollider": sensor.ref()}
        t.attach(gunner)
        sensor.add("TowermanEnemySensor", controller=gunner.ref())
    return root


def drill_range(game_root, templates, spawner, tank_obj):
    """Known places ahead of the tank's start where the debug console and the play tests put a
    soldier, and a concrete block they can raise as cover."""
    drill = game_root.child("Drill")
    start = tank_obj.pos
    places = []
    for i, ahead in enumerate((40, 25, 80, 28, 60, 12)):
        places.append(drill.child("Place%d" % i, pos=(start[0], 0, start[2] + ahead)))
    cover_block = drill.child("Cover", active=False, layer=LAYERS["Default"])
    cover_block.add("BoxCollider", size=[6, 4, 0.8], center=[0, 2, 0])
    part(cover_block, "Mesh", BOX, "Concrete", (0, 2, 0), (6, 4, 0.8))
    drill.add("DebugSpawner", templates=[templates["Rifleman"].ref(), templates["Rocketman"].ref(),
                                         templates["AntiTankGun"].ref(), templates["Carrier"].ref(),
                                         templates["Jeep"].ref()],
              places=[p.ref() for p in places], cover=cover_block.ref(), spawner=spawner.ref())
    return drill


def spawn_points():
    sp = Obj("SpawnPoints")
    points = []
    for i in range(12):
        a = i / 12 * math.tau + 0.2
        d = 95 + (i % 3) * 15
        points.append(sp.child("Point%d" % i, pos=(round(math.cos(a) * d, 1), 0, round(math.sin(a) * d, 1))))
    return sp, points


def level_points():
    lp = Obj("LevelPoints")
    pts = []
    for i, (x, z) in enumerate([(-80, -80), (80, -80), (80, 80), (-80, 80), (0, 0), (-40, 30), (50, -10)]):
        pts.append(lp.child("Point%d" % i, pos=(x, 0, z)))
    return lp, pts


# ---------------------------------------------------------------- the tank

def particle(obj, material, **fields):
    return obj.add("ParticleEffect", material=material, **fields)


def tank():
    t = Obj("Tank", tag="Soldier", layer=LAYERS["Player"], pos=(0, 0.75, -60))
    t.add("PhysicsBody", mass=20, drag=0.5, angularDrag=8)
    # The hull with its tracks and fenders, from the tracks' soles to the fenders and from the rear
    # plate to the glacis, and the turret above it. The gun barrel has none: it swings over what
    # the hull drives up to.
    t.add("BoxCollider", size=[3.55, 1.27, 5.75], center=[0, -0.04, 0.125])
    t.add("BoxCollider", size=[2.2, 0.98, 2.8], center=[0, 1.16, -0.3])
    hull = t.child("Hull")
    part(hull, "Body", BOX, "TankGreen", (0, 0.15, 0), (3.0, 0.8, 5.0))
    part(hull, "Glacis", BOX, "TankGreen", (0, 0.2, 2.6), (2.9, 0.55, 0.8), rot=(-25, 0, 0))
    part(hull, "Rear", BOX, "TankDark", (0, 0.25, -2.55), (2.6, 0.6, 0.25))
    part(hull, "Fender", BOX, "TankDark", (0, 0.55, 0), (3.5, 0.08, 5.4))
    track_l = part(t, "TrackL", BOX, "Tread", (-1.45, -0.25, 0), (0.65, 0.85, 5.5))
    track_r = part(t, "TrackR", BOX, "Tread", (1.45, -0.25, 0), (0.65, 0.85, 5.5))
    for side, x in (("L", -1.45), ("R", 1.45)):
        for i in range(5):
            part(t, "Wheel%s%d" % (side, i), CYLINDER, "TankDark", (x * 1.02, -0.3, -2.0 + i), (0.7, 0.7, 0.7), rot=(0, 0, 90))
    turret_body = t.child("Turret", pos=(0, 0.95, -0.3))
    part(turret_body, "Shell", BOX, "TankGreen", (0, 0.1, 0), (2.2, 0.75, 2.8))
    part(turret_body, "Dome", SPHERE, "TankGreen", (0, 0.35, -0.2), (2.0, 0.7, 2.4))
    part(turret_body, "Hatch", CYLINDER, "TankDark", (0.5, 0.72, -0.5), (0.7, 0.12, 0.7))
    gun = turret_body.child("Gun", pos=(0, 0.2, 1.35))
    part(gun, "Mantlet", BOX, "TankDark", (0, 0, 0.1), (0.9, 0.6, 0.5))
    part(gun, "Barrel", CYLINDER, "TankDark", (0, 0, 2.0), (0.26, 3.6, 0.26), rot=(90, 0, 0))
    part(gun, "Brake", CYLINDER, "Metal", (0, 0, 3.75), (0.38, 0.4, 0.38), rot=(90, 0, 0))
    muzzle = gun.child("Muzzle", pos=(0, 0, 4.1))
    flash = muzzle.child("Flash")
    particle(flash, "Fire", looping=False, playOnAwake=False, duration=0.1, emissionRate=0, burstCount=18,
             startLifetime=0.25, startSpeed=9, startSize=0.9, endSize=1.8, shapeAngle=15, maxParticles=32)
    fps_cam = gun.child("CameraFPS", tag="MainCamera", active=False, pos=(0, 0.55, 0.4))
    fps_cam.add("Camera", fieldOfView=45, nearClipPlane=0.3, farClipPlane=900, depth=0, cullingMask=0xffffffff & ~mask("Minimap"))
    fps_cam.add("AudioListener")
    turret_sensor = gun.child("TurretSensor", layer=LAYERS["Sensor"], active=False)
    turret_sensor.add("PhysicsBody", isKinematic=True, useGravity=False)
    # Thin and a little left of the bore near the tank: turning right onto the target, it trips once
    # the bore is well inside the target rather than at its edge. Farther out it widens, so that a
    # turret sweeping past a distant target cannot step over it between two physics steps, and it
    # reaches across the whole battlefield: wherever the player stops, the target can be aimed at.
    turret_sensor.add("BoxCollider", isTrigger=True, size=[0.3, 2.0, 70], center=[-0.8, 0, 38])
    turret_sensor.add("BoxCollider", isTrigger=True, size=[4, 4, 140], center=[-0.8, 0, 143])
    turret_sensor.add("BoxCollider", isTrigger=True, size=[10, 8, 240], center=[-0.8, 0, 333])

    # Where enemies aim: the tank's footprint on the ground. Their sight line and bullets go a set
    # height above it, which then meets the hull whatever the hull's own height.
    t.child("GroundPoint", pos=(0, -0.75, 0))
    sensor = t.child("AvoidSensor", layer=LAYERS["Sensor"])
    sensor.add("BoxCollider", isTrigger=True, size=[2.8, 1.2, 2.5], center=[0, 0.2, 4.4])

    effects = t.child("Effects")
    dusts1, dusts2, skids1, skids2 = [], [], [], []
    for i, th in enumerate(THEMES):
        for side, x, dl, sl in (("L", -1.45, dusts1, skids1), ("R", 1.45, dusts2, skids2)):
            d = effects.child("Dust%s%d" % (side, i), pos=(x, -0.55, -2.8), rot=(-160, 0, 0), active=False)
            particle(d, "Dust", looping=True, playOnAwake=True, emissionRate=0, startLifetime=1.6, startSpeed=1.5,
                     startSize=1.0, endSize=3.0, startColor=th["dust"], gravity=-0.03, drag=1.0, shapeAngle=35,
                     maxParticles=128)
            dl.append(d)
            s = effects.child("Skid%s%d" % (side, i), pos=(x, -0.62, -2.6), active=False)
            s.add("TrailRenderer", material="SkidMark", emitting=False, time=6, width=0.6, alignment=FLAT,
                  color=[1, 1, 1, 1], minVertexDistance=0.4, castShadows=False)
            sl.append(s)
    ground_dust = effects.child("GroundDust", pos=(0, -0.6, -2.2), rot=(-150, 0, 0))
    particle(ground_dust, "Dust", looping=True, playOnAwake=False, emissionRate=4, startLifetime=1.2, startSpeed=0.6,
             startSize=1.4, endSize=2.5, startColor=[0.6, 0.55, 0.45, 0.35], shapeRadius=1.5, maxParticles=32)
    explosion = effects.child("DeathExplosion", active=False, rot=(-90, 0, 0))
    particle(explosion, "Fire", looping=False, duration=0.4, emissionRate=0, burstCount=60, startLifetime=1.0,
             startSpeed=9, startSize=2.2, endSize=2.5, shape=SPHERE_SHAPE, shapeRadius=1.5, drag=2, maxParticles=96)
    explosion.child("Boom").add("AudioSource", clip="explosion", playOnAwake=True, volume=1.0)
    fire = effects.child("Fire", active=False, pos=(0, 1.2, -0.5), rot=(-90, 0, 0))
    particle(fire, "Fire", looping=True, emissionRate=30, startLifetime=0.9, startSpeed=2.5, startSize=1.2,
             endSize=0.4, gravity=-0.25, shapeRadius=1.0, maxParticles=64)
    smoke = fire.child("Smoke")
    particle(smoke, "Smoke", looping=True, emissionRate=12, startLifetime=3.5, startSpeed=2.0, startSize=1.5,
             endSize=4.0, startColor=[0.15, 0.14, 0.13, 0.8], gravity=-0.08, shapeRadius=0.8, maxParticles=64)
    fire.child("Crackle").add("AudioSource", clip="flame", playOnAwake=True, loop=True, volume=0.35)

    gun_sound = t.child("GunSound")
    gun_sound.add("AudioSource", clip="gunshot", volume=0.9)
    engine = t.child("EngineSound")
    engine.add("AudioSource", clip="engine", loop=True, playOnAwake=True, volume=0.03)
    t.add("Animator", parameters=[{"name": "recoil", "trigger": True}],
          states=[{"name": "Idle"}, {"name": "Recoil", "parameter": "recoil", "duration": 0.35,
                                      "kicks": [{"bone": "Turret/Gun", "offset": [0, 0, -0.45], "degrees": [-4, 0, 0],
                                                 "duration": 0.35},
                                                {"bone": "Hull", "offset": [0, 0, -0.08], "degrees": [-1.5, 0, 0],
                                                 "duration": 0.35}]}])
    parts = dict(ground_point=t.find("GroundPoint"), hull=hull, track_l=track_l, track_r=track_r, turret_body=turret_body, gun=gun, muzzle=muzzle,
                 flash=flash, fps_cam=fps_cam, turret_sensor=turret_sensor, sensor=sensor, dusts1=dusts1,
                 dusts2=dusts2, skids1=skids1, skids2=skids2, ground_dust=ground_dust, explosion=explosion, fire=fire,
                 gun_sound=gun_sound, engine=engine)
    return t, parts


# ---------------------------------------------------------------- cameras

def cameras(tank_obj):
    rig = Obj("CameraRig", pos=tank_obj.pos)
    cam = rig.child("Camera3rd", tag="MainCamera", pos=(0, 6.5, -13.5), rot=(16, 0, 0))
    cam.add("Camera", fieldOfView=55, nearClipPlane=0.3, farClipPlane=900, depth=0,
            cullingMask=0xffffffff & ~mask("Minimap"))
    cam.add("AudioListener")
    follow = Obj("CameraFollow")
    follow.add("CamCam", target=tank_obj.ref(), cameraHolder=rig.ref())
    menu = Obj("MenuCamera", pos=(7, 3.0, -49), rot=(7, 203, 0))
    menu.add("Camera", fieldOfView=50, depth=1, cullingMask=0xffffffff & ~mask("Minimap"))
    return rig, cam, follow, menu


# ---------------------------------------------------------------- the interface

def screen_canvas(obj, order):
    """A canvas laid out for 1280 x 720 and scaled with the window's height: every window from 4:3
    to 21:9 shows the same layout, with the corners' widgets kept in their corners."""
    return obj.add("Canvas", sortingOrder=order, referenceResolution=[1280, 720], matchWidthOrHeight=1)


def panel(parent, name, anchor, pos, size, color=DARK, **kw):
    p = ui(parent, name, anchor=anchor, pos=pos, size=size, **kw)
    image(p, color, ROUNDED, cornerRadius=12, raycastTarget=False)
    return p


def label(parent, name, value, anchor, pos, size, font=24, color=WHITE, align=MIDDLE_CENTER, bold=False, **kw):
    l = ui(parent, name, anchor=anchor, pos=pos, size=size, **kw)
    text(l, value, font, color, align, bold, raycastTarget=False)
    return l


def btn(parent, name, caption, anchor, pos, size, target, call, argument=None, color=ACCENT, font=28,
        text_color=(0.1, 0.1, 0.1, 1), shape=ROUNDED, **kw):
    b = ui(parent, name, anchor=anchor, pos=pos, size=size, **kw)
    image(b, color, shape, cornerRadius=14)
    button(b, target, call, argument)
    if caption:
        label(b, "Caption", caption, (0.5, 0.5), (0, 0), size, font, text_color, bold=True)
    return b


def hud(game_root, gm, tank_obj):
    canvas = game_root.child("HUD", layer=UI)
    screen_canvas(canvas, 0)
    out = {}
    # First-person overlay: a gunner's sight between two letterbox bands. It comes first on the
    # canvas so that the bands lie under every other widget; the top band stops short of the
    # minimap, whose camera image is drawn beneath the whole interface.
    fps = stretch(canvas, "FPSpanel", active=False)
    for name, a, amax, width, x in (("Top", (0, 0.86), (1, 1), -MINIMAP_SPAN, -MINIMAP_SPAN / 2),
                                    ("Bottom", (0, 0), (1, 0.14), 0, 0)):
        band = ui(fps, name, anchor=a, anchor_max=amax, pos=(x, 0), size=(width, 0))
        image(band, (0, 0, 0, 0.75), raycastTarget=False)
    sight = ui(fps, "Sight", size=(120, 120))
    image(sight, (1, 1, 1, 0.95), ELLIPSE, outlineWidth=3, raycastTarget=False)
    for name, pos, size in (("H", (0, 0), (220, 3)), ("V", (0, 0), (3, 220))):
        l = ui(fps, "Line" + name, pos=pos, size=size)
        image(l, (1, 1, 1, 0.9), raycastTarget=False)
    out["fps_panel"], out["sight"] = fps, sight
    # The joystick: it floats to wherever the finger first touches the left of the screen.
    jp = ui(canvas, "JoystickPanel", anchor=(0, 0), anchor_max=(0.55, 0.8), size=(0, 0))
    ring = ui(jp, "Ring", size=(200, 200))
    image(ring, (1, 1, 1, 0.35), ELLIPSE, outlineWidth=6, raycastTarget=False)
    knob = ui(ring, "Knob", size=(84, 84))  # hidden with the ring while no finger is down
    image(knob, (1, 1, 1, 0.7), ELLIPSE, raycastTarget=False)
    jp.add("JoystickManager", joystickIn=knob.ref(), joystickOut=ring.ref())
    out["joystick_panel"] = jp
    # Fire button with its reload cover, and the view button on the bottom bar.
    fire = ui(canvas, "ShootBtn", anchor=(1, 0), pos=(-130, 130), size=(170, 170))
    image(fire, (0.85, 0.2, 0.15, 0.9), ELLIPSE)
    button(fire, tank_obj, "TankController.Shoot")
    label(fire, "Caption", "FIRE", (0.5, 0.5), (0, 0), (170, 170), 34, WHITE, bold=True)
    cover = ui(fire, "ReloadCover", size=(170, 170))
    image(cover, (0, 0, 0, 0.6), ELLIPSE, imageType=FILLED, fillMethod=RADIAL, fillAmount=0, raycastTarget=False)
    out["shoot_btn"], out["cover"] = fire, cover
    bottom = ui(canvas, "BottomPanel", anchor=(1, 0), pos=(-330, 70), size=(150, 90))
    view = btn(bottom, "ViewBtn", "VIEW", (0.5, 0.5), (0, 0), (140, 80), gm, "GameManager.CameraStateButton",
               color=(0.2, 0.24, 0.28, 0.9), text_color=WHITE, font=26)
    out["bottom"], out["view_btn"] = bottom, view
    # Health bar, top left under the coins.
    hb = panel(canvas, "TankHealthbar", (0, 1), (190, -95), (340, 34))
    fill = ui(hb, "Fill", anchor=(0, 0), anchor_max=(1, 1), size=(-8, -8))
    image(fill, (0.2, 0.85, 0.25, 1), ROUNDED, cornerRadius=8, imageType=FILLED, fillMethod=HORIZONTAL, fillAmount=1,
          raycastTarget=False)
    label(hb, "Caption", "ARMOUR", (0.5, 0.5), (0, 0), (340, 34), 18, (1, 1, 1, 0.9), bold=True)
    out["health_bar"], out["health_fill"] = hb, fill
    # Kill marks across the top, one tally stripe per enemy of the roster: a dark slot that fills
    # red. The layout steps by the mark's rect, and the stripe is drawn narrower inside it, so that
    # the overlap the spawner asks for from 8 marks up (rects 35 apart less than their width,
    # shrunk to 0.7) still leaves a gap: stripes 11 px wide, 18 px apart. Forty marks then span
    # 755 px, between the coins and the minimap; seven or fewer stand 23 px apart at full size.
    row = ui(canvas, "KillMarks", anchor=(0.5, 1), pos=(0, -40), size=(760, 50))
    row.add("HorizontalLayoutGroup", spacing=-30, childAlignment=MIDDLE_CENTER)
    star = ui(row, "BlankStar", size=(53, 40), active=False)
    filled = ui(star, "Filled", size=(12, 28), active=False)
    image(filled, (0.95, 0.22, 0.12, 1), ROUNDED, cornerRadius=6, raycastTarget=False)
    slot = ui(star, "Slot", size=(16, 32))
    image(slot, (0.08, 0.09, 0.1, 0.9), ROUNDED, cornerRadius=8, outlineWidth=3, raycastTarget=False)
    out["kill_row"], out["blank_star"] = row, star
    # Minimap frame (the minimap camera draws inside it).
    mm = ui(canvas, "CanvasMinimap", anchor=(1, 1), pos=(-MINIMAP_SPAN / 2, -MINIMAP_SPAN / 2),
            size=(MINIMAP_SIZE, MINIMAP_SIZE))
    image(mm, (0.9, 0.9, 0.9, 0.9), ROUNDED, cornerRadius=10, outlineWidth=4, raycastTarget=False)
    me = ui(mm, "Player", size=(14, 14))
    image(me, (0.25, 0.95, 0.35, 1), ELLIPSE, raycastTarget=False)
    out["minimap"] = mm
    # Crosshairs: the third-person one follows the aim point.
    ch = ui(canvas, "Crosshair3rd", anchor=(0, 0), pos=(640, 400), size=(54, 54), pivot=(0.5, 0.5))
    image(ch, (1, 1, 1, 0.95), ELLIPSE, outlineWidth=3, raycastTarget=False)
    dot = ui(ch, "Dot", size=(6, 6))
    image(dot, (1, 1, 1, 1), ELLIPSE, raycastTarget=False)
    out["crosshair3rd"] = ch
    return canvas, out


def damage_marker(hud_canvas, tank_obj, views):
    """A red arc at the screen's edge towards whatever last hurt the tank, fading in a second."""
    m = stretch(hud_canvas, "DamageMarker")
    dots = []
    # Dots close enough to run together into one arc, thickest in the middle.
    for i, size in enumerate((10, 13, 16, 19, 21, 23, 24, 24, 23, 21, 19, 16, 13, 10)):
        d = ui(m, "Dot%d" % i, size=(size, size))
        image(d, (0.95, 0.1, 0.05, 0), ELLIPSE, raycastTarget=False)
        dots.append(d)
    m.add("DamageDirectionMarker", health=tank_obj.ref(), cameras=[v.ref() for v in views],
          segments=[d.ref() for d in dots], fadeTime=1.0, arcDegrees=26, edgeInset=0.38)
    return m


def glow_overlay(parent):
    g = stretch(parent, "RedGlow")
    image(g, (0.85, 0.05, 0.03, 0.0), raycastTarget=False)
    return g


def menu(gm):
    canvas = Obj("MenuCanvas", layer=UI)
    screen_canvas(canvas, 5)
    # Sized to their text and kept below the coins, so that a 4:3 window has room for all three.
    label(canvas, "Title", "TREADLINE", (0.5, 1), (0, -110), (520, 84), 84, (1, 1, 1, 1), bold=True)
    label(canvas, "Subtitle", "drive · aim · fire", (0.5, 1), (0, -170), (400, 36), 26, (1, 1, 1, 0.8))
    # The play button keeps to the bottom right and the workshop to the left, so that even a 4:3
    # window has room for both side by side.
    play = btn(canvas, "PlayBtn", "PLAY", (1, 0), (-210, 110), (300, 96), gm, "GameManager.PlayBtn", font=44)
    # The shop: four upgrade rows and the extra guns.
    shop = panel(canvas, "Shop", (0, 0.5), (300, -50), (520, 430))
    label(shop, "Heading", "WORKSHOP", (0.5, 1), (0, -30), (480, 40), 30, ACCENT, bold=True)
    rows = {}
    names = [("Damage", "UpgradeDamageBtn"), ("Armour", "UpgradeArmorBtn"), ("Wheels", "UpgradeWheelsBtn"),
             ("Reload", "UpgradeReloadBtn")]
    for k, (title, op) in enumerate(names):
        y = -85 - k * 62
        row = ui(shop, "Row" + title, anchor=(0.5, 1), pos=(0, y), size=(490, 56))
        label(row, "Name", title.upper(), (0, 0.5), (70, 10), (130, 30), 20, WHITE, MIDDLE_LEFT, True)
        dots = []
        for i in range(10):
            d = ui(row, "Dot%d" % i, anchor=(0, 0.5), pos=(20 + i * 22, -14), size=(16, 16), active=(i == 0))
            image(d, ACCENT, ELLIPSE, raycastTarget=False)
            dots.append(d)
        for i in range(10):
            e = ui(row, "Slot%d" % i, anchor=(0, 0.5), pos=(20 + i * 22, -14), size=(16, 16))
            image(e, (1, 1, 1, 0.5), ELLIPSE, outlineWidth=2, raycastTarget=False)
        b = btn(row, "Buy", "", (1, 0.5), (-75, 0), (130, 48), gm, "GameManager." + op, font=22)
        price = label(b, "Price", "100", (0.5, 0.5), (0, 0), (130, 48), 24, (0.1, 0.1, 0.1, 1), bold=True)
        b.add("PriceButton", gameManager=gm.ref(), upgradeRow=k, face=b.ref(), price=price.ref())
        rows[title] = (dots, price)
    guns = ui(shop, "Guns", anchor=(0.5, 0), pos=(0, 50), size=(490, 70))
    label(guns, "Label", "FREE EXTRA GUNS", (0.5, 1), (0, 0), (480, 24), 18, (1, 1, 1, 0.85), bold=True)
    gun_btns = []
    for i, name in enumerate(["MG L", "MG R", "FLAME L", "FLAME R"]):
        gb = btn(guns, "BuyGun%d" % i, name, (0, 0.5), (62 + i * 122, -14), (112, 44), gm, "GameManager.BuyTankGun",
                 argument=i, color=(0.3, 0.7, 0.35, 1), font=18)
        gb.add("PriceButton", gameManager=gm.ref(), tankGunIndex=i, face=gb.ref())
        gun_btns.append(gb)
    return canvas, play, rows, gun_btns


def top_bar():
    canvas = Obj("TopBar", layer=UI)
    screen_canvas(canvas, 8)
    coins = panel(canvas, "Coins", (0, 1), (130, -40), (220, 52))
    icon = ui(coins, "Icon", anchor=(0, 0.5), pos=(30, 0), size=(32, 32))
    image(icon, ACCENT, ELLIPSE, raycastTarget=False)
    t = label(coins, "CoinText", "0", (0, 0.5), (120, 0), (140, 40), 30, WHITE, MIDDLE_LEFT, True)
    return canvas, t


def panels(gm):
    canvas = Obj("Panels", layer=UI)
    screen_canvas(canvas, 10)

    # Each line is a caption ending left of the box's middle and a value starting right of it, so
    # that no number is ever drawn over its caption.
    def line_caption(box, name, caption, y):
        label(box, name, caption, (0.5, 0.5), (-140, y), (260, 40), 26, (1, 1, 1, 0.8), MIDDLE_RIGHT)

    def line_value(parent, name, y, color, anchor=(0.5, 0.5)):
        return label(parent, name, "", anchor, (110, y), (200, 44), 32, color, MIDDLE_LEFT, True)

    def result_panel(name, title, color, caption, lines):
        p = stretch(canvas, name, active=False)
        image(p, (0, 0, 0, 0.55))
        box = panel(p, "Box", (0.5, 0.5), (0, 0), (560, 400), (0.08, 0.09, 0.1, 0.94))
        label(box, "Title", title, (0.5, 1), (0, -55), (520, 70), 52, color, bold=True)
        for caption_name, text_value, y in [("LevelCaption", caption, 85), ("RewardCaption", "REWARD", 45)] + lines:
            line_caption(box, caption_name, text_value, y)
        btn(box, "ContinueBtn", "CONTINUE", (0.5, 0), (-125, 65), (220, 76), gm, "GameManager.ContinueBtn", font=28)
        btn(box, "HomeBtn", "HOME", (0.5, 0), (125, 65), (200, 76), gm, "GameManager.HomeBtn",
            color=(0.25, 0.28, 0.32, 1), text_color=WHITE, font=28)
        return p

    win = result_panel("WinPanel", "VICTORY", (0.4, 0.95, 0.45, 1), "NEXT LEVEL", [])
    lose = result_panel("LosePanel", "TANK LOST", (0.95, 0.35, 0.3, 1), "LEVEL",
                        [("RepairCaption", "REPAIRS", 5), ("NetCaption", "NET CHANGE", -35)])
    lose_box = lose.find("Box")
    repair = line_value(lose_box, "RepairCost", 5, (0.95, 0.45, 0.4, 1))
    net = line_value(lose_box, "NetChange", -35, WHITE)
    # One level and one reward label serve both panels; they stay empty until a panel shows.
    number = line_value(canvas, "LevelNumber", 85, WHITE)
    reward = line_value(canvas, "LevelReward", 45, ACCENT)
    hide = stretch(canvas, "HideEffect", active=False)
    image(hide, (0, 0, 0, 1))
    glow = glow_overlay(canvas)
    return canvas, win, lose, number, reward, hide, glow, (repair, net)


def chevron(parent, color, width):
    """A downward-pointing marker with a dark edge, readable against sky and ground alike."""
    edge = ui(parent, "Edge", size=(width, width * 0.8))
    image(edge, (0.05, 0.05, 0.05, 0.85), TRIANGLE_DOWN, raycastTarget=False)
    fill = ui(edge, "Fill", pos=(0, width * 0.06), size=(width * 0.72, width * 0.58))
    image(fill, color, TRIANGLE_DOWN, raycastTarget=False)
    return edge


def tutorial_ui(turret_sensor):
    tut = Obj("TutorialUI", layer=UI, active=False)
    screen_canvas(tut, 7)
    # The aiming hint rides on the turret sensor, which is active exactly while the player aims.
    aim = turret_sensor.child("AimHint", layer=UI)
    screen_canvas(aim, 7)

    def hint(i, anchor, pos, captions, point_at, active, parent=tut):
        """captions: what to say to a finger or mouse, to a keyboard and to a pad ({Fire} and
        {SwitchView} become the bound key or button)."""
        h = ui(parent, "Hint%d" % i, anchor=anchor, pos=pos, size=(360, 120), active=active)
        bubble = ui(h, "Bubble", size=(360, 70), pos=(0, 25))
        image(bubble, (0.05, 0.05, 0.05, 0.82), ROUNDED, cornerRadius=14, raycastTarget=False)
        caption = label(bubble, "Text", captions[0], (0.5, 0.5), (0, 0), (340, 60), 24, WHITE, bold=True)
        caption.add("DeviceHint", label=caption.ref(), touchText=captions[0], keyboardText=captions[1],
                    controllerText=captions[2])
        hand = ui(h, "Hand", pos=point_at, size=(46, 46))
        image(hand, ACCENT, ELLIPSE, raycastTarget=False)
        return h

    hints = [
        # Shown over the menu too: right of the workshop and above the play button, over nothing.
        hint(0, (1, 0.5), (-215, 40), ("Drag anywhere on the left to drive into the marked zone",
                                       "Drive into the marked zone with {Forward} {Left} {Backward} {Right}",
                                       "Drive into the marked zone with the left stick"), (0, -60), True),
        hint(1, (1, 0), (-400, 230), ("Switch to the gunner's view", "{SwitchView}: switch to the gunner's view",
                                      "{SwitchView}: switch to the gunner's view"), (70, -120), False),
        hint(2, (0.5, 0.75), (0, 0), ("Drag to turn the turret onto the target",
                                      "Turn the turret onto the target with {Left} and {Right}",
                                      "Turn the turret onto the target with the left stick"), (0, -70), True, aim),
        hint(3, (1, 0), (-260, 330), ("Fire!", "{Fire}: fire!", "{Fire}: fire!"), (130, -150), False),
        hint(4, (1, 0), (-400, 230), ("Back to the driving view", "{SwitchView}: back to the driving view",
                                      "{SwitchView}: back to the driving view"), (70, -120), False),
    ]
    # Hint 3 dims the screen everywhere except around the fire button.
    cover_mask = ui(hints[3], "Spotlight", anchor=(0.5, 0.5), pos=(130, -200), size=(210, 210))
    image(cover_mask, (1, 1, 1, 1), ELLIPSE, raycastTarget=False)
    cover_mask.add("Mask", showMaskGraphic=False)
    dim = ui(cover_mask, "Dim", size=(4000, 4000))
    dim.components.append({"type": "CutoutMaskUI", "color": [0, 0, 0, 0.45], "raycastTarget": False})
    return tut, hints


def tutorial_world(gm, game_objects):
    stuff = Obj("TutorialStuff", active=False)
    zone = stuff.child("TutZone", layer=LAYERS["Zone"], pos=(0, 0, -25))
    zone.add("BoxCollider", isTrigger=True, size=[12, 4, 12], center=[0, 2, 0])
    marker = zone.child("Marker", pos=(0, 0.05, 0), scale=(12, 0.1, 12))
    mesh(marker, CYLINDER, "ZoneMarker", castShadows=False)
    target = instance("prefabs/AntiTankGun.json", "AntitankTut", pos=(38, 0, 5), rot=(0, 235, 0), active=False)
    target.overrides = {"HealthControllerEnemy.killCount": False,
                        "HealthControllerEnemy.gameCamera": game_objects["camera3rd"].ref()}
    stuff.attach(target)
    # A chevron over the target while the turret sensor waits for it: the player sees where to aim.
    marker = stuff.child("TargetMarker", layer=UI, pos=(38, 7.5, 5), scale=(0.014, 0.014, 0.014), active=False)
    marker.add("Canvas", worldSpace=True, sortingOrder=-5)
    rect(marker, (0.5, 0.5), (0.5, 0.5), (0, 0), (200, 160))
    chevron(marker, (1.0, 0.85, 0.1, 0.95), 200)
    stuff.add("ShowWhileActive", watched=game_objects["turret_sensor"].ref(), shown=marker.ref())
    zone.add("TutZone", antitankTut=target.ref(), bottomPanel=game_objects["bottom"].ref(), gameManager=gm.ref())
    return stuff, target


# ---------------------------------------------------------------- pools and spawners

def pools(tank_obj):
    root = Obj("Pools")
    near = root.child("NearExplosions")
    far = root.child("FarExplosions")
    for pool, vol in ((near, 1.0), (far, 0.6)):
        objs = []
        for i in range(5):
            e = prefabs.explosion("Explosion%d" % i, vol)
            pool.attach(e)
            objs.append(e)
        pool.add("Enabler", objects=[o.ref() for o in objs], offset=[0, 0.5, 0])
    shells = root.child("ShellPool")
    shell_objs = []
    for i in range(6):
        s = prefabs.shell(tank_obj, near, far)
        s.name = "Shell%d" % i
        shells.attach(s)
        shell_objs.append(s)
    shells.add("ShellManager", shells=[s.ref() for s in shell_objs])
    enemy = enemy_fire_pools(root)
    return root, shells, enemy


# Everything the enemy bullets strike: the tank, the ground, props, trees and rocks, the walls.
BULLET_MASK = mask("Default", "Player", "Prop", "Ground", "Wall")


def enemy_fire_pools(root):
    """The enemies' bullets and what their hits show: sparks and dust for rifle bullets, a blast
    that hurts the tank for a rocket."""
    sparks = root.child("BulletSparks")
    spark_objs = []
    for i in range(16):
        e = sparks.child("Spark%d" % i, active=False)
        particle(e, "Spark", looping=False, duration=0.05, emissionRate=0, burstCount=10, startLifetime=0.3,
                 startSpeed=6, startSize=0.12, endSize=0.05, shapeAngle=60, gravity=1.0, maxParticles=16)
        dust = e.child("Dust")
        particle(dust, "Dust", looping=False, duration=0.05, emissionRate=0, burstCount=4, startLifetime=0.8,
                 startSpeed=1.2, startSize=0.5, endSize=1.4, startColor=[0.55, 0.5, 0.42, 0.6], gravity=-0.05,
                 drag=2.0, shapeAngle=50, maxParticles=8)
        e.add("AudioSource", clip="impact", playOnAwake=True, volume=0.3, spatialBlend=1, minDistance=6,
              maxDistance=90)
        e.add("AutoDisable", lifetime=1.0)
        spark_objs.append(e)
    sparks.add("Enabler", objects=[o.ref() for o in spark_objs])

    blasts = root.child("RocketBlasts")
    blast_objs = []
    for i in range(6):
        b = blasts.child("RocketBlast%d" % i, layer=LAYERS["EnemyBlast"], active=False)
        b.add("PhysicsBody", mass=1, isKinematic=True, useGravity=False)
        b.add("SphereCollider", radius=3.5, isTrigger=True)
        # The blast touches the tank's hull and its turret, one contact each, so a rocket that
        # lands on the tank costs about a tenth of a fresh tank's armour.
        b.add("AreaDamagerEnemy", damage=45)
        b.add("AutoDisable", lifetime=2.5)
        fire = b.child("Fireball", rot=(-90, 0, 0))
        particle(fire, "Fire", looping=False, duration=0.2, emissionRate=0, burstCount=26, startLifetime=0.55,
                 startSpeed=5, startSize=1.1, endSize=1.6, startColor=[1, 0.75, 0.45, 1], shape=SPHERE_SHAPE,
                 shapeRadius=0.5, drag=2.5, gravity=-0.15, maxParticles=32)
        smoke = b.child("Smoke", rot=(-90, 0, 0))
        particle(smoke, "Smoke", looping=False, duration=0.4, emissionRate=0, burstCount=14, startLifetime=1.8,
                 startSpeed=2.5, startSize=1.4, endSize=2.2, startColor=[0.3, 0.29, 0.27, 0.85], shape=SPHERE_SHAPE,
                 shapeRadius=0.8, drag=1.2, gravity=-0.08, maxParticles=24)
        b.child("Sound").add("AudioSource", clip="explosion", playOnAwake=True, volume=0.75, spatialBlend=0.8,
                             minDistance=15, maxDistance=250)
        blast_objs.append(b)
    blasts.add("Enabler", objects=[o.ref() for o in blast_objs], offset=[0, 0.3, 0])

    # Rifle bullets: a ring copied from one template, one a frame, half a second after the start.
    rifle_pool = root.child("RifleBullets")
    template = rifle_pool.child("Template", active=False)
    rifle_bullet(template, sparks)
    rifle_pool.add("BulletManagerEnemy", singleObject=True, totalBullets=48, creationDelay=0.5, theObject=template.ref(),
                   offset=1.0)
    # Rockets: a few placed in the scene.
    rocket_pool = root.child("Rockets")
    rockets = []
    for i in range(8):
        r = rocket_pool.child("Rocket%d" % i, active=False)
        rocket_bullet(r, blasts)
        rockets.append(r)
    rocket_pool.add("BulletManagerEnemy", bullets=[r.ref() for r in rockets], offset=1.0)
    return dict(sparks=sparks, blasts=blasts, rifle=rifle_pool, rockets=rocket_pool)


def rifle_bullet(b, sparks):
    """A small bright tracer with a short trail; the muzzle flash and the crack play where it is
    fired from, as it is shown at the muzzle."""
    b.add("BulletControllerEnemy", bulletspeed=90, rayDis=2, hitEnabler=sparks.ref(), layerMask=BULLET_MASK)
    tracer = b.child("Tracer", scale=(0.07, 0.07, 0.5), rot=(90, 0, 0))
    mesh(tracer, CAPSULE, "Glow", castShadows=False)
    b.child("Trail").add("TrailRenderer", material="Trail", time=0.08, width=0.06, color=[1, 0.82, 0.4, 0.9],
                         minVertexDistance=0.3, castShadows=False)
    flash = b.child("MuzzleFlash")
    particle(flash, "Fire", looping=False, duration=0.03, emissionRate=0, burstCount=6, startLifetime=0.07,
             startSpeed=1.5, startSize=0.35, endSize=0.1, startColor=[1, 0.85, 0.5, 1], shapeAngle=20, maxParticles=8)
    b.add("AudioSource", clip="rifle", playOnAwake=True, volume=0.55, spatialBlend=1, minDistance=10,
          maxDistance=160)
    return tracer


def rocket_bullet(b, blasts):
    """A rocket: a bullet of no damage whose hit shows a blast that does the hurting."""
    b.add("BulletControllerEnemy", bulletspeed=35, rayDis=1.2, hitEnabler=blasts.ref(), layerMask=BULLET_MASK)
    part(b, "Body", CYLINDER, "TankDark", (0, 0, 0), (0.14, 0.6, 0.14), rot=(90, 0, 0))
    part(b, "Nose", CONE, "Glow", (0, 0, 0.4), (0.14, 0.22, 0.14), rot=(90, 0, 0))
    b.child("Trail", pos=(0, 0, -0.3)).add("TrailRenderer", material="Smoke", time=0.45, width=0.28,
                                            color=[0.85, 0.82, 0.78, 0.7], minVertexDistance=0.3,
                                            castShadows=False)
    flash = b.child("Backblast", rot=(0, 180, 0))
    particle(flash, "Fire", looping=False, duration=0.05, emissionRate=0, burstCount=12, startLifetime=0.25,
             startSpeed=4, startSize=0.6, endSize=1.2, startColor=[1, 0.8, 0.5, 1], shapeAngle=25, maxParticles=16)
    b.add("AudioSource", clip="rocket", playOnAwake=True, volume=0.7, spatialBlend=1, minDistance=10,
          maxDistance=180)


def enemy_templates(camera, aim_point, fire):
    t = Obj("EnemyTemplates")
    out = {}
    for name in ("Rifleman", "Rocketman", "Jeep", "AntiTankGun", "Helicopter", "Carrier"):
        inst = instance("prefabs/%s.json" % name, name, active=False)
        inst.overrides = {"HealthControllerEnemy.gameCamera": camera.ref()}
        t.attach(inst)
        out[name] = inst
    for name, pool in (("Rifleman", fire["rifle"]), ("Rocketman", fire["rockets"])):
        controller = name + "ControllerEnemy"
        out[name].overrides.update({controller + ".player": aim_point.ref(), controller + ".bulletManager": pool.ref()})
    return t, out


def spawners(game_root, templates, points, hud_out, pads):
    main = game_root.child("EnemySpawner")
    # Before the spawner, so that each frame it has picked the next infantryman's kind first.
    main.add("InfantryMix", riflemanTemplate=templates["Rifleman"].ref(), rocketmanTemplate=templates["Rocketman"].ref(),
             rocketmenInLevel=[l[5] for l in LEVELS], spawner=main.ref())
    main.add("EnemySpawner", spawnTime=5, enemies=[templates["Rifleman"].ref(), templates["Jeep"].ref(),
                                                   templates["AntiTankGun"].ref()],
             insPlaces=[p.ref() for p in points], blankStar=hud_out["blank_star"].ref(),
             blankStarParent=hud_out["kill_row"].ref(), killCounterGroup=hud_out["kill_row"].ref())
    extra = game_root.child("ExtraSpawner")
    extra.add("EnemySpawnerUnlimmited", spawnTime=25, enemies=[templates["Helicopter"].ref()],
              insPlaces=[p.ref() for p in pads])
    return main, extra


def machine_gun_bullets(pools_root):
    """The machine guns' shared ring of tracer bullets and the ring of sparks where they strike."""
    hits = pools_root.child("BulletHits")
    sparks = []
    for i in range(10):
        e = hits.child("Hit%d" % i, active=False)
        particle(e, "Spark", looping=False, duration=0.1, playOnAwake=True, emissionRate=0, burstCount=10,
                 startLifetime=0.3, startSpeed=7, startSize=0.18, endSize=0.4, shape=SPHERE_SHAPE, shapeRadius=0.1,
                 gravity=0.8, maxParticles=12)
        dust = e.child("Dust")
        particle(dust, "Dust", looping=False, duration=0.1, playOnAwake=True, emissionRate=0, burstCount=3,
                 startLifetime=0.7, startSpeed=1.2, startSize=0.6, endSize=2.0, startColor=[0.6, 0.55, 0.45, 0.5],
                 shape=SPHERE_SHAPE, shapeRadius=0.2, maxParticles=4)
        e.add("AutoDisable", lifetime=0.8)
        sparks.append(e)
    hits.add("Enabler", objects=[o.ref() for o in sparks])
    ring = pools_root.child("MachineGunBullets")
    bullets = []
    for i in range(24):
        b = ring.child("Bullet%d" % i, active=False)
        # A tracer: a short glowing streak along the flight.
        mesh(b.child("Tracer", pos=(0, 0, -0.8), scale=(0.07, 0.07, 1.6)), BOX, "Glow", castShadows=False)
        # 160 units a second is 3.2 per physics step: the 4-unit ray looks past each step.
        b.add("BulletControllerPlayer", bulletspeed=160, rayDis=4, hitEnabler=hits.ref(),
              layerMask=mask("Default", "Enemy", "Vehicle", "Prop", "Ground", "Wall"))
        bullets.append(b)
    # Aimed a unit above the target's feet, where a soldier's body and a vehicle's hull are.
    ring.add("BulletManagerPlayer", bullets=[b.ref() for b in bullets], offset=1)
    return ring


def extra_guns(tank_obj, bullets):
    """The four extra guns of the shop, mounted on the tank and inactive until bought: two machine
    guns on the front corners, two flame throwers at the back."""
    guns_root = tank_obj.child("ExtraGuns")
    sensor_layer = LAYERS["Sensor"]
    out = []
    for i, (x, kind) in enumerate([(-1.2, "MG"), (1.2, "MG"), (-1.3, "Flame"), (1.3, "Flame")]):
        mg = kind == "MG"
        g = guns_root.child("%s%d" % (kind, i), pos=(x, 0.8 if mg else 0.55, 1.8 if mg else -1.6), active=False)
        part(g, "Base", CYLINDER, "TankDark", (0, 0, 0), (0.4, 0.3, 0.4))
        pivot = g.child("Pivot", pos=(0, 0.2, 0))
        sensor = g.child("Sensor", layer=sensor_layer)
        # The machine guns reach a helicopter hanging at its firing distance (99) above the tank.
        sensor.add("SphereCollider", radius=100 if mg else 11, isTrigger=True)
        if mg:
            part(pivot, "Receiver", BOX, "TankDark", (0, 0, 0.1), (0.22, 0.22, 0.5))
            part(pivot, "Barrel", CYLINDER, "Metal", (0, 0, 0.6), (0.09, 0.9, 0.09), rot=(90, 0, 0))
            muzzle = pivot.child("Muzzle", pos=(0, 0, 1.1))
            g.add("AudioSource", clip="machinegun", volume=0.35, spatialBlend=0.5, minDistance=10, maxDistance=200)
            g.add("MachineGunController", gun=pivot.ref(), gunOutput=muzzle.ref(), audioSource1=g.ref(),
                  bulletManager=bullets.ref(), damage=60)
            sensor.add("MachineGunSensor", controller=g.ref())
        else:
            part(pivot, "Tank", CYLINDER, "BarrelRed", (0, 0, -0.1), (0.3, 0.5, 0.3), rot=(90, 0, 0))
            part(pivot, "Nozzle", BOX, "Metal", (0, 0, 0.45), (0.18, 0.18, 0.7))
            flame = pivot.child("Flame", pos=(0, 0, 0.85))
            # White-hot at the nozzle, orange, then a dark red that fades into smoke.
            particle(flame, "Fire", looping=True, playOnAwake=False, emissionRate=120, startLifetime=0.6,
                     startSpeed=15, startSize=0.6, endSize=4.5, shapeAngle=7, shapeRadius=0.08, gravity=-0.15,
                     drag=0.8, maxParticles=96,
                     colorOverLifetime=[[1, 0.95, 0.8, 1], [1, 0.7, 0.25, 1], [0.95, 0.35, 0.08, 1],
                                        [0.35, 0.1, 0.05, 0.6]])
            flame.add("AudioSource", clip="flame", loop=True, volume=0.5, spatialBlend=0.5, minDistance=10,
                      maxDistance=150)
            # Where the flame reaches: switched on for a tenth of a second at every pulse.
            damager = pivot.child("Damager", layer=sensor_layer, pos=(0, 0, 6.5), active=False)
            damager.add("SphereCollider", radius=3.2, isTrigger=True)
            damager.add("FlameDamagerEnemy", damage=40)
            g.add("FlameThrower", gun=pivot.ref(), damager=damager.ref(), flameParticle=flame.ref(),
                  audioSource1=flame.ref())
            sensor.add("FlameThrowerSensor", controller=g.ref())
        out.append(g)
    return out


def minimap_camera(game_root, tank_obj, frame):
    # Its markers sit just under it and climb with whatever they mark (a helicopter), so it also
    # sees above itself: an orthographic view has no eye point.
    cam = game_root.child("MinimapCamera", pos=(tank_obj.pos[0], prefabs.MINIMAP_CAMERA_HEIGHT, tank_obj.pos[2]),
                          rot=(90, 0, 0))
    cam.add("Camera", orthographic=True, orthographicSize=60, depth=2, clearFlags=SOLID_COLOR,
            backgroundColor=[0.2, 0.25, 0.2, 1], rect=[0.8153, 0.6556, 0.1688, 0.3],
            cullingMask=mask("Default", "Ground", "Prop", "Wall", "Minimap", "Player"), nearClipPlane=-150, farClipPlane=300,
            redrawInterval=0.1)  # 10 Hz: enough for a map, a sixth of the cost
    cam.add("CameraMinimap", target=tank_obj.ref())
    cam.add("CameraFitsWidget", widget=frame.ref(), inset=6)
    return cam


# ---------------------------------------------------------------- the whole scene

def build():
    gm = Obj("GameManager")
    tank_obj, tp = tank()
    rig, cam3, follow, menu_cam = cameras(tank_obj)
    game_root = Obj("Game", active=False)
    hud_canvas, ho = hud(game_root, gm, tank_obj)
    damage_marker(hud_canvas, tank_obj, [tp["fps_cam"], cam3])
    mm_cam = minimap_camera(game_root, tank_obj, ho["minimap"])
    pools_root, shell_pool, enemy_fire = pools(tank_obj)
    templates_root, templates = enemy_templates(cam3, tp["ground_point"], enemy_fire)
    sp_root, points = spawn_points()
    lp_root, lpoints = level_points()
    airfield, pads = helipads()
    spawner, extra = spawners(game_root, templates, points, ho, pads)
    drill_range(game_root, templates, spawner, tank_obj)
    car_bullets, heavy_shots = vehicles.pools(pools_root)
    vehicles.arm(templates, tp["ground_point"], car_bullets, heavy_shots)
    vehicles.carrier_spawner(game_root, templates["Carrier"], points)
    menu_canvas, play_btn, shop_rows, gun_btns = menu(gm)
    top, coin_text = top_bar()
    panels_canvas, win, lose, number, reward, hide, glow, (repair, net) = panels(gm)
    tut_ui, hints = tutorial_ui(tp["turret_sensor"])
    tut_stuff, tut_target = tutorial_world(gm, {"bottom": ho["bottom"], "camera3rd": cam3,
                                                "turret_sensor": tp["turret_sensor"]})
    vehicles.arm_tutorial_target(tut_target, tp["ground_point"], heavy_shots)
    envs = [environment(i, th) for i, th in enumerate(THEMES)]
    cam3.add("OccluderHider", target=tank_obj.ref(), occluderRoots=[e.find("Decoration").ref() for e in envs])
    events = Obj("EventSystem")
    events.add("EventSystem")
    events.add("DesktopControls", fireButton=ho["shoot_btn"].ref(), viewButton=ho["view_btn"].ref(),
               confirmButtons=[play_btn.ref(), win.find("Box/ContinueBtn").ref(), lose.find("Box/ContinueBtn").ref()])

    tank_guns = extra_guns(tank_obj, machine_gun_bullets(pools_root))

    health = tank_obj.add("HealthControllerPlayer", maxHealth=1000, healthLine=ho["health_fill"].ref(),
                          healthCanvas=ho["health_bar"].ref(), fullHealthColor=[0.2, 0.85, 0.25, 1],
                          midHealthColor=[0.95, 0.85, 0.2, 1], lowHealthColor=[0.95, 0.45, 0.1, 1],
                          zeroHealthColor=[0.85, 0.1, 0.1, 1], reduceGlowSpeed=1, glowImage=glow.ref())
    # The hull turns rotSpeed x 50 / 60 degrees a second (about 50) and the turret turretSpeed (40):
    # a new player faces an enemy beside the tank in about two seconds.
    tank_obj.add("TankController", acceleration=10, stoppingSpeed=2, rotSpeed=60, chainSpeed=0.6, turretSpeed=40,
                 outputRayDis=200, speedFactor=0.4, speedLimit=1, tankGuns=[g.ref() for g in tank_guns],
                 turretBody=tp["turret_body"].ref(), turret=tp["gun"].ref(), output=tp["muzzle"].ref(),
                 crosshair=ho["crosshair3rd"].ref(), chainRenderer1=tp["track_l"].ref(),
                 chainRenderer2=tp["track_r"].ref(), joystickManager=ho["joystick_panel"].ref(),
                 dustParticle1=tp["dusts1"][0].ref(), dustParticle2=tp["dusts2"][0].ref(), maxEmissionRate=50,
                 speedThreshold=1.2, crosshairMask=mask("Default", "Enemy", "Vehicle", "Prop", "Ground", "Wall"),
                 audioSource1=tp["gun_sound"].ref(), audioSource2=tp["engine"].ref(), healthController=tank_obj.ref(),
                 groundForce=10, dusts1=[d.ref() for d in tp["dusts1"]], dusts2=[d.ref() for d in tp["dusts2"]],
                 skids1=[s.ref() for s in tp["skids1"]], skids2=[s.ref() for s in tp["skids2"]],
                 shootParticle=tp["flash"].ref(), dustParticle=tp["ground_dust"].ref(), shellManager=shell_pool.ref(),
                 bodyAnimator=tank_obj.ref(), shootButton=ho["shoot_btn"].ref(), shootBtnCover=ho["cover"].ref(),
                 explosionParticle=tp["explosion"].ref(), fireParticle=tp["fire"].ref(), deathForce=60,
                 thisRenderer=[c.ref() for c in (tp["hull"].children + tp["turret_body"].children[:3])
                               if c.components and c.components[0]["type"] == "MeshRenderer"] +
                              [tp["track_l"].ref(), tp["track_r"].ref()],
                 burnedMat="Burned")
    tp["sensor"].add("TankAvoidSensor", tankController=tank_obj.ref())
    tp["turret_sensor"].add("TurretSensor", joystickPanel=ho["joystick_panel"].ref(), shootBtn=ho["shoot_btn"].ref(),
                            joystickManager=ho["joystick_panel"].ref(), gameManager=gm.ref())

    sun_obj = sun()
    for env, th in zip(envs, THEMES):
        cycles.add_theme_cycle(env, th, sun_obj, tank_obj)
    tank_dot = prefabs.minimap_dot(tank_obj, "PlayerMarker", size=7, ground=tank_obj.pos[1])
    tank_dot.components[-1]["MinimapCam"] = mm_cam.ref()
    gm.add("GameManager",
           enemy1InLevel=[l[0] for l in LEVELS], enemy2InLevel=[l[1] for l in LEVELS],
           enemy3InLevel=[l[2] for l in LEVELS], enemy4InLevel=[l[3] for l in LEVELS],
           menuCanvas=menu_canvas.ref(), menuCamera=menu_cam.ref(), game=game_root.ref(), camera3rdView=cam3.ref(),
           cameraFPS=tp["fps_cam"].ref(), FPSpanel=ho["fps_panel"].ref(), crosshair3rd=ho["crosshair3rd"].ref(),
           levelFlags=[], levelPoints=[p.ref() for p in lpoints], coinText=coin_text.ref(),
           tankController=tank_obj.ref(), envStates=[l[4] for l in LEVELS], crosshair1=ho["crosshair3rd"].ref(),
           crosshair2=ho["sight"].ref(), crosshairColors=[th["crosshair"] for th in THEMES],
           envs=[e.ref() for e in envs], skyMats=[th["sky"] for th in THEMES], directionalLight=sun_obj.ref(),
           lightColors=[th["light"] for th in THEMES], joystickManager=ho["joystick_panel"].ref(),
           winPanel=win.ref(), losePanel=lose.ref(), canvasMinimap=ho["minimap"].ref(), cameraMinimap=mm_cam.ref(),
           bottomPanel=ho["bottom"].ref(), shootBtn=ho["shoot_btn"].ref(), joystickPanel=ho["joystick_panel"].ref(),
           tankHealthbar=ho["health_bar"].ref(), levelNumberText=number.ref(), levelRewardText=reward.ref(),
           repairCostText=repair.ref(), netChangeText=net.ref(),
           hideEffect=hide.ref(), tutUI=tut_ui.ref(), tutStuff=tut_stuff.ref(), firstSpawner=spawner.ref(),
           turretSensor=tp["turret_sensor"].ref(), handTuts=[h.ref() for h in hints],
           upgradePricesText=[shop_rows[k][1].ref() for k in ("Damage", "Armour", "Wheels", "Reload")],
           damageDots=[d.ref() for d in shop_rows["Damage"][0]], armorDots=[d.ref() for d in shop_rows["Armour"][0]],
           wheelsDots=[d.ref() for d in shop_rows["Wheels"][0]], reloadDots=[d.ref() for d in shop_rows["Reload"][0]],
           tankGunBuyBtns=[b.ref() for b in gun_btns], tankGuns=[g.ref() for g in tank_guns])

    w = world()
    cover(w)
    towers(w, cam3)
    roots = [settings_object(), sun_obj, gm, w, airfield] + envs + [sp_root, lp_root, tank_obj, rig, follow, menu_cam, game_root,
                                                          pools_root, templates_root, menu_canvas, top, panels_canvas,
                                                          tut_ui, tut_stuff, events, vehicles.traffic(),
                                                          cycles.landmarks()]
    roots += cycles.frame_time_display()
    return roots
