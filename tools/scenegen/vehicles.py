"""The battlefield's vehicles: the enemy carrier and jeep, the anti-tank gun with its crew, the pools
their shots come from, and the civilian traffic that steers itself between the farmsteads."""
from scene import *
import prefabs

ENEMY = LAYERS["Enemy"]
VEHICLE = LAYERS["Vehicle"]

# What a vehicle's line of sight stops at, and what its prop sensors look for.
SIGHT = mask("Default", "Player", "Prop", "Ground", "Wall")
PROPS = mask("Default", "Prop")


def steering_sensors(root, height, ahead, side):
    """Front, left and right sensor points, the side ones splayed out so that they see a prop before
    the hull meets it."""
    front = root.child("SensorFront", pos=(0, height, ahead))
    left = root.child("SensorLeft", pos=(-side, height, ahead - 0.5), rot=(0, -30, 0))
    right = root.child("SensorRight", pos=(side, height, ahead - 0.5), rot=(0, 30, 0))
    return dict(frontSensor=front.ref(), leftSensor=left.ref(), rightSensor=right.ref())


def wreck_effects(root, height):
    """The explosion at the moment of death and the fire that follows; both start switched off."""
    boom = root.child("Explosion", pos=(0, height, 0), rot=(-90, 0, 0), active=False)
    boom.add("ParticleEffect", material="Fire", looping=False, duration=0.3, playOnAwake=True, emissionRate=0,
             burstCount=40, startLifetime=0.8, startSpeed=8, startSize=1.8, endSize=2.4, startColor=[1, 0.8, 0.5, 1],
             shape=SPHERE_SHAPE, shapeRadius=1.0, drag=2.5, gravity=-0.15, maxParticles=48)
    boom.add("AudioSource", clip="explosion", playOnAwake=True, volume=0.9, spatialBlend=1, minDistance=15,
             maxDistance=250)
    fire = root.child("Fire", pos=(0, height, 0), rot=(-90, 0, 0), active=False)
    fire.add("ParticleEffect", material="Fire", looping=True, emissionRate=22, startLifetime=0.8, startSpeed=2.2,
             startSize=1.1, endSize=0.3, gravity=-0.2, shapeRadius=0.8, maxParticles=48)
    smoke = fire.child("Smoke")
    smoke.add("ParticleEffect", material="Smoke", looping=True, emissionRate=10, startLifetime=3.5, startSpeed=2.5,
              startSize=1.4, endSize=4.0, startColor=[0.12, 0.11, 0.10, 0.8], gravity=-0.06, shapeRadius=0.6,
              maxParticles=48)
    fire.add("AudioSource", clip="flame", playOnAwake=True, loop=True, volume=0.3, spatialBlend=1, minDistance=8,
             maxDistance=120)
    return boom, fire


def car_body(name, mass, hull_size, hull_height):
    """An enemy vehicle's root: a kinematic body that can fall once it is a wreck, and its own
    collider, a trigger while the vehicle lives (made solid at death)."""
    root = Obj(name, tag="Enemy", layer=VEHICLE, active=False)
    root.add("PhysicsBody", mass=mass, isKinematic=True, useGravity=True, angularDrag=0.5)
    # Its bottom clears the ground by a hair, so a living car reports no contact with it and a
    # wreck settles with its wheels on the ground.
    root.add("BoxCollider", size=list(hull_size), center=[0, hull_height, 0], isTrigger=True)
    return root


def car_sensor(root, sensor_type, radius):
    """The trigger volume that notices the tank; its layer touches nothing else."""
    s = root.child("Sensor", layer=LAYERS["EnemySensor"], pos=(0, 1, 0))
    s.add("SphereCollider", radius=radius, isTrigger=True)
    s.add(sensor_type, enemyController=root.ref())
    return s


