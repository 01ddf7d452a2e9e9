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


# The minimap camera's height, and how far from its centre a marker may stray: its markers sit just
# under it (StayInside measures from there), and one that would leave the square view is held on
# a disc inside it.
MINIMAP_CAMERA_HEIGHT = 120
MINIMAP_RADIUS = 55


def minimap_dot(root, color_material="Marker", size=6, ground=0.0):
    """A marker for the minimap over `root`, whose origin stands `ground` above the ground."""
    dot = root.child("MinimapDot", layer=MINIMAP, pos=(0, MINIMAP_CAMERA_HEIGHT - 0.5 - ground, 0), scale=(size, 0.2, size))
    mesh(dot, CYLINDER, color_material, castShadows=False, receiveShadows=False)
    dot.add("StayInside", MinimapSize=MINIMAP_RADIUS)
    return dot


def laser_sight(parent, pos, length, rot=(0, 0, 0)):
    """A red laser from `pos` along its own forward axis (the parent's, turned by `rot`) to
    whatever it first meets within `length`, else `length` long: a sight that reached across the
    whole field would draw thin lines through the sky wherever its rifle happens to point."""
    laser = parent.child("LaserSight", pos=pos, rot=rot)
    head = laser.child("LaserHead")
    beam = laser.child("Beam")
    # Wide enough to stay a solid line, not a dotted one, as far off as a gunner aims.
    beam.add("LineRenderer", material="Laser", width=0.07, useWorldSpace=True, castShadows=False, receiveShadows=False)
    beam.add("LaserLineFollower", line=beam.ref(), **{"from": laser.ref()}, to=head.ref())
    laser.add("LaserSensor", layerMask=mask("Default", "Player", "Ground", "Prop", "Wall"), laserLength=length,
              laserHead=head.ref(), laserLine=beam.ref())
    return laser


def range_marker(root, height):
    """A red chevron over an enemy in play, shown only at range (RangeMarker keeps its size on screen)."""
    holder = root.child("RangeMarker", pos=(0, height, 0))
    chevron = holder.child("Chevron", layer=LAYERS["UI"])
    chevron.add("Canvas", worldSpace=True, sortingOrder=-12)
    rect(chevron, (0.5, 0.5), (0.5, 0.5), (0, 0), (60, 48))
    edge = ui(chevron, "Edge", size=(60, 48))
    image(edge, (0.05, 0.05, 0.05, 0.85), TRIANGLE_DOWN, raycastTarget=False)
    fill = ui(edge, "Fill", pos=(0, 4), size=(42, 34))
    image(fill, (1.0, 0.25, 0.15, 1), TRIANGLE_DOWN, raycastTarget=False)
    holder.add("RangeMarker", marker=chevron.ref(), enemy=root.ref(), showBeyond=35)
    return holder


def enemy_health(root, bar, fill, dot, max_health, hittable=False, kill_count=True, ragdoll=None):
    range_marker(root, bar.pos[1] + 1.0)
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
    # Half as large again as life: at spawn range a soldier of true size is a few pixels tall.
    root = Obj(name, tag="Enemy", layer=ENEMY, active=False, scale=(1.5, 1.5, 1.5))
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


def loose_part(root, name, pos, size, mass=15.0):
    """A piece that stays on its machine (a kinematic body) until an explosion throws it off."""
    p = root.child(name, layer=PIECE, pos=pos)
    p.add("PhysicsBody", mass=mass, isKinematic=True, drag=0.2, angularDrag=0.5)
    p.add("BoxCollider", size=list(size))
    return p


