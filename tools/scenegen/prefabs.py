"""Enemies, props, shells and explosions: the repeated things of the battlefield, as prefab files."""
from scene import *

ENEMY = LAYERS["Enemy"]
LIMB = LAYERS["Limb"]
PROP = LAYERS["Prop"]
PIECE = LAYERS["Piece"]
BLAST = LAYERS["Blast"]
MINIMAP = LAYERS["Minimap"]
WORLD_SPACE_UI = True


def health_bar(root, height, width=1.6):
    """A small bar over an enemy, drawn on a world-space canvas that turns to face the camera."""
    bar = root.child("HealthBar", layer=LAYERS["UI"], pos=(0, height, 0), scale=(0.01, 0.01, 0.01))
    bar.add("Canvas", **({"worldSpace": True} if WORLD_SPACE_UI else {}), sortingOrder=-10)
    rect(bar, (0.5, 0.5), (0.5, 0.5), (0, 0), (width * 100, 22))
    back = stretch(bar, "Back")
    image(back, (0.08, 0.08, 0.08, 0.75), ROUNDED, cornerRadius=6)
    fill = ui(bar, "Fill", anchor=(0, 0), anchor_max=(1, 1), size=(-6, -6))
    image(fill, (0.92, 0.22, 0.16, 1), ROUNDED, cornerRadius=4, imageType=FILLED, fillMethod=HORIZONTAL, fillAmount=1)
    return bar, fill


def minimap_dot(root, color_material="Marker", size=6):
    dot = root.child("MinimapDot", layer=MINIMAP, pos=(0, 40, 0), scale=(size, 0.2, size))
    mesh(dot, CYLINDER, color_material, castShadows=False, receiveShadows=False)
    return dot


def enemy_health(root, bar, fill, dot, max_health, hittable=False, kill_count=True, ragdoll=None):
    fields = dict(maxHealth=max_health, hasHealthCanvas=True, healthLine=fill.ref(), healthCanvas=bar.ref(),
                  dot=dot.ref(), killCount=kill_count, hittable=hittable)
    if ragdoll is not None:
        fields["ragdollManager"] = ragdoll.ref()
    root.add("HealthControllerEnemy", **fields)


def soldier_body(root, uniform="EnemySand", power=6.0, disappear=True, arm_rifle=True, animator=None):
    """A figure of limbs joined at the hips, shoulders and neck: inert while alive, a ragdoll at death."""
    body = root.child("Body", layer=LIMB)
    limbs = {}

    def limb(name, parent, pos, size, kind=BOX, mat=uniform, mass=1.0):
        l = parent.child(name, layer=LIMB, pos=pos)
        l.add("PhysicsBody", mass=mass, isKinematic=True, drag=0.1, angularDrag=0.5)
        if kind == SPHERE:
            l.add("SphereCollider", radius=size[0] * 0.5)
        else:
            l.add("BoxCollider", size=list(size))
        part(l, "Mesh", kind, mat, (0, 0, 0), size)
        limbs[name] = l
        return l

    pelvis = limb("Pelvis", body, (0, 1.0, 0), (0.42, 0.28, 0.26), mass=3)
    torso = limb("Torso", pelvis, (0, 0.42, 0), (0.46, 0.56, 0.28), mass=3)
    head = limb("Head", torso, (0, 0.45, 0), (0.26, 0.26, 0.26), SPHERE, "Skin", mass=1)
    part(head, "Helmet", SPHERE, "TankDark", (0, 0.07, 0), (0.3, 0.18, 0.3))
    arm_l = limb("ArmL", torso, (-0.33, 0.02, 0), (0.14, 0.55, 0.14))
    arm_r = limb("ArmR", torso, (0.33, 0.02, 0), (0.14, 0.55, 0.14))
    if arm_rifle:
        part(arm_r, "Rifle", BOX, "Metal", (0.0, -0.2, 0.3), (0.06, 0.1, 0.8))
    leg_l = limb("LegL", pelvis, (-0.12, -0.5, 0), (0.17, 0.72, 0.17), mat="TankDark", mass=2)
    leg_r = limb("LegR", pelvis, (0.12, -0.5, 0), (0.17, 0.72, 0.17), mat="TankDark", mass=2)
    joints = [(torso, pelvis, (0, -0.25, 0)), (head, torso, (0, -0.13, 0)), (arm_l, torso, (0, 0.25, 0)),
              (arm_r, torso, (0, 0.25, 0)), (leg_l, pelvis, (0, 0.35, 0)), (leg_r, pelvis, (0, 0.35, 0))]
    for l, parent, anchor in joints:
        l.add("ConeTwistJoint", connectedBody=parent.ref(), anchor=list(anchor), axis=[0, 1, 0],
              swingLimit1=40, swingLimit2=40, twistLimit=20)
    body.add("Animator", **(animator or dict(
        parameters=[{"name": "Run", "value": False}, {"name": "Shoot", "trigger": True}],
        states=[{"name": "Idle", "swings": [
            {"bone": "Pelvis/Torso", "axis": [1, 0, 0], "degrees": 3, "frequency": 1.2}]},
            {"name": "Run", "parameter": "Run", "value": True, "swings": [
                {"bone": "Pelvis/LegL", "axis": [1, 0, 0], "degrees": 35, "frequency": 8},
                {"bone": "Pelvis/LegR", "axis": [1, 0, 0], "degrees": 35, "frequency": 8, "phase": 3.14159},
                {"bone": "Pelvis/Torso/ArmL", "axis": [1, 0, 0], "degrees": 25, "frequency": 8, "phase": 3.14159},
                {"bone": "Pelvis/Torso/ArmR", "axis": [1, 0, 0], "degrees": 25, "frequency": 8}]}])))
    body.add("RagdollManager", animator=body.ref(), attackerPower=power, upPower=1.0, pelvisRb=pelvis.ref(),
             soldierT=root.ref(), noAnimator=False, disappear=disappear)
    return body, limbs