def turret_gun(parent, pos, barrel_length, barrel_width, clip, volume):
    """A turning gun whose muzzle carries the shot sound."""
    gun = parent.child("Gun", pos=pos)
    part(gun, "Mantlet", BOX, "TankDark", (0, 0, 0.2), (0.5, 0.35, 0.45))
    part(gun, "Barrel", CYLINDER, "Metal", (0, 0, 0.2 + barrel_length / 2), (barrel_width, barrel_length, barrel_width),
         rot=(90, 0, 0))
    muzzle = gun.child("Muzzle", pos=(0, 0, 0.3 + barrel_length))
    muzzle.add("AudioSource", clip=clip, volume=volume, spatialBlend=1, minDistance=10, maxDistance=180)
    return gun, muzzle


def carrier():
    """The armoured personnel carrier: an eight-wheeled box hull with a small turret."""
    root = car_body("Carrier", 9000, (3.0, 2.8, 6.6), 1.45)
    hull = root.child("Hull")
    parts = [
        part(hull, "Body", BOX, "EnemySand", (0, 1.5, 0), (2.9, 1.4, 6.4)),
        part(hull, "Nose", BOX, "EnemySand", (0, 1.2, 3.45), (2.7, 0.9, 0.9), rot=(30, 0, 0)),
        part(hull, "Deck", BOX, "EnemySand", (0, 2.25, -0.4), (2.5, 0.25, 4.8)),
        part(hull, "Hatch", CYLINDER, "TankDark", (-0.6, 2.45, -1.8), (0.7, 0.12, 0.7)),
    ]
    for i, z in enumerate((2.3, 0.8, -0.8, -2.3)):
        for side, x in (("L", -1.45), ("R", 1.45)):
            w = part(root, "Wheel%s%d" % (side, i), CYLINDER, "Tread", (x, 0.6, z), (1.2, 0.35, 1.2), rot=(0, 0, 90))
            parts.append(w)
    turret = root.child("Turret", pos=(0, 2.45, 0.6))
    parts.append(part(turret, "Ring", CYLINDER, "EnemySand", (0, 0.2, 0), (1.4, 0.4, 1.4)))
    gun, muzzle = turret_gun(turret, (0, 0.3, 0.3), 1.8, 0.16, "machinegun", 0.6)
    parts.append(part(gun, "Cheeks", BOX, "EnemySand", (0, 0.05, -0.2), (0.9, 0.45, 0.8)))
    sensor = car_sensor(root, "APCsensorEnemy", 45)
    boom, fire = wreck_effects(root, 2.2)
    bar, fill = prefabs.health_bar(root, 4.0)
    dot = prefabs.minimap_dot(root, size=9)
    prefabs.enemy_health(root, bar, fill, dot, 2500, kill_count=False)
    # Short of 20, so that a patrol reaches each point and moves on to the next.
    root.add("APCcontrollerEnemy", stoppingDistance=10, damage=4, speed=0.12, turnSpeed=1.6, gunOutput=muzzle.ref(), gun=turret.ref(),
             thisRenderer=[p.ref() for p in parts], burnedMat="BurnedSand", sensorCollider=sensor.ref(),
             thisCollider=root.ref(), layerMask=SIGHT, rayDis1=14, rayDis2=9, addingAngle1=55, addingAngle2=40,
             propLayer=PROPS, sensorAudioSource=muzzle.ref(), fireParticle=fire.ref(), explosionParticle=boom.ref(),
             force=60000, torqueForce=25000, **steering_sensors(root, 1.2, 3.6, 1.3))
    return root