def helicopter():
    """A gunship that waits on its pad with the rotor still, climbs when the tank comes near and
    hangs in the air firing its two guns (flashes and sound only); shot down, it sheds its guns,
    skids and tail rotor, burns black and falls nose-forward."""
    root = Obj("Helicopter", tag="Enemy", layer=ENEMY, active=False)
    # Kinematic while it flies; released at its death, when gravity takes it down.
    root.add("PhysicsBody", mass=3000, isKinematic=True, useGravity=True, drag=0.2, angularDrag=2)
    root.add("BoxCollider", size=[2.6, 2.6, 6.5], center=[0, 1.9, 0.3])
    drawn = []

    def shape(parent, name, kind, material, pos, scale, rot=None):
        c = part(parent, name, kind, material, pos, scale, rot)
        drawn.append(c)
        return c

    hull = root.child("Hull", pos=(0, 1.9, 0))
    shape(hull, "Cabin", SPHERE, "EnemySand", (0, 0, 0.8), (2.4, 2.3, 4.2))
    shape(hull, "Canopy", SPHERE, "Glass", (0, 0.25, 2.3), (1.7, 1.4, 1.5))
    shape(hull, "TailBoom", BOX, "EnemySand", (0, 0.35, -3.4), (0.45, 0.5, 4.6))
    shape(hull, "Fin", BOX, "EnemySand", (0, 1.0, -5.5), (0.15, 1.6, 1.0))
    shape(hull, "Stabiliser", BOX, "EnemySand", (0, 0.4, -5.1), (2.0, 0.1, 0.6))
    shape(hull, "Mast", CYLINDER, "Metal", (0, 1.3, 0.4), (0.3, 0.5, 0.3))
    # The main rotor stands still on the pad; the spin-up turns it and its spinner takes over.
    rotor = root.child("Rotor", pos=(0, 3.45, 0.4))
    rotor.add("Rotator", rotationSpeed=1200, targetAxis=[0, 1, 0], stopRotating=True)
    shape(rotor, "Hub", CYLINDER, "Metal", (0, 0, 0), (0.5, 0.2, 0.5))
    shape(rotor, "BladeA", BOX, "TankDark", (0, 0, 0), (0.35, 0.06, 10.0))
    shape(rotor, "BladeB", BOX, "TankDark", (0, 0, 0), (10.0, 0.06, 0.35))
    tail = loose_part(root, "TailRotor", (0.35, 2.9, -5.5), (0.2, 2.2, 2.2), mass=10)
    shape(tail, "BladeA", BOX, "TankDark", (0, 0, 0), (0.06, 2.2, 0.22))
    shape(tail, "BladeB", BOX, "TankDark", (0, 0, 0), (0.06, 0.22, 2.2))
    skids = []
    for side, x in (("L", -0.95), ("R", 0.95)):
        skid = loose_part(root, "Skid" + side, (x, 0.12, 0.6), (0.2, 0.9, 3.6))
        shape(skid, "Runner", BOX, "Metal", (0, 0, 0), (0.14, 0.14, 3.6))
        shape(skid, "StrutFront", BOX, "Metal", (0, 0.4, 1.0), (0.1, 0.8, 0.1))
        shape(skid, "StrutBack", BOX, "Metal", (0, 0.4, -0.8), (0.1, 0.8, 0.1))
        skids.append(skid)
    flashes, guns = [], []
    for side, x in (("R", 1.35), ("L", -1.35)):
        g = loose_part(root, "Gun" + side, (x, 1.3, 1.6), (0.4, 0.4, 2.0))
        shape(g, "Body", BOX, "TankDark", (0, 0, 0), (0.35, 0.35, 0.8))
        shape(g, "Barrel", CYLINDER, "Metal", (0, 0, 0.9), (0.12, 1.2, 0.12), rot=(90, 0, 0))
        flash = g.child("Muzzle", pos=(0, 0, 1.6))
        flash.add("ParticleEffect", material="Fire", looping=False, playOnAwake=False, duration=0.05, emissionRate=0,
                  burstCount=8, startLifetime=0.12, startSpeed=6, startSize=0.5, endSize=1.6, shapeAngle=12,
                  colorOverLifetime=[[1, 0.95, 0.7, 1], [1, 0.6, 0.2, 1]], maxParticles=16)
        flashes.append(flash)
        guns.append(g)
    # A sphere of radius 90 (0.5 in its own units): the tank wakes the helicopter there, and the
    # firing distance is 1.1 times that, 99, enough to reach the tank from 70 units up.
    sensor = root.child("Sensor", layer=LAYERS["EnemySensor"], scale=(180, 180, 180))
    sensor.add("SphereCollider", radius=0.5, isTrigger=True)
    sensor.add("HelicopterSensorEnemy", controller=root.ref())
    gun_sound = root.child("GunSound", pos=(0, 1.3, 1.6))
    gun_sound.add("AudioSource", clip="machinegun", volume=0.6, spatialBlend=1, minDistance=15, maxDistance=250)
    sound = root.child("RotorSound")
    sound.add("AudioSource", clip="helicopter", loop=True, playOnAwake=True, volume=0.4, spatialBlend=1,
              minDistance=10, maxDistance=160)
    # Burning from the explosion to three seconds after the crash.
    burning = root.child("Explosion", pos=(0, 2.2, 0), rot=(-90, 0, 0), active=False)
    burning.add("ParticleEffect", material="Fire", looping=True, emissionRate=40, startLifetime=0.8, startSpeed=3,
                startSize=1.4, endSize=0.4, gravity=-0.2, shapeRadius=1.2, maxParticles=64,
                colorOverLifetime=[[1, 0.9, 0.6, 1], [1, 0.5, 0.15, 1], [0.5, 0.12, 0.05, 1]])
    burning.child("Smoke").add("ParticleEffect", material="Smoke", looping=True, emissionRate=14, startLifetime=3,
                               startSpeed=2.5, startSize=1.6, endSize=4.0, startColor=[0.12, 0.11, 0.10, 0.8],
                               gravity=-0.06, shapeRadius=1.0, maxParticles=64)
    burning.add("AudioSource", clip="explosion", playOnAwake=True, volume=0.9, spatialBlend=1, minDistance=20,
                maxDistance=300)
    crash = root.child("GroundExplosion", pos=(0, 0.5, 0), rot=(-90, 0, 0), active=False)
    crash.add("ParticleEffect", material="Fire", looping=False, duration=0.4, playOnAwake=True, emissionRate=0,
              burstCount=70, startLifetime=1.1, startSpeed=10, startSize=2.4, endSize=2.6, shape=SPHERE_SHAPE,
              shapeRadius=2.0, drag=2.2, gravity=-0.1, maxParticles=96,
              colorOverLifetime=[[1, 0.95, 0.75, 1], [1, 0.55, 0.15, 1], [0.35, 0.1, 0.05, 1]])
    crash.child("Smoke").add("ParticleEffect", material="Smoke", looping=False, duration=0.6, playOnAwake=True,
                             emissionRate=0, burstCount=30, startLifetime=3.5, startSpeed=4, startSize=2.5,
                             endSize=3.0, startColor=[0.2, 0.19, 0.18, 0.9], shape=SPHERE_SHAPE, shapeRadius=2.0,
                             drag=1.2, gravity=-0.05, maxParticles=48)
    crash.add("AudioSource", clip="explosion", playOnAwake=True, volume=1.0, spatialBlend=0.8, minDistance=25,
              maxDistance=350)
    bar, fill = health_bar(root, 5.5)
    dot = minimap_dot(root, size=9)
    enemy_health(root, bar, fill, dot, 1000, kill_count=False)
    root.add("HelicopterControllerEnemy", shootTime=0.12, forwardForce=12000, fallingDis=3.3, rb=root.ref(),
             rotorRotator=rotor.ref(), explosionParticle=burning.ref(), groundExplosion=crash.ref(),
             renderers=[d.ref() for d in drawn], burnedMat="Burned", healthController=root.ref(),
             groundMask=mask("Ground"), sensorCollider=sensor.ref(), addingSpeedAmount=500, landingSpeed=0.6,
             rotor=rotor.ref(), chopperMoveSpeed=1.2, chopperTurnSense=2, partsRb=[p.ref() for p in [tail] + skids + guns],
             explosionForce=100, shootParticle1=flashes[0].ref(), shootParticle2=flashes[1].ref(),
             sensorAudioSource=gun_sound.ref())
    return root


