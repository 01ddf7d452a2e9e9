"""The loading scene, opened first: a title, a loading bar and the analytics start-up."""
from scene import *


def build():
    cam = Obj("Camera", pos=(0, 1, -10))
    cam.add("Camera", clearFlags=SOLID_COLOR, backgroundColor=[0.07, 0.09, 0.11, 1])
    boot = Obj("Boot")
    boot.add("superinit")
    canvas = Obj("LoadingCanvas", layer=LAYERS["UI"])
    canvas.add("Canvas", referenceResolution=[1280, 720], matchWidthOrHeight=1)
    title = ui(canvas, "Title", anchor=(0.5, 0.5), pos=(0, 90), size=(900, 120))
    text(title, "TREADLINE", 96, (1, 1, 1, 1), MIDDLE_CENTER, True)
    hint = ui(canvas, "Hint", anchor=(0.5, 0.5), pos=(0, 10), size=(900, 40))
    text(hint, "Drag to drive. Switch to the gunner's view to aim. Fire at will.", 24, (1, 1, 1, 0.7))
    frame = ui(canvas, "BarFrame", anchor=(0.5, 0.5), pos=(0, -90), size=(620, 34))
    image(frame, (1, 1, 1, 0.15), ROUNDED, cornerRadius=10)
    bar = ui(frame, "Bar", anchor=(0, 0), anchor_max=(1, 1), size=(-8, -8))
    image(bar, (0.98, 0.74, 0.18, 1), ROUNDED, cornerRadius=8, imageType=FILLED, fillMethod=HORIZONTAL, fillAmount=0)
    label = ui(canvas, "Loading", anchor=(0.5, 0.5), pos=(0, -140), size=(400, 40))
    text(label, "LOADING", 22, (1, 1, 1, 0.6), MIDDLE_CENTER, True)
    loader = Obj("Loader")
    loader.add("LevelLoader", loadingLine=bar.ref())
    return [cam, boot, canvas, loader]
