"""The living battlefield: the slow cycles of sun and sky per theme, the pulsing warning lamps and
flickering braziers, the flags and antennas that move in the wind, and the frame-time display.

The cycles are played by a VantrelGlobalController. Each theme's environment object carries the
one for its sun and sky, so only the theme in play runs; the lamps and fires have their own.
"""
import json
import os

from scene import *

FLOAT, BOOL, COLOR = "Float", "Bool", "Color"

with open(os.path.join(os.path.dirname(__file__), "..", "..", "assets", "materials.json")) as f:
    _MATERIALS = {m["name"]: m for m in json.load(f)["materials"]}


def _rgba(c):
    return list(c) + [1.0] * (4 - len(c))


def prop(name, kind, value):
    p = {"name": name, "type": kind}
    if kind == COLOR:
        p["colorDefault"] = _rgba(value)
    elif kind == FLOAT:
        p["floatDefault"] = value
    else:
        p["boolean"] = value
    return p


def shader_data(shader, materials, group, props):
    return {"shaderName": shader, "materials": materials,
            "shaderPropertyGroups": {"groupName": group, "properties": props}}


def step(name, hold, blend, interval, shaders, intensity=0.0, color=(1, 1, 1, 1), objects=(), particles=()):
    return {"name": name, "time": hold, "transitionTime": blend, "transitionTimeStep": interval,
            "shaderDataList": shaders, "lightIntensity": intensity, "lightColor": _rgba(color),
            "gameObjects": [o.ref() for o in objects], "particles": [p.ref() for p in particles]}


def sky(material, sky_color, horizon, exponent):
    return shader_data("Sky", [material], "Sky", [prop("_SkyColor", COLOR, sky_color),
                                                  prop("_HorizonColor", COLOR, horizon),
                                                  prop("_Exponent", FLOAT, exponent)])


def authored_sky(material):
    """The sky material as the material list has it: the cycle's daytime state."""
    p = _MATERIALS[material]["properties"]
    return sky(material, p["_SkyColor"], p["_HorizonColor"], p["_Exponent"])


# The weather of each theme: a state that the day drifts into and back out of, over about two
# minutes, so that a player sees the light change within a level.
WEATHER = {
    "Meadow": dict(name="Dusk", intensity=0.55, light=(1.0, 0.62, 0.42), sky=(0.24, 0.22, 0.42), horizon=(0.98, 0.58, 0.36),
                   exponent=1.2, effect=None),
    "Desert": dict(name="Sandstorm", intensity=0.6, light=(0.95, 0.72, 0.5), sky=(0.62, 0.52, 0.42),
                   horizon=(0.86, 0.66, 0.45), exponent=0.3, effect="sand"),
    "Winter": dict(name="SnowSquall", intensity=0.5, light=(0.7, 0.76, 0.9), sky=(0.45, 0.48, 0.55),
                   horizon=(0.72, 0.74, 0.78), exponent=0.35, effect="snow"),
}
DAY_HOLD, WEATHER_HOLD, DRIFT, SKY_UPDATE = 30, 20, 40, 0.1


def weather_effect(tank, kind):
    """Blown sand or falling snow around the tank, shown while the weather state runs."""
    holder = tank.find("Weather") if any(c.name == "Weather" for c in tank.children) else tank.child("Weather")
    e = holder.child("Snowfall" if kind == "snow" else "Sandstorm", pos=(0, 14, 0), active=False)
    if kind == "snow":
        e.add("ParticleEffect", material="Particle", looping=True, playOnAwake=True, emissionRate=220, startLifetime=4,
              startSpeed=0.2, startSize=0.4, endSize=0.8, startColor=[1, 1, 1, 0.95], gravity=0.06, drag=0.2,
              shape=SPHERE_SHAPE, shapeRadius=28, maxParticles=960, fadeOut=True)
    else:
        e.add("ParticleEffect", material="Dust", looping=True, playOnAwake=True, emissionRate=60, startLifetime=4,
              startSpeed=4, startSize=4, endSize=3, startColor=[0.86, 0.72, 0.5, 0.35], gravity=0.01, drag=0.1,
              shape=SPHERE_SHAPE, shapeRadius=30, maxParticles=300, fadeOut=True)
    return e


def add_theme_cycle(env, theme, sun, tank):
    """Day -> the theme's weather -> day, for ever: the sun's light and the theme's sky."""
    w = WEATHER[theme["name"]]
    effect = [weather_effect(tank, w["effect"])] if w["effect"] else []
    day = step("Day", DAY_HOLD, DRIFT, SKY_UPDATE, [authored_sky(theme["sky"])], 1.15, theme["light"])
    weather = step(w["name"], WEATHER_HOLD, DRIFT, SKY_UPDATE, [sky(theme["sky"], w["sky"], w["horizon"], w["exponent"])],
                   w["intensity"], w["light"], objects=effect, particles=effect)
    env.add("VantrelGlobalController", cycles=[{"name": theme["name"] + "Sky", "light": sun.ref(), "repeat": -1,
                                                 "steps": [day, weather]}])


# ---------------------------------------------------------------- landmarks