def jeep():
    """The jeep: an open body on four spinning wheels with a gun on a post behind the seats."""
    root = car_body("Jeep", 1500, (2.2, 1.5, 4.2), 0.8)
    parts = [
        part(root, "Chassis", BOX, "EnemySand", (0, 0.9, 0), (2.1, 0.6, 4.1)),
        part(root, "Bonnet", BOX, "EnemySand", (0, 1.3, 1.35), (2.0, 0.3, 1.4)),
        part(root, "SideL", BOX, "EnemySand", (-1.0, 1.45, -0.6), (0.1, 0.5, 2.6)),
        part(root, "SideR", BOX, "EnemySand", (1.0, 1.45, -0.6), (0.1, 0.5, 2.6)),
        part(root, "Tailgate", BOX, "EnemySand", (0, 1.45, -1.95), (2.0, 0.5, 0.1)),
        part(root, "Windscreen", BOX, "Glass", (0, 1.7, 0.6), (1.8, 0.5, 0.06), rot=(-15, 0, 0)),
        part(root, "Seats", BOX, "TankDark", (0, 1.35, -0.2), (1.6, 0.35, 0.6)),
        part(root, "GunPost", CYLINDER, "Metal", (0, 1.75, -1.0), (0.18, 0.9, 0.18)),
    ]
    rotators = []
    for i, (x, z) in enumerate([(-1.1, 1.3), (1.1, 1.3), (-1.1, -1.3), (1.1, -1.3)]):
        hub = root.child("Wheel%d" % i, pos=(x, 0.45, z))
        # The hub spins about its own x (the axle); the tyre inside it lies on its side.
        hub.add("Rotator", rotationSpeed=540, targetAxis=[1, 0, 0])
        parts.append(part(hub, "Tyre", CYLINDER, "Tread", (0, 0, 0), (0.9, 0.35, 0.9), rot=(0, 0, 90)))
        part(hub, "Rim", BOX, "Metal", (0, 0, 0), (0.38, 0.5, 0.12))  # shows the spin
        rotators.append(hub)
    mount = root.child("GunMount", pos=(0, 2.25, -1.0))
    gun, muzzle = turret_gun(mount, (0, 0, 0), 1.3, 0.1, "machinegun", 0.5)
    parts.append(part(gun, "Box", BOX, "Metal", (0, -0.1, 0), (0.25, 0.3, 0.6)))
    sensor = car_sensor(root, "HummerSensorEnemy", 38)
    boom, fire = wreck_effects(root, 1.4)
    bar, fill = prefabs.health_bar(root, 3.2)
    dot = prefabs.minimap_dot(root, size=8)
    prefabs.enemy_health(root, bar, fill, dot, 1500)
    root.add("HummerControllerEnemy", force=9000, torqueForce=3000, stoppingDistance=10, damage=5, speed=0.18, turnSpeed=2.2,
             gunOutput=muzzle.ref(), gun=mount.ref(), fireParticle=fire.ref(), explosionParticle=boom.ref(),
             thisRenderer=[p.ref() for p in parts], burnedMat="BurnedSand", sensorCollider=sensor.ref(),
             thisCollider=root.ref(), layerMask=SIGHT, rayDis1=12, rayDis2=8, addingAngle1=60, addingAngle2=45,
             propLayer=PROPS, sensorAudioSource=muzzle.ref(), wheelRotators=[r.ref() for r in rotators],
             **steering_sensors(root, 1.0, 2.4, 1.0))
    return root


# The crewmen lean into the trail while they push and stand ready behind the shield when they fire.
CREW_ANIMATOR = dict(
    parameters=[{"name": "isPushing", "value": True}],
    states=[{"name": "Ready", "swings": [{"bone": "Pelvis/Torso", "axis": [1, 0, 0], "degrees": 3, "frequency": 1.1}]},
            {"name": "Push", "parameter": "isPushing", "value": True, "swings": [
                prefabs.held("Pelvis/Torso", [1, 0, 0], 35),
                {"bone": "Pelvis/LegL", "axis": [1, 0, 0], "degrees": 25, "frequency": 1.5},
                {"bone": "Pelvis/LegR", "axis": [1, 0, 0], "degrees": 25, "frequency": 1.5, "phase": 180},
                prefabs.held("Pelvis/Torso/ArmL", [1, 0, 0], -70),
                prefabs.held("Pelvis/Torso/ArmR", [1, 0, 0], -70)]}])