GUNNER_SHOOTING_DISTANCE = 40


def tower_gunner():
    """A gunner at his post on a tower's deck (the tower itself belongs to the battlefield). Only his
    spine turns; his shots are sound only. His body falls from the deck when he dies."""
    root = Obj("TowerGunner", tag="Enemy", layer=ENEMY, active=False)
    root.add("PhysicsBody", mass=80, isKinematic=True, useGravity=False)
    root.add("CapsuleCollider", radius=0.45, height=1.9, center=[0, 0.95, 0])
    body, limbs = soldier_body(root, power=5, disappear=False, arm_rifle=False, animator=GUNNER_ANIMATOR)
    gun, muzzle = rifle(limbs["Torso"])
    # The sight reaches a little past the gunner's shooting distance: as far as a tank he aims at.
    # While he has nothing to aim at it points down from the rifle, at the ground below his post,
    # rather than level across the field; aiming, he turns it onto the tank.
    laser = laser_sight(muzzle, (0, 0, 0), GUNNER_SHOOTING_DISTANCE + 5, rot=(35, 0, 0))
    shot = root.child("ShotSound", pos=(0, 1.5, 0))
    shot.add("AudioSource", clip="rifle", volume=0.8, spatialBlend=1, minDistance=12, maxDistance=220)
    bar, fill = health_bar(root, 2.4, 1.2)
    dot = minimap_dot(root)
    # Towers stand outside the level's roster: a gunner's death does not count towards the win.
    enemy_health(root, bar, fill, dot, 400, ragdoll=body, kill_count=False)
    root.add("TowermanControllerEnemy", shootingDistance=GUNNER_SHOOTING_DISTANCE, spine=limbs["Torso"].ref(), laser=laser.ref(),
             healthController=root.ref(), sensorAudioSource=shot.ref())
    return root


def prop(name, kind, material, size, pieces, force=6.0, unhittable=False, extra=None):
    """A prop modelled whole and as pre-broken pieces that burst, tumble and settle."""
    root = Obj(name, tag="Prop", layer=PROP)
    if kind == CYLINDER:  # round, like the model, so that a glancing tank slides off it
        root.add("CapsuleCollider", radius=size[0] / 2, height=size[1], center=[0, size[1] / 2, 0])
    else:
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
        mesh(r, CONE, "Concrete")  # a slate roof: red on the minimap would read as an enemy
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
             layerMask=mask("Default", "Enemy", "Vehicle", "Prop", "Ground", "Wall"), itHasSFX=False)
    return root