def held(bone, axis, degrees):
    """A pose held still: a swing of frequency 0 at its peak."""
    return {"bone": bone, "axis": axis, "degrees": degrees, "frequency": 0, "phase": 90}


# Running: legs and arms swing in opposition at a jogging cadence, the body leans into the run.
# Aiming (standing and firing): the weapon arm comes up level, the other supports it, feet apart.
INFANTRY_ANIMATOR = dict(
    parameters=[{"name": "isRunning", "value": False}],
    states=[
        {"name": "Run", "parameter": "isRunning", "value": True, "swings": [
            {"bone": "Pelvis/LegL", "axis": [1, 0, 0], "degrees": 38, "frequency": 1.7},
            {"bone": "Pelvis/LegR", "axis": [1, 0, 0], "degrees": 38, "frequency": 1.7, "phase": 180},
            {"bone": "Pelvis/Torso/ArmL", "axis": [1, 0, 0], "degrees": 30, "frequency": 1.7, "phase": 180},
            held("Pelvis/Torso", [1, 0, 0], 9),
            held("Pelvis/Torso/ArmR", [1, 0, 0], -35)]},
        {"name": "Aim", "parameter": "isRunning", "value": False, "swings": [
            held("Pelvis/Torso/ArmR", [1, 0, 0], -82),
            held("Pelvis/Torso/ArmL", [1, 0, 0], -70),
            held("Pelvis/LegL", [0, 0, 1], -7),
            held("Pelvis/LegR", [1, 0, 0], 12)]},
    ])

# A gunner at his post: weapon up; his spine is turned by his controller, not by a clip.
GUNNER_ANIMATOR = dict(
    parameters=[{"name": "isRunning", "value": False}],
    states=[{"name": "Aim", "swings": [held("Pelvis/Torso/ArmR", [1, 0, 0], -82),
                                       held("Pelvis/Torso/ArmL", [1, 0, 0], -70)]}])

# Where infantry look for props to steer round: props, trees and rocks, the field's walls.
INFANTRY_PROPS = mask("Prop", "Default", "Wall")
# What stands between a soldier and the tank: anything solid but other enemies and the ground.
INFANTRY_SIGHT = mask("Default", "Player", "Prop", "Wall")