def antitank():
    """The anti-tank gun on two wheels with its shield, pushed by two crewmen at the trail."""
    root = Obj("AntiTankGun", tag="Enemy", layer=VEHICLE, active=False)
    root.add("PhysicsBody", mass=900, isKinematic=True, useGravity=True, angularDrag=0.5)
    root.add("BoxCollider", size=[2.4, 2.2, 3.2], center=[0, 1.15, 0])
    carriage = root.child("Carriage")
    parts = [
        part(carriage, "Axle", BOX, "TankDark", (0, 0.55, 0.1), (1.9, 0.2, 0.3)),
        part(carriage, "TrailL", BOX, "TankDark", (-0.35, 0.35, -1.5), (0.2, 0.18, 2.4), rot=(-8, -8, 0)),
        part(carriage, "TrailR", BOX, "TankDark", (0.35, 0.35, -1.5), (0.2, 0.18, 2.4), rot=(-8, 8, 0)),
        part(carriage, "Shield", BOX, "TankGreen", (0, 1.15, 0.45), (2.1, 1.1, 0.08), rot=(-8, 0, 0)),
    ]
    for i, x in enumerate((-1.0, 1.0)):
        parts.append(part(carriage, "Wheel%d" % i, CYLINDER, "Tread", (x, 0.55, 0.1), (1.1, 0.22, 1.1), rot=(0, 0, 90)))
    barrel = root.child("Barrel", pos=(0, 1.1, 0.3))
    parts.append(part(barrel, "Breech", BOX, "TankGreen", (0, 0, -0.3), (0.45, 0.4, 0.8)))
    parts.append(part(barrel, "Tube", CYLINDER, "Metal", (0, 0, 1.4), (0.2, 2.6, 0.2), rot=(90, 0, 0)))
    parts.append(part(barrel, "Brake", CYLINDER, "TankDark", (0, 0, 2.75), (0.32, 0.3, 0.32), rot=(90, 0, 0)))
    muzzle = barrel.child("Muzzle", pos=(0, 0, 3.0))
    crew = []
    for i, x in enumerate((-0.55, 0.55)):
        man = root.child("Crew%d" % (i + 1), layer=LAYERS["Limb"], pos=(x, 0, -2.3))
        body, _ = prefabs.soldier_body(man, uniform="TankGreen", power=8, disappear=False, arm_rifle=False,
                                       animator=CREW_ANIMATOR)
        crew.append((man, body))
    boom, fire = wreck_effects(root, 1.2)
    death = root.child("CrewCry")
    death.add("AudioSource", clip="impact", volume=0.8, spatialBlend=1, minDistance=8, maxDistance=120)
    bar, fill = prefabs.health_bar(root, 2.8)
    dot = prefabs.minimap_dot(root, size=8)
    prefabs.enemy_health(root, bar, fill, dot, 1000)
    root.add("AntitankController", gunOutput=muzzle.ref(), gun=barrel.ref(), player=None,
             antiman1=crew[0][0].ref(), antiman2=crew[1][0].ref(), layerMask=SIGHT, healthController=root.ref(),
             ragdoll1=crew[0][1].ref(), ragdoll2=crew[1][1].ref(), antimanAnimator1=crew[0][1].ref(),
             antimanAnimator2=crew[1][1].ref(), audioSource1=death.ref(), moveSpeed=0.05, turnSpeed=2.0, rayDis1=10,
             rayDis2=6, addingAngle1=50, addingAngle2=40, propLayer=PROPS, damage=90, fireParticle=fire.ref(),
             explosionParticle=boom.ref(), force=9000, torqueForce=2500, thisRenderer=[p.ref() for p in parts],
             burnedMat="BurnedMetal", **steering_sensors(root, 0.9, 3.3, 1.2))
    return root


# ---------------------------------------------------------------- the pools the vehicles fire from

def hit_sparks(parent, name, count):
    """The small puffs a bullet leaves where it strikes."""
    ring = parent.child(name)
    objs = []
    for i in range(count):
        e = ring.child("Spark%d" % i, active=False, rot=(-90, 0, 0))
        e.add("ParticleEffect", material="Spark", looping=False, duration=0.1, playOnAwake=True, emissionRate=0,
              burstCount=8, startLifetime=0.35, startSpeed=6, startSize=0.2, endSize=0.4, shapeAngle=60,
              gravity=0.6, maxParticles=12)
        e.add("AutoDisable", lifetime=0.6)
        objs.append(e)
    ring.add("Enabler", objects=[o.ref() for o in objs], offset=[0, 0, 0])
    return ring


