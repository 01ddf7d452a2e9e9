"""The authored levels: rosters that rise in difficulty and the theme each level is played in.

Roster kinds: 0 infantry, 1 armoured cars, 2 anti-tank gun crews; the extra count is the number of
helicopters the second spawner sends (they do not count towards the win). Themes: 0 meadow,
1 desert, 2 winter. Past level 20 the game cycles through these levels again (GameManager).
"""

# (infantry, cars, anti-tank, helicopters, theme)
LEVELS = [
    (2, 1, 0, 0, 0),
    (3, 1, 0, 0, 0),
    (3, 1, 1, 0, 1),
    (4, 1, 1, 0, 1),
    (4, 2, 1, 1, 2),
    (5, 2, 1, 1, 2),
    (5, 2, 2, 1, 0),
    (6, 2, 2, 1, 1),
    (6, 3, 2, 1, 2),
    (7, 3, 2, 2, 0),
    (7, 3, 3, 2, 1),
    (8, 3, 3, 2, 2),
    (8, 4, 3, 2, 0),
    (9, 4, 3, 2, 1),
    (9, 4, 4, 3, 2),
    (10, 4, 4, 3, 0),
    (10, 5, 4, 3, 1),
    (11, 5, 4, 3, 2),
    (11, 5, 5, 4, 0),
    (12, 6, 5, 4, 1),
]

THEMES = [
    # name, ground material, sky material, light colour, crosshair colour, dust colour, decoration set
    dict(name="Meadow", ground="Ground", sky="Sky", light=[1.0, 0.96, 0.88, 1], crosshair=[1, 1, 1, 0.95],
         dust=[0.55, 0.50, 0.38, 0.55], trees="Foliage"),
    dict(name="Desert", ground="Sand", sky="SkyDesert", light=[1.0, 0.88, 0.70, 1], crosshair=[1, 0.3, 0.2, 0.95],
         dust=[0.86, 0.75, 0.55, 0.6], trees="DryFoliage"),
    dict(name="Winter", ground="Snow", sky="SkyDusk", light=[0.80, 0.86, 1.0, 1], crosshair=[0.3, 1, 0.5, 0.95],
         dust=[0.95, 0.96, 1.0, 0.6], trees="SnowFoliage"),
]