def infantry(name, controller, uniform, max_health, weapon, **tuning):
    """A soldier who runs at the tank, stands and fires: a rifleman or a rocket soldier."""
    root = Obj(name, tag="Enemy", layer=ENEMY, active=False)
    root.add("PhysicsBody", mass=70, isKinematic=True, useGravity=False)
    root.add("CapsuleCollider", radius=0.4, height=1.9, center=[0, 0.95, 0])
    body, limbs = soldier_body(root, uniform=uniform, arm_rifle=False, animator=INFANTRY_ANIMATOR)
    gun, muzzle = weapon(limbs["Torso"])
    death = root.child("DeathSound", pos=(0, 1.2, 0))
    death.add("AudioSource", clip="impact", volume=0.7, spatialBlend=1, minDistance=8, maxDistance=120)
    sensors = {}
    for side, x, yaw in (("Front", 0, 0), ("Left", -0.3, -35), ("Right", 0.3, 35)):
        sensors[side] = root.child("Sensor" + side, pos=(x, 0.6, 0.5), rot=(0, yaw, 0))
    bar, fill = health_bar(root, 2.3, 1.2)
    dot = minimap_dot(root)
    enemy_health(root, bar, fill, dot, max_health, hittable=True, ragdoll=body)
    root.add(controller, gun=gun.ref(), gunOutput=muzzle.ref(), animator=body.ref(), healthController=root.ref(),
             layerMask=INFANTRY_SIGHT, audioSource1=death.ref(), moveSpeed=0.07, turnSpeed=4, rayDis1=9,
             rayDis2=5, avoidingSpeed=5, addingAngle1=50, addingAngle2=45, propLayer=INFANTRY_PROPS,
             frontSensor=sensors["Front"].ref(), leftSensor=sensors["Left"].ref(),
             rightSensor=sensors["Right"].ref(), **tuning)
    return root


def rifle(torso):
    gun = torso.child("Gun", pos=(0.14, 0.1, 0.22))
    part(gun, "Stock", BOX, "Wood", (0, -0.02, -0.12), (0.07, 0.12, 0.3))
    part(gun, "Barrel", BOX, "Metal", (0, 0, 0.25), (0.05, 0.07, 0.6))
    part(gun, "Magazine", BOX, "Metal", (0, -0.1, 0.1), (0.04, 0.14, 0.07))
    muzzle = gun.child("Muzzle", pos=(0, 0, 0.6))
    return gun, muzzle


def rocket_tube(torso):
    gun = torso.child("Gun", pos=(0.2, 0.32, 0.0))
    part(gun, "Tube", CYLINDER, "TankGreen", (0, 0, 0.1), (0.2, 1.3, 0.2), rot=(90, 0, 0))
    part(gun, "Warhead", CONE, "TankDark", (0, 0, 0.85), (0.24, 0.3, 0.24), rot=(90, 0, 0))
    part(gun, "Grip", BOX, "Metal", (0, -0.14, 0.15), (0.05, 0.18, 0.06))
    muzzle = gun.child("Muzzle", pos=(0, 0, 1.05))
    return gun, muzzle


def rifleman():
    # Fires every 2.5 seconds of sight: often enough that a tank parked in front of a squad feels it.
    return infantry("Rifleman", "RiflemanControllerEnemy", "EnemySand", 300, rifle, shootTime=2.5)


def rocketman():
    return infantry("Rocketman", "RocketmanControllerEnemy", "TankGreen", 350, rocket_tube)


def wreck(root, height):
    """Smoke and flames for a vehicle that has been knocked out."""
    w = root.child("Wreck", pos=(0, height, 0), rot=(-90, 0, 0), active=False)
    w.add("ParticleEffect", material="Fire", looping=True, emissionRate=22, startLifetime=0.8, startSpeed=2.2,
          startSize=1.1, endSize=0.3, gravity=-0.2, shapeRadius=0.8, maxParticles=48)
    smoke = w.child("Smoke")
    smoke.add("ParticleEffect", material="Smoke", looping=True, emissionRate=10, startLifetime=3.5, startSpeed=2.5,
              startSize=1.4, endSize=4.0, startColor=[0.12, 0.11, 0.10, 0.8], gravity=-0.06, shapeRadius=0.6,
              maxParticles=48)
    w.add("AudioSource", clip="explosion", playOnAwake=True, volume=0.8, spatialBlend=1, minDistance=15,
          maxDistance=250)
    root.add("WreckOnDeath", health=root.ref(), wreckEffect=w.ref())
    return w