def enemy_blasts(parent, name, count, damage):
    """The heavy shot's explosions: an enemy blast that hurts the tank for a second after it shows."""
    ring = parent.child(name)
    objs = []
    for i in range(count):
        e = ring.child("Blast%d" % i, layer=LAYERS["EnemyBlast"], active=False)
        e.add("PhysicsBody", mass=1, isKinematic=True, useGravity=False)
        e.add("SphereCollider", radius=4.0, isTrigger=True)
        e.add("AreaDamagerEnemy", damage=damage)
        e.add("AutoDisable", lifetime=2.5)
        fireball = e.child("Fireball", rot=(-90, 0, 0))
        fireball.add("ParticleEffect", material="Fire", looping=False, duration=0.3, playOnAwake=True, emissionRate=0,
                     burstCount=30, startLifetime=0.6, startSpeed=6, startSize=1.4, endSize=2.0,
                     startColor=[1, 0.75, 0.45, 1], shape=SPHERE_SHAPE, shapeRadius=0.6, drag=2.5, gravity=-0.15,
                     maxParticles=40)
        smoke = e.child("Smoke", rot=(-90, 0, 0))
        smoke.add("ParticleEffect", material="Smoke", looping=False, duration=0.5, playOnAwake=True, emissionRate=0,
                  burstCount=16, startLifetime=2.0, startSpeed=3, startSize=1.8, endSize=2.4,
                  startColor=[0.3, 0.28, 0.26, 0.9], shape=SPHERE_SHAPE, shapeRadius=1.0, drag=1.2, gravity=-0.08,
                  maxParticles=24)
        e.add("AudioSource", clip="explosion", playOnAwake=True, volume=0.8, spatialBlend=1, minDistance=15,
              maxDistance=250)
        objs.append(e)
    ring.add("Enabler", objects=[o.ref() for o in objs], offset=[0, 0.3, 0])
    return ring


def bullet_ring(parent, name, count, speed, hits, flash_size, sound=None, offset=0.5):
    """Pre-placed bullets, each with a muzzle flash that fires where it is sent off (and, for the
    heavy shot, the report of the gun)."""
    ring = parent.child(name, pos=(0, -30, 0))
    objs = []
    for i in range(count):
        b = ring.child("Bullet%d" % i, active=False)
        b.add("BulletControllerEnemy", bulletspeed=speed, rayDis=speed * 0.025, hitEnabler=hits.ref(),
              layerMask=mask("Default", "Player", "Prop", "Ground", "Wall"))
        flash = b.child("Flash")
        flash.add("ParticleEffect", material="Fire", looping=False, duration=0.05, playOnAwake=True, emissionRate=0,
                  burstCount=6, startLifetime=0.08, startSpeed=2, startSize=flash_size, endSize=1.6, shapeAngle=15,
                  maxParticles=8)
        if sound:
            b.add("AudioSource", clip=sound, playOnAwake=True, volume=1.0, spatialBlend=1, minDistance=15,
                  maxDistance=300)
        objs.append(b)
    # Aimed a little above the target's origin: the cars aim at the tank's middle, the guns at its
    # point on the ground.
    ring.add("BulletManagerEnemy", bullets=[o.ref() for o in objs], offset=offset)
    return ring


def pools(parent):
    """One ring for the cars' machine guns and one for the heavy shots of the anti-tank guns."""
    root = parent.child("VehiclePools")
    sparks = hit_sparks(root, "BulletHits", 12)
    car_bullets = bullet_ring(root, "CarBullets", 40, 160, sparks, 0.5)
    blasts = enemy_blasts(root, "HeavyBlasts", 4, 60)
    heavy = bullet_ring(root, "HeavyShots", 6, 110, blasts, 1.4, sound="gunshot", offset=1.0)
    return car_bullets, heavy


# ---------------------------------------------------------------- civilian traffic

def civilian_car(name, pos, rot, colour, target):
    car = Obj(name, pos=pos, rot=rot)
    part(car, "Body", BOX, colour, (0, 0.55, 0), (1.8, 0.6, 4.0))
    part(car, "Cabin", BOX, colour, (0, 1.1, -0.3), (1.6, 0.55, 2.0))
    part(car, "Glass", BOX, "Glass", (0, 1.12, 0.72), (1.5, 0.45, 0.05), rot=(-25, 0, 0))
    for i, (x, z) in enumerate([(-0.9, 1.3), (0.9, 1.3), (-0.9, -1.3), (0.9, -1.3)]):
        part(car, "Wheel%d" % i, CYLINDER, "Tread", (x, 0.3, z), (0.6, 0.25, 0.6), rot=(0, 0, 90))
    # No collider of its own: the car is steered by its rays, not pushed by physics.
    car.add("CarNavigationWithoutRigidbody", target=target.ref(), moveSpeed=6, turnSpeed=1.2,
            obstacleAvoidanceDistance=10, avoidStrength=160, obstacleLayer=mask("Default", "Prop", "Wall"))
    return car


