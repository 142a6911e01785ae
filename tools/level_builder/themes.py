"""Colours and prop styles of the four themes."""

THEMES = {
    "town": dict(ground="#7BBF5E", verge="#6FAE55", houses=["#E8D8C4", "#D98E73", "#8FB8DE", "#C9C2B8", "#F4E3B2"],
                 roofs=["#8E4A3C", "#5B6C80", "#6B5B4F"], trees=["#4E9A45", "#2F6B3A", "#5FAF4E"], tree_style="round",
                 lit=False, ambience="ambience_town", water=None),
    "seaside": dict(ground="#F0DDA8", verge="#E6CF93", houses=["#F4F1EA", "#8FB8DE", "#F4E3B2", "#E8D8C4"],
                    roofs=["#4FB3D9", "#D98E73"], trees=["#5FAF4E", "#4E9A45"], tree_style="round", lit=False,
                    ambience="ambience_sea", water="#4FB3D9"),
    "hills": dict(ground="#A7C957", verge="#97B94A", houses=["#E8D8C4", "#C9C2B8", "#C8A57A"],
                  roofs=["#6B5B4F", "#8E4A3C"], trees=["#2F6B3A", "#4E9A45"], tree_style="pine", lit=False,
                  ambience="ambience_hills", water=None, rocks="#9C8F80"),
    "night": dict(ground="#2E3B33", verge="#26322B", houses=["#5B6C80", "#4A5568", "#6B7280", "#3F4A5A"],
                  roofs=["#1B2340", "#2A3350"], trees=["#2F6B3A"], tree_style="round", lit=True,
                  ambience="ambience_night", water=None),
}

THEME_OF_LEVEL = {1: "town", 2: "seaside", 3: "hills", 4: "night"}

ASPHALT = "#3C4048"
WHITE = "#F2F2F2"
YELLOW = "#F2C94C"
CURB = "#B8B8B0"