def wheels(root, positions, radius, width, material="TankDark"):
    for i, p in enumerate(positions):
        w = root.child("Wheel%d" % i, pos=p, rot=(0, 0, 90))
        mesh(w, CYLINDER, material)
        w.scale = (radius * 2, width, radius * 2)
        w.add("Rotator", rotationSpeed=0, targetAxis=[0, 1, 0], stopRotating=True)


def jeep():
    root = Obj("Jeep", tag="Enemy", layer=ENEMY, active=False)
    root.add("PhysicsBody", mass=1500, isKinematic=True, useGravity=False)
    root.add("BoxCollider", size=[2.2, 1.6, 4.2], center=[0, 1.0, 0])
    part(root, "Chassis", BOX, "EnemySand", (0, 0.9, 0), (2.1, 0.7, 4.1))
    part(root, "Cabin", BOX, "EnemySand", (0, 1.55, -0.4), (1.9, 0.65, 2.0))
    part(root, "Windscreen", BOX, "Glass", (0, 1.6, 0.62), (1.8, 0.55, 0.06), rot=(-15, 0, 0))
    part(root, "GunMount", CYLINDER, "Metal", (0, 2.05, -0.6), (0.3, 0.35, 0.3))
    part(root, "Gun", BOX, "Metal", (0, 2.2, 0.1), (0.12, 0.12, 1.4))
    wheels(root, [(-1.1, 0.45, 1.3), (1.1, 0.45, 1.3), (-1.1, 0.45, -1.3), (1.1, 0.45, -1.3)], 0.45, 0.35)
    bar, fill = health_bar(root, 3.2)
    dot = minimap_dot(root, size=8)
    enemy_health(root, bar, fill, dot, 1500)
    wreck(root, 1.6)
    return root


def antitank():
    root = Obj("AntiTankGun", tag="Enemy", layer=ENEMY, active=False)
    root.add("PhysicsBody", mass=900, isKinematic=True, useGravity=False)
    root.add("BoxCollider", size=[2.4, 2.6, 3.2], center=[0, 1.3, 0])
    gun = root.child("Gun", pos=(0, 0, 0))
    part(gun, "Carriage", BOX, "TankDark", (0, 0.55, -0.3), (1.2, 0.3, 2.2))
    part(gun, "Shield", BOX, "TankGreen", (0, 1.05, 0.5), (2.0, 1.0, 0.08), rot=(-8, 0, 0))
    part(gun, "Barrel", CYLINDER, "Metal", (0, 1.0, 1.6), (0.18, 2.4, 0.18), rot=(90, 0, 0))
    part(gun, "Trail", BOX, "TankDark", (0, 0.3, -1.6), (0.25, 0.2, 1.8), rot=(8, 0, 0))
    wheels(gun, [(-0.85, 0.5, 0.2), (0.85, 0.5, 0.2)], 0.5, 0.2)
    for i, x in enumerate((-0.8, 0.8)):
        crew = root.child("Crew%d" % i, pos=(x, 0, -1.2))
        soldier_body(crew, uniform="TankGreen", power=8, disappear=False)
    bar, fill = health_bar(root, 2.8)
    dot = minimap_dot(root, size=8)
    enemy_health(root, bar, fill, dot, 1000)
    wreck(root, 1.0)
    return root


