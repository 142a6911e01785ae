"""Colours and prop styles of the four themes."""

THEMES = {
    "town": dict(ground="#7BBF5E", verge="#6FAE55", houses=["#E8D8C4", "#D98E73", "#8FB8DE", "#C9C2B8", "#F4E3B2"],
                 roofs=["#8E4A3C", "#5B6C80", "#6B5B4F"], trees=["#4E9A45", "#2F6B3A", "#5FAF4E"], tree_style="round",
                 lit=False, ambience="ambience_town", water=None),
    "seaside": dict(ground="#F0DDA8", verge="#E6CF93", houses=["#F4F1EA", "#8FB8DE", "#F4E3B2", "#E8D8C4"],
                    roofs=["#4FB3D9", "#D98E73"], trees=["#5FAF4E", "#4E9A45"], tree_style="round", lit=False,
                    ambience="ambience_sea", water="#4FB3D9", boardwalk="#B98A5E",
                    umbrellas=["#D94F4F", "#F2C94C", "#4FB3D9", "#F4F1EA"]),
    "hills": dict(ground="#A7C957", verge="#97B94A", houses=["#E8D8C4", "#C9C2B8", "#C8A57A"],
                  roofs=["#6B5B4F", "#8E4A3C"], trees=["#2F6B3A", "#4E9A45"], tree_style="pine", lit=False,
                  ambience="ambience_hills", water=None, rocks="#9C8F80", dirt="#C8A57A",
                  hills=["#8DB84A", "#7BA843", "#A7C957", "#6E9A3C"], houses_share=0.3),
    "night": dict(ground="#2E3B33", verge="#26322B", houses=["#5B6C80", "#4A5568", "#6B7280", "#3F4A5A"],
                  roofs=["#1B2340", "#2A3350"], trees=["#2F6B3A"], tree_style="round", lit=True,
                  ambience="ambience_night", water=None, tall=True, lamps_both=True),
}

# The low walls that close a level's ground and fence the fuel station's stretch: (wall, coping).
WALLS = {
    "town": ("#4E9A45", "#2F6B3A"),      # a clipped hedge
    "seaside": ("#C9C2B8", "#F4F1EA"),   # a whitewashed sea wall
    "hills": ("#9C8F80", "#8A7E70"),     # dry stone
    "night": ("#4A5568", "#6B7280"),     # concrete
}

THEME_OF_LEVEL = {1: "town", 2: "seaside", 3: "hills", 4: "night"}

# Sky, fog and sun per theme; a level shifts the sun a little with its place in the theme, so five
# levels of one theme are five times of day.
ENVIRONMENTS = {
    "town": dict(sunColor="#FFF4E0", sunIntensity=1.05, ambient="#9FB4C8", groundAmbient="#6C7A5A",
                 skyTop="#5B9BD5", skyHorizon="#DCEBF5", fogColor="#DCEBF5", fogDensity=0.0022, shadows=True),
    "seaside": dict(sunColor="#FFF0D2", sunIntensity=1.15, ambient="#A8C8DE", groundAmbient="#B9A77E",
                    skyTop="#3FA2E0", skyHorizon="#E4F4FA", fogColor="#E4F4FA", fogDensity=0.0018, shadows=True),
    "hills": dict(sunColor="#FFEBC8", sunIntensity=1.0, ambient="#A3B8AE", groundAmbient="#6F7F4A",
                  skyTop="#6FA8DC", skyHorizon="#E6EEDD", fogColor="#DDE6D5", fogDensity=0.003, shadows=True),
    "night": dict(sunColor="#A8B8E8", sunIntensity=0.45, ambient="#4C5C82", groundAmbient="#2A3140",
                  skyTop="#1B2340", skyHorizon="#3A4670", fogColor="#232C4A", fogDensity=0.0045, shadows=False),
}

ASPHALT = "#3C4048"
WHITE = "#F2F2F2"
YELLOW = "#F2C94C"
CURB = "#B8B8B0"