def pivot_part(parent, name, kind, material, pos, size, offset, rot=None):
    """A part hung from a pivot, so that a wobble turns it about its foot rather than its middle."""
    pivot = parent.child(name, pos=pos, rot=rot)
    part(pivot, "Mesh", kind, material, offset, size)
    return pivot


def lamp_post(parent, name, pos):
    post = parent.child(name, pos=pos)
    part(post, "Mast", CYLINDER, "Metal", (0, 2.0, 0), (0.18, 4.0, 0.18))
    lamp = post.child("Lamp", pos=(0, 4.15, 0), scale=(0.45, 0.45, 0.45))
    mesh(lamp, SPHERE, "WarningLamp", castShadows=False)
    post.add("BoxCollider", size=[0.4, 4.4, 0.4], center=[0, 2.2, 0])
    return lamp


def antenna(parent, name, pos):
    base = parent.child(name, pos=pos)
    part(base, "Box", BOX, "TankDark", (0, 0.5, 0), (1.2, 1.0, 0.9))
    whip = pivot_part(base, "Whip", CYLINDER, "Metal", (0.35, 1.0, 0), (0.05, 6.0, 0.05), (0, 3.0, 0))
    whip.add("OJig", power=1, jigPosition=False, jigScale=False, rotationJigAmount=[5, 0, 4], rotationFrequency=2.6)
    base.add("BoxCollider", size=[1.2, 1.0, 0.9], center=[0, 0.5, 0])


def flag_pole(parent, name, pos, heading):
    pole = parent.child(name, pos=pos, rot=(0, heading, 0))
    part(pole, "Pole", CYLINDER, "Metal", (0, 2.75, 0), (0.12, 5.5, 0.12))
    flag = pivot_part(pole, "Flag", BOX, "Flag", (0, 5.0, 0), (1.7, 0.95, 0.04), (0.88, 0, 0))
    flag.add("FlagController")
    flag.add("OJig", power=1, jigPosition=False, rotationJigAmount=[0, 22, 6], rotationFrequency=3.4,
             scaleJigAmount=[0.04, 0.02, 0], scaleFrequency=5.1)
    pole.add("BoxCollider", size=[0.3, 5.5, 0.3], center=[0, 2.75, 0])


def brazier(parent, name, pos):
    b = parent.child(name, pos=pos)
    part(b, "Drum", CYLINDER, "Metal", (0, 0.45, 0), (0.9, 0.9, 0.9))
    fire = b.child("Fire", pos=(0, 0.95, 0), rot=(-90, 0, 0))
    fire.add("ParticleEffect", material="Brazier", looping=True, playOnAwake=True, emissionRate=26, startLifetime=0.8,
             startSpeed=1.6, startSize=0.7, endSize=1.7, gravity=-0.05, shapeAngle=15, shapeRadius=0.3, maxParticles=48)
    b.add("BoxCollider", size=[0.9, 0.9, 0.9], center=[0, 0.45, 0])


# Checkpoints beside the prop clusters: a lamp post, a brazier, a flag and a radio antenna each.
CHECKPOINTS = [(-28, -14, 20), (56, -22, 200), (-58, 58, 80), (72, 62, 140), (12, 50, 0), (-88, -82, 300),
               (112, -70, 250), (-8, 118, 45)]


def landmarks():
    root = Obj("Landmarks")
    for i, (x, z, heading) in enumerate(CHECKPOINTS):
        cp = root.child("Checkpoint%d" % i, pos=(x, 0, z), rot=(0, heading, 0))
        lamp_post(cp, "LampPost", (0, 0, 0))
        brazier(cp, "Brazier", (2.5, 0, 1.0))
        flag_pole(cp, "FlagPole", (-2.0, 0, -1.5), 30)
        if i % 2 == 0:
            antenna(cp, "Antenna", (3.0, 0, -3.0))
    lamps = [shader_data("Lit", ["WarningLamp"], "Lamp", [prop("_EmissionColor", COLOR, c)])
             for c in ((1.0, 0.12, 0.05), (0.12, 0.01, 0.0))]
    fires = [shader_data("Particle", ["Brazier"], "Flame", [prop("_TintColor", COLOR, c)])
             for c in ((1.0, 0.55, 0.18, 1), (1.0, 0.36, 0.09, 0.7), (1.0, 0.7, 0.32, 1))]
    root.add("VantrelGlobalController", cycles=[
        {"name": "WarningLamps", "repeat": -1,
         "steps": [step("On", 0.35, 0.45, 0.05, [lamps[0]]), step("Off", 0.2, 0.45, 0.05, [lamps[1]])]},
        {"name": "Braziers", "repeat": -1,
         "steps": [step("Flame%d" % i, 0, t, 0.03, [f]) for i, (f, t) in enumerate(zip(fires, (0.18, 0.12, 0.22)))]},
    ])
    return root


def frame_time_display():
    """The frame-time corner display, shown while the F1 debug overlay is open."""
    display = Obj("FrameTimeDisplay", active=False)
    display.add("MobileUtileScript")
    switch = Obj("FrameTimeSwitch")
    switch.add("ShownWithDebugOverlay", target=display.ref())
    return [display, switch]