def truck(name, pos, rot, target):
    t = Obj(name, pos=pos, rot=rot)
    part(t, "Cab", BOX, "Metal", (0, 1.2, 2.2), (2.2, 1.7, 1.8))
    part(t, "Bed", BOX, "Wood", (0, 1.0, -1.0), (2.3, 0.3, 4.4))
    part(t, "Load", BOX, "Crate", (0, 1.7, -1.0), (2.0, 1.1, 3.6))
    part(t, "Chassis", BOX, "TankDark", (0, 0.55, 0), (1.8, 0.3, 6.2))
    for i, (x, z) in enumerate([(-1.0, 2.2), (1.0, 2.2), (-1.0, -1.0), (1.0, -1.0), (-1.0, -2.3), (1.0, -2.3)]):
        part(t, "Wheel%d" % i, CYLINDER, "Tread", (x, 0.45, z), (0.9, 0.3, 0.9), rot=(0, 0, 90))
    t.add("CarNavigationWithoutRigidbody", target=target.ref(), moveSpeed=4, turnSpeed=0.8,
          obstacleAvoidanceDistance=12, avoidStrength=140, obstacleLayer=mask("Default", "Prop", "Wall"))
    return t


def traffic():
    """Two cars and a supply truck that drive for ever towards points on the far sides of the field;
    on reaching one they swing round and come back."""
    root = Obj("Traffic")
    goals = root.child("Goals")
    a = goals.child("GoalNorth", pos=(-60, 0, 125))
    b = goals.child("GoalSouth", pos=(70, 0, -125))
    c = goals.child("GoalEast", pos=(125, 0, 40))
    root.attach(civilian_car("CarRed", (-60, 0.2, -100), (0, 0, 0), "BarrelRed", a))
    root.attach(civilian_car("CarWhite", (60, 0.2, 110), (0, 180, 0), "Plaster", b))
    root.attach(truck("SupplyTruck", (-120, 0.2, 40), (0, 90, 0), c))
    return root


# ---------------------------------------------------------------- wiring into the game scene

def arm(templates, aim_point, car_bullets, heavy):
    """Hands the enemy templates their bullet pools and the anti-tank crews their target: the
    tank's point on the ground, as the infantry's, so that a crew pushing its gun at the tank keeps
    the gun on the ground."""
    templates["Carrier"].overrides["APCcontrollerEnemy.bulletManager"] = car_bullets.ref()
    templates["Jeep"].overrides["HummerControllerEnemy.bulletManager"] = car_bullets.ref()
    templates["AntiTankGun"].overrides["AntitankController.bulletManager"] = heavy.ref()
    templates["AntiTankGun"].overrides["AntitankController.player"] = aim_point.ref()


def arm_tutorial_target(target, aim_point, heavy):
    """The tutorial's gun is a target to practise on: its crew neither moves, turns nor fires (an
    empty line-of-sight mask never sees the tank), but it is destroyed like any other."""
    target.overrides.update({"AntitankController.player": aim_point.ref(), "AntitankController.bulletManager": heavy.ref(),
                             "AntitankController.moveSpeed": 0, "AntitankController.turnSpeed": 0,
                             "AntitankController.layerMask": 0})


def carrier_spawner(game_root, carrier_template, points):
    """Carriers arrive as reinforcements, as many per level as the helicopters; like them they are
    not part of the roster that wins the level."""
    convoy = game_root.child("ConvoySpawner")
    convoy.add("EnemySpawnerUnlimmited", spawnTime=35, enemies=[carrier_template.ref()],
               insPlaces=[p.ref() for p in points])
    return convoy
