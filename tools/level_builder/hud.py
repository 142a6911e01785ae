"""The level scene's screens: driving controls, health bar, clock, pause, fail page, help pages.

UI elements sit on the 1280 x 800 page (position = centre in page pixels, origin bottom left);
screen textures are anchored by their position in screen fractions with an inset in pixels.
"""
from scene import obj, comp

PANEL = "#1F2A3AD9"
PAUSE_MENU = "/PauseMenu"  # the object that carries the pause menu component
CONTROLS_PAGE = "/ControlSettings"  # the control settings page, opened over the pause page
BUTTON = "#F2B33D"
# The smallest side of a touch target, page pixels: 44 screen points even on a 640 x 360 screen,
# where the page is drawn at 0.45.
TARGET = 100
INK = "#2B2B2B"


def text(name, pos, s, size, font, anchor=(0.5, 0.5), bold=True, color="#FFFFFF", align=None):
    return obj(name, pos=(pos[0], pos[1], 0),
               comps=[comp("UIText", text=s, size=list(size), fontSize=font, bold=bold, anchor=list(anchor),
                           color=color, align=align, outline=3)])


# Labelled buttons wear a pill picture with the label drawn in (see LABELS).
LABELS = {}


def button(name, pos, size, handler, label=None, icon=None, texture=None, anchor=(0.5, 0.5), color=BUTTON,
           target=None):
    if target:
        handler = {"target": target, "handler": handler.split(":")[0]} | (
            {"argument": handler.split(":")[1]} if ":" in handler else {})
    if label:
        texture = "LvlBtn" + label.title().replace(" ", "")
        draw = {"kind": "pill", "fill": color, "text": label, "textColor": INK, "bold": True}
        if icon:
            draw["icon"] = icon
        LABELS[texture] = {"size": list(size), "draw": draw}
        color = "#FFFFFF"
    comps = [comp("UIButton", size=list(size), anchor=list(anchor), onClick=handler, texture=texture, color=color)]
    return obj(name, pos=(pos[0], pos[1], 0), comps=comps)


def panel(name, pos, size, anchor=(0.5, 0.5), color=PANEL, radius=24, texture=None):
    return obj(name, pos=(pos[0], pos[1], 0),
               comps=[comp("UIImage", size=list(size), anchor=list(anchor), color=color, cornerRadius=radius,
                           texture=texture)])


# The layer of the pages that stop play (help, pause, fail): they draw over, and take the presses
# of, the whole HUD, whatever the order of the scene.
MODAL = 1
UI_TYPES = ("UIImage", "UIText", "UIButton")


def modal(o):
    """Lifts every UI element under `o` to the modal layer; returns `o`."""
    for c in o.get("components", []):
        if c["type"] in UI_TYPES:
            c["layer"] = MODAL
    for ch in o.get("children", []):
        modal(ch)
    return o


def shade(name):
    """The dark shade behind a page: it covers the whole screen at any aspect ratio and keeps
    presses from the controls under it."""
    return obj(name, pos=(640, 400, 0),
               comps=[comp("UIImage", size=[1280, 800], color="#0B1220A6", cornerRadius=0, coversScreen=True,
                           catchesPresses=True)])


def screen_texture(name, fx, fy, texture, z=0, extra=None):
    return obj(name, pos=(fx, fy, z), scale=(0, 0, 1), comps=[comp("ScreenTexture", texture=texture,
                                                                   color=[0.4, 0.4, 0.4, 0.4])] + (extra or []))