def helicopter():
    root = Obj("Helicopter", tag="Enemy", layer=ENEMY, active=False)
    root.add("PhysicsBody", mass=3000, isKinematic=True, useGravity=False)
    root.add("BoxCollider", size=[2.6, 2.4, 7.0], center=[0, 14, -0.5])
    hull = root.child("Hull", pos=(0, 14, 0))
    part(hull, "Cabin", SPHERE, "EnemySand", (0, 0, 0.6), (2.4, 2.2, 3.8))
    part(hull, "Tail", BOX, "EnemySand", (0, 0.3, -3.2), (0.5, 0.5, 4.2))
    part(hull, "Fin", BOX, "EnemySand", (0, 0.9, -5.1), (0.15, 1.4, 0.9))
    part(hull, "SkidL", BOX, "Metal", (-0.9, -1.3, 0.3), (0.12, 0.12, 3.2))
    part(hull, "SkidR", BOX, "Metal", (0.9, -1.3, 0.3), (0.12, 0.12, 3.2))
    rotor = hull.child("Rotor", pos=(0, 1.25, 0.3))
    rotor.add("Rotator", rotationSpeed=720, targetAxis=[0, 1, 0])
    part(rotor, "BladeA", BOX, "TankDark", (0, 0, 0), (0.3, 0.05, 9.0))
    part(rotor, "BladeB", BOX, "TankDark", (0, 0, 0), (9.0, 0.05, 0.3))
    sound = root.child("RotorSound")
    sound.add("AudioSource", clip="helicopter", loop=True, playOnAwake=True, volume=0.5, spatialBlend=1,
              minDistance=10, maxDistance=160)
    bar, fill = health_bar(root, 17)
    dot = minimap_dot(root, size=9)
    enemy_health(root, bar, fill, dot, 1500, kill_count=False)
    wreck(root, 14)
    return root


def tower_gunner():
    """A gunner at his post on a tower's deck (the tower itself belongs to the battlefield). Only his
    spine turns; his shots are sound only. His body falls from the deck when he dies."""
    root = Obj("TowerGunner", tag="Enemy", layer=ENEMY, active=False)
    root.add("PhysicsBody", mass=80, isKinematic=True, useGravity=False)
    root.add("CapsuleCollider", radius=0.45, height=1.9, center=[0, 0.95, 0])
    body, limbs = soldier_body(root, power=5, disappear=False, arm_rifle=False, animator=GUNNER_ANIMATOR)
    gun, muzzle = rifle(limbs["Torso"])
    laser = muzzle.child("Laser")
    laser.add("LineRenderer", material="Laser", positions=[[0, 0, 0], [0, 0, 45]], width=0.03,
              color=[1, 0.15, 0.1, 0.8], useWorldSpace=False, castShadows=False)
    shot = root.child("ShotSound", pos=(0, 1.5, 0))
    shot.add("AudioSource", clip="rifle", volume=0.8, spatialBlend=1, minDistance=12, maxDistance=220)
    bar, fill = health_bar(root, 2.4, 1.2)
    dot = minimap_dot(root)
    # Towers stand outside the level's roster: a gunner's death does not count towards the win.
    enemy_health(root, bar, fill, dot, 400, ragdoll=body, kill_count=False)
    root.add("TowermanControllerEnemy", shootingDistance=40, spine=limbs["Torso"].ref(), laser=laser.ref(),
             healthController=root.ref(), sensorAudioSource=shot.ref())
    return root


def prop(name, kind, material, size, pieces, force=6.0, unhittable=False, extra=None):
    """A prop modelled whole and as pre-broken pieces that burst, tumble and settle."""
    root = Obj(name, tag="Prop", layer=PROP)
    root.add("BoxCollider", size=list(size), center=[0, size[1] / 2, 0])
    root.add("NavMeshObstacle", center=[0, size[1] / 2, 0], size=list(size))
    intact = root.child("Intact")
    mesh(intact, kind, material)
    intact.pos = (0, size[1] / 2, 0)
    intact.scale = size
    if extra:
        extra(intact)
    broken = root.child("Pieces", layer=PIECE, active=False)
    bodies = []
    for i, (pos, psize) in enumerate(pieces):
        p = broken.child("Piece%d" % i, layer=PIECE, pos=pos)
        p.add("PhysicsBody", mass=0.4, drag=0.3, angularDrag=0.3)
        p.add("BoxCollider", size=list(psize))
        p.add("PieceController")
        part(p, "Mesh", kind if kind != CYLINDER else BOX, material, (0, 0, 0), psize)
        bodies.append(p)
    root.add("PropController", _renderer=intact.ref(), colliders=[root.ref()], rayfireParts=[b.ref() for b in bodies],
             force=force, enableParent=broken.ref(), navMeshObstacle=root.ref(), offset=[0, size[1] * 0.3, 0],
             unhittable=unhittable)
    return root


