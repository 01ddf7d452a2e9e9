"""The authored levels: rosters that rise in difficulty and the theme each level is played in.

Roster kinds: 0 infantry, 1 armoured cars, 2 anti-tank gun crews; the extra count is the number of
helicopters the second spawner sends (they do not count towards the win). Themes: 0 meadow,
1 desert, 2 winter. Past level 20 the game cycles through these levels again (GameManager).
The last column says how many of the level's infantry carry rockets: none in the first two
levels, then a rising share, never more than half.
"""

# (infantry, cars, anti-tank, helicopters, theme, rocket soldiers among the infantry)
LEVELS = [
    (2, 1, 0, 0, 0, 0),
    (3, 1, 0, 0, 0, 0),
    (3, 1, 1, 0, 1, 1),
    (4, 1, 1, 0, 1, 1),
    (4, 2, 1, 1, 2, 1),
    (5, 2, 1, 1, 2, 2),
    (5, 2, 2, 1, 0, 2),
    (6, 2, 2, 1, 1, 2),
    (6, 3, 2, 1, 2, 3),
    (7, 3, 2, 2, 0, 3),
    (7, 3, 3, 2, 1, 3),
    (8, 3, 3, 2, 2, 3),
    (8, 4, 3, 2, 0, 4),
    (9, 4, 3, 2, 1, 4),
    (9, 4, 4, 3, 2, 4),
    (10, 4, 4, 3, 0, 4),
    (10, 5, 4, 3, 1, 5),
    (11, 5, 4, 3, 2, 5),
    (11, 5, 5, 4, 0, 5),
    (12, 6, 5, 4, 1, 6),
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