def controls(tex):
    """'Controller Buttons': the registry, the pedal textures, the wheel and the handbrake.

    GReverse is the texture a touch brakes with, so it rests on the brake picture; Gbrake, which
    touches leave alone, sits beside it showing the reverse pedal that the bus's own reverse
    button covers.
    """
    W, H = 1280.0, 800.0
    gw, gh = tex.size("AccelUp")
    bw, bh = tex.size("BreakUp")
    rw, rh = tex.size("ReverseUp")
    margin, gap, y = 28, 22, 28
    gas_x = W - margin - gw
    brake_x = gas_x - gap - bw
    rev_x = brake_x - gap - rw
    base = "/Controller Buttons/busControls/"

    hw, hh = tex.size("Handbrake")
    bus_controls = obj("busControls", children=[
        # The bus's own pedals share the textures' rectangles, so one touch drives the bus and sets
        # the pedal flags together.
        screen_texture("GDrivee", gas_x / W, y / H, tex["AccelUp"], extra=[comp("VehiclePedal", role="gas")]),
        screen_texture("GReverse", brake_x / W, y / H, tex["BreakUp"], extra=[comp("VehiclePedal", role="brake")]),
        screen_texture("Gbrake", rev_x / W, y / H, tex["ReverseUp"], extra=[comp("VehiclePedal", role="reverse")]),
        obj("SteeringWheel", pos=(184.22, 187.19, 0),
            comps=[comp("UIImage", texture=tex["SteeringWheel"], size=[284, 284], anchor=[0, 0]),
               comp("WheelPicture", touchWheel="/Controller Buttons")]),
        # Held to the lower right corner as the pedals are, so it stays above the gas pedal at
        # every screen shape.
        button("Handbrake", (gas_x + gw / 2, y + gh + 30 + max(hh, 110) / 2), (max(hw, 110), max(hh, 110)),
               "Handbrakebtn.Brakedown", texture=tex["Handbrake"], anchor=(1, 0),
               color="#FFFFFF", target="/Controller Buttons"),
        speedometer(tex),
        next_stop(tex),
        steer_buttons(),
    ])
    comps = [
        comp("ControlsActivate", busControls="/Controller Buttons/busControls"),
        # The control settings: buttons in the wheel's place, or everything but the top row mirrored
        # for left-handed players.
        comp("ControlsLayout", wheelPicture=base + "SteeringWheel", steerButtons=base + "SteerButtons",
             mirrored=[base + n for n in ("GDrivee", "GReverse", "Gbrake", "SteeringWheel", "Handbrake",
                                          "Speedometer")],
             mirroredBlocks=[base + "SteerButtons"]),
        comp("multitouch", GDrivee=base + "GDrivee", Gbrake=base + "Gbrake", GReverse=base + "GReverse",
             AccelUp=tex["AccelUp"], AccelDown=tex["AccelDown"],
             ReverseUp=tex["BreakUp"], BreakDown=tex["BreakDown"], ReverseDown=tex["ReverseDown"],
             BreakUp=tex["ReverseUp"]),
        # The wheel's touch area is where its picture is drawn.
        comp("steerworking", wheelPicture=base + "SteeringWheel"),
        comp("Handbrakebtn"),
    ]
    return obj("Controller Buttons", comps=comps, children=[bus_controls])


def steer_buttons():
    """Steering by buttons: two large arrows in the steering wheel's square (shown instead of it by
    the control settings), held to steer as the arrow keys do."""
    def pad(name, x, role, up, down):
        return obj(name, pos=(x, 187, 0), comps=[
            comp("UIImage", texture=up, size=[130, 180], anchor=[0, 0], color="#FFFFFF"),
            comp("VehiclePedal", role=role, upTexture=up, downTexture=down)])
    return obj("SteerButtons", active=False, children=[
        pad("SteerLeft", 107, "left", "SteerLeftUp", "SteerLeftDown"),
        pad("SteerRight", 261, "right", "SteerRightUp", "SteerRightDown"),
    ])


# In the top left corner beside the camera button (8 + 100 page pixels, drawn at the page scale
# from the same corner), so the two keep their gap on every screen shape.
HEALTH_ANCHOR = [0, 1]
HEALTH_X, HEALTH_TOP = 120, 14  # page pixels: left edge from the anchor, gap below the top


def health(tex):
    w, h = tex.size("HealthBar0")
    camera_right = HEALTH_ANCHOR[0]
    bars = [obj("Bar%d" % i, pos=(HEALTH_X + w / 2, 800 - HEALTH_TOP - h / 2, 0), active=(i == 0),
                comps=[comp("UIImage", texture=tex["HealthBar%d" % i], size=[w, h], anchor=[camera_right, 1])])
            for i in range(3)]
    return obj("GUI_Health", comps=[comp("HealthBar", Bars=["/GUI_Health/Bar%d" % i for i in range(3)])],
               children=bars)


def heart_pop(tex):
    """The heart a crash costs, popping over its place in the health bar (whose picture puts the
    hearts in equal slots between margins of a quarter of its height)."""
    w, h = tex.size("HealthBar0")
    slot = (w - h * 0.5) / 3
    hearts = [round(HEALTH_X + h * 0.25 + slot * (i + 0.5), 2) for i in range(3)]
    return obj("HeartPop", pos=(hearts[-1], 800 - HEALTH_TOP - h / 2, 0), comps=[
        comp("UIImage", texture=tex["HeartPop"], size=list(tex.size("HeartPop")), anchor=HEALTH_ANCHOR,
             color="#FFFFFF00"),
        comp("HeartPop", hearts=hearts)])