def split_box(size, nx, ny, nz):
    w, h, d = size[0] / nx, size[1] / ny, size[2] / nz
    out = []
    for ix in range(nx):
        for iy in range(ny):
            for iz in range(nz):
                out.append(((-size[0] / 2 + w * (ix + 0.5), h * (iy + 0.5), -size[2] / 2 + d * (iz + 0.5)),
                            (w * 0.96, h * 0.96, d * 0.96)))
    return out


def crate():
    s = (1.6, 1.6, 1.6)
    return prop("Crate", BOX, "Crate", s, split_box(s, 2, 2, 2), force=5)


def barrel():
    s = (1.0, 1.4, 1.0)
    return prop("Barrel", CYLINDER, "BarrelRed", s, split_box(s, 2, 3, 1), force=8)


def fence():
    s = (5.0, 1.3, 0.25)
    return prop("Fence", BOX, "Wood", s, split_box(s, 5, 2, 1), force=4)


def hut():
    s = (5.0, 3.0, 4.0)

    def roof(intact):
        r = intact.child("Roof", pos=(0, 0.72, 0), scale=(1.15, 0.4, 1.2))
        mesh(r, CONE, "Roof")
    return prop("Hut", BOX, "Plaster", s, split_box(s, 3, 2, 2), force=7, unhittable=True, extra=roof)


def explosion(name, volume):
    """A pooled main-gun explosion: its blast damages for half a second, then it switches itself off."""
    root = Obj(name, layer=BLAST, active=False)
    root.add("PhysicsBody", mass=1, isKinematic=True, useGravity=False)
    root.add("SphereCollider", radius=5.0, isTrigger=True)
    root.add("AreaDamager")
    root.add("AutoDisable", lifetime=2.5)
    fire = root.child("Fireball", rot=(-90, 0, 0))
    fire.add("ParticleEffect", material="Fire", looping=False, duration=0.3, playOnAwake=True, emissionRate=0,
             burstCount=40, startLifetime=0.7, startSpeed=7, startSize=1.6, endSize=2.2, startColor=[1, 0.8, 0.5, 1],
             shape=SPHERE_SHAPE, shapeRadius=0.8, drag=2.5, gravity=-0.15, maxParticles=64)
    smoke = root.child("Smoke", rot=(-90, 0, 0))
    smoke.add("ParticleEffect", material="Smoke", looping=False, duration=0.5, playOnAwake=True, emissionRate=0,
              burstCount=24, startLifetime=2.2, startSpeed=3.5, startSize=2.0, endSize=2.5,
              startColor=[0.35, 0.33, 0.31, 0.9], shape=SPHERE_SHAPE, shapeRadius=1.2, drag=1.2, gravity=-0.08,
              maxParticles=48)
    sparks = root.child("Sparks", rot=(-90, 0, 0))
    sparks.add("ParticleEffect", material="Spark", looping=False, duration=0.2, playOnAwake=True, emissionRate=0,
               burstCount=30, startLifetime=0.8, startSpeed=16, startSize=0.25, endSize=0.3, shape=CONE_SHAPE,
               shapeAngle=70, gravity=1.0, maxParticles=48)
    root.child("Sound").add("AudioSource", clip="explosion", playOnAwake=True, volume=volume, spatialBlend=0.6,
                            minDistance=20, maxDistance=300)
    return root


def shell(player, near, far):
    root = Obj("Shell", active=False)
    model = root.child("Model")
    part(model, "Body", CAPSULE, "Metal", (0, 0, 0), (0.25, 0.25, 0.8), rot=(90, 0, 0))
    model.add("TrailRenderer", material="Smoke", time=0.25, width=0.35, color=[0.9, 0.85, 0.75, 0.6])
    root.add("TankShell", bulletspeed=140, rayDis=4, player=player.ref(), rocketModel=model.ref(),
             nearExplosions=near.ref(), farExplosions=far.ref(),
             layerMask=mask("Default", "Enemy", "Prop", "Ground", "Wall"), itHasSFX=False)
    return root
