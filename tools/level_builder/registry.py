"""What the game's code registers: component classes with their fields and operations.

The builder writes only components, fields and button handlers that exist in src/, so the scene it
writes always loads, even while a colleague's component is still on its way. What it had to leave
out is reported, so the scene can be built again once the code has landed.
"""
import os
import re

_BLOCK = re.compile(r"BR_COMPONENT\((\w+)\)\s*\{")
_FIELD = re.compile(r'\.(?:field|shared)\("(\w+)"')
_OP = re.compile(r'\.op\("(\w+)"')


class Registry:
    def __init__(self, src_dir):
        self.classes = {}  # name -> {"fields": set, "ops": set}
        for root, _dirs, files in sorted(os.walk(src_dir)):
            for f in sorted(files):
                if f.endswith(".cpp"):
                    self._scan(open(os.path.join(root, f), encoding="utf-8").read())
        self.dropped = set()

    def _scan(self, text):
        for m in _BLOCK.finditer(text):
            depth, i = 1, m.end()
            while i < len(text) and depth:
                depth += {"{": 1, "}": -1}.get(text[i], 0)
                i += 1
            body = text[m.end():i]
            info = self.classes.setdefault(m.group(1), {"fields": set(), "ops": set()})
            info["fields"].update(_FIELD.findall(body))
            info["ops"].update(_OP.findall(body))

    def has(self, cls):
        return cls in self.classes

    def has_field(self, cls, field):
        return cls in self.classes and (field == "enabled" or field in self.classes[cls]["fields"])

    def has_op(self, cls, op):
        return cls in self.classes and op in self.classes[cls]["ops"]

    def note(self, what):
        self.dropped.add(what)