# The speedometer and the next-stop indicator belong to the driving controls: they show while the
# bus can be driven and go with the pedals (under the help page, at a stop, on the fail page).
DRIVE_HUD = "/Controller Buttons/busControls/"
# The speedometer's dial: its scale is painted into the picture and read by the needle.
SPEED_FULL_SCALE, SPEED_SWEEP = 60, 240
SPEEDO = (420, 112, 168)  # centre x, y and size on the page, right of the steering wheel


def speedometer(tex):
    x, y, d = SPEEDO
    return obj("Speedometer", pos=(x, y, 0), comps=[
        comp("UIImage", texture=tex["Speedometer"], size=[d, d], anchor=[0, 0]),
        comp("Speedometer", readout=DRIVE_HUD + "Speedometer/SpeedText", needle=DRIVE_HUD + "Speedometer/SpeedNeedle",
             fullScaleKmh=SPEED_FULL_SCALE, sweepDegrees=SPEED_SWEEP)], children=[
        # Children sit relative to the dial's centre.
        obj("SpeedNeedle", comps=[comp("UIImage", texture=tex["SpeedNeedle"], size=[d, d], anchor=[0, 0])]),
        text("SpeedText", (0, -d * 0.24), "0", (d * 0.6, d * 0.26), 36, anchor=(0, 0)),
        text("SpeedUnit", (0, -d * 0.39), "km/h", (d * 0.5, d * 0.14), 17, anchor=(0, 0), bold=False,
             color="#C9D2DC"),
    ])


def next_stop(tex):
    """Beside the clock, in the top row (below it the bus's roof and the stop marker show): which
    stop is next, an arrow pointing to it, and how far it is."""
    x, y = 640 + 110 + 30 + 125, 800 - 50 - 13
    body = DRIVE_HUD + "NextStop/NextStopBody"
    return obj("NextStop", comps=[
        comp("NextStopIndicator", body=body, pointer=body + "/NextStopArrow", stopName=body + "/NextStopName",
             distance=body + "/NextStopDistance")],
               children=[obj("NextStopBody", children=[
                   panel("NextStopPanel", (x, y), (250, 58), anchor=(0.5, 1), radius=29),
                   obj("NextStopArrow", pos=(x - 96, y, 0),
                       comps=[comp("UIImage", texture=tex["StopPointer"], size=[46, 46], anchor=[0.5, 1])]),
                   text("NextStopName", (x - 30, y), "STOP 1", (84, 40), 22, anchor=(0.5, 1), color="#F2B33D"),
                   text("NextStopDistance", (x + 66, y), "", (100, 46), 30, anchor=(0.5, 1), align="right"),
               ])])


def stop_notice():
    """Over the road, outside the driving controls (they hide at a stop): the fare, the stop's
    number and its marks rising from a stop when it is served, and a short word to the driver
    under the top row."""
    base = "/StopNotice/"
    return obj("StopNotice", comps=[
        comp("StopNotice", rise=base + "StopRise", fare=base + "StopRise/StopFare",
             stopLabel=base + "StopRise/StopNumber", marks=base + "StopRise/StopMarks",
             words=base + "StopWords", message=base + "StopWords/StopWordsText")], children=[
        # Children sit relative to the point the fare rises from.
        obj("StopRise", pos=(640, 400, 0), active=False, children=[
            text("StopNumber", (0, 58), "STOP 1", (220, 44), 30, color="#F2B33D"),
            text("StopFare", (0, 0), "+$1000", (320, 76), 64, color="#4CAF50"),
            text("StopMarks", (0, -58), "", (220, 50), 42, color="#F2C94C"),
        ]),
        # Hung from the top edge, under the clock and the next-stop panel at every screen shape.
        # Children sit relative to it, so that it grows about its own middle.
        obj("StopWords", pos=(640, 600, 0), active=False, children=[
            panel("StopWordsPanel", (0, 0), (520, 76), anchor=(0.5, 1), radius=38),
            text("StopWordsText", (0, 0), "", (500, 64), 40, anchor=(0.5, 1), color="#F2C94C"),
        ]),
    ])


def clock():
    return obj("Clock", children=[
        panel("ClockPanel", (640, 800 - 50), (220, 84), anchor=(0.5, 1), radius=20),
        text("TimerText", (640, 800 - 50), "00:00", (210, 80), 60, anchor=(0.5, 1)),
    ])


def turn_phone():
    """Says to turn the phone where upright the controls would be smaller than a fingertip."""
    return obj("TurnPhone", comps=[comp("TurnPhoneNotice")])


def pause(tex):
    return obj("Pause", children=[
        button("Pause", (1280 - 64, 800 - 64), (104, 104), "pausemenu.OnButtonClick:Pause", texture=tex["PauseIcon"],
               anchor=(1, 1), color="#FFFFFF", target=PAUSE_MENU),
    ])


def menu_buttons(prefix, names, y0, icons, tex):
    out = []
    for i, n in enumerate(names):
        out.append(button(n, (640, y0 - i * 112), (380, TARGET), "pausemenu.OnButtonClick:" + n, label=n.upper(),
                          icon=icons.get(n), target=PAUSE_MENU))
    return out


def resume_panel(tex):
    icons = {"Resume": "play", "Retry": "retry", "Home": "home", "More": "more"}
    # The sound switch of the main menu, on the board's top corner: the same component and the
    # same progress key, so either screen shows and sets what the other did.
    sound = obj("Sound", pos=(852, 644, 0),
                comps=[comp("UIButton", size=[TARGET, TARGET], texture="MenuSoundOn", color="#FFFFFF",
                            onClick={"target": "/PausePanel", "handler": "SoundOnOffCanvas.Musicon"})])
    # The control settings, on the other top corner.
    controls_button = obj("ControlsButton", pos=(428, 644, 0),
                          comps=[comp("UIButton", size=[TARGET, TARGET], texture="PauseControls", color="#FFFFFF",
                                      onClick={"target": CONTROLS_PAGE, "handler": "ControlsPage.Open"})])
    return modal(obj("PausePanel", active=False,
                     comps=[comp("SoundOnOffCanvas", Soundon="/PausePanel/Sound", onTexture="MenuSoundOn",
                                 OffTexture="MenuSoundOff")],
                     children=[
        shade("PauseBackdrop"),
        panel("PauseBoard", (640, 395), (560, 610)),
        text("PauseTitle", (640, 644), "PAUSED", (360, 80), 64),
        controls_button,
        sound,
        *menu_buttons("Pause", ["Resume", "Retry", "Home", "More"], 540, icons, tex),
    ]))


def controls_page():
    """The control settings page builds its own rows; over the pause page it hides that page and
    brings it back."""
    return obj(CONTROLS_PAGE[1:], comps=[comp("ControlsPage", returnTo="/PausePanel")])


def fail_page(tex):
    icons = {"Retry": "retry", "Home": "home"}
    return modal(obj("levelfailpage", children=[
        shade("FailBackdrop"),
        panel("FailBoard", (640, 400), (600, 460)),
        text("FailTitle", (640, 560), "LEVEL FAILED", (560, 90), 64, color="#D94F4F"),
        text("FailHint", (640, 480), "Mind the traffic and your fuel", (560, 50), 30, bold=False),
        *menu_buttons("Fail", ["Retry", "Home"], 390, icons, tex),
        # The falling sting, each time the page comes up.
        obj("FailSting", comps=[comp("AudioSource", clip="level_fail", volume=0.8),
                                comp("ShowSound", sound="/levelfailpage/FailSting")]),
    ]))


def help_page(controller):
    lines = ["Steer with the wheel, drive with the pedals.",
             "Park with both ends of the bus inside the",
             "yellow box at each bus stop.",
             "Three crashes end the level."]
    kids = [shade("HelpBackdrop"),
            panel("HelpBoard", (640, 420), (820, 520)),
            text("HelpTitle", (640, 620), "HOW TO DRIVE", (760, 80), 60, color="#F2B33D")]
    for i, l in enumerate(lines):
        kids.append(text("HelpLine%d" % (i + 1), (640, 530 - i * 52), l, (780, 50), 32, bold=False))
    kids.append(button("HelpPlay", (640, 250), (320, 100), "helpnew.Helpbtn", label="PLAY", icon="play",
                       target=controller))
    return modal(obj("Help", children=kids))


def fuel_reminder(path):
    return obj("PetrolReminder", active=False, children=[
        panel("ReminderBoard", (640, 430), (700, 340)),
        text("ReminderTitle", (640, 530), "LOW FUEL", (640, 80), 56, color="#F2C94C"),
        text("ReminderText", (640, 455), "Fill up at the station ahead,", (640, 50), 32, bold=False),
        text("ReminderText2", (640, 410), "or the bus stops at the barrier.", (640, 50), 32, bold=False),
        button("ReminderOk", (640, 320), (280, TARGET), "petrolhelp.Helpbtn", label="OK", target=path),
    ])


def fuel_page():
    return obj("PetrolFilling", active=False, children=[
        panel("FillingBoard", (640, 430), (720, 260)),
        text("FillingTitle", (640, 500), "FUEL STATION", (640, 70), 52, color="#4CAF50"),
        text("Statustext", (640, 410), "", (680, 60), 36, bold=False),
    ])
