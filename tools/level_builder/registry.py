"""What the game registers: component classes with their fields, operations and shared values.

The game prints its registry itself (`busride --registry`), so the builder knows exactly what a
scene file may name. Anything the builder writes that the registry lacks is an error: the scene
would not load, and it is better to hear that here than at the first start.
"""
import json
import subprocess


class RegistryError(Exception):
    pass


class Registry:
    def __init__(self, data):
        self.classes = {}  # name -> {"fields": {name: type}, "ops": set}
        every = {f["name"]: f["type"] for f in data.get("everyComponent", [])}
        for name, c in data["classes"].items():
            fields = dict(every)
            fields.update({f["name"]: f["type"] for f in c["fields"]})
            self.classes[name] = {"fields": fields, "ops": set(c["operations"])}
        # The levels and buses the game offers: how many, their stops, prices, doors.
        self.catalog = data["catalog"]
        self.unknown = set()

    @staticmethod
    def from_file(path):
        try:
            with open(path, encoding="utf-8") as f:
                return Registry(json.load(f))
        except (OSError, ValueError, KeyError, TypeError) as e:
            raise RegistryError("cannot read the registry %s: %s" % (path, e))

    @staticmethod
    def from_game(binary, assets=None):
        """The registry the game prints, with the catalogue it reads from `assets` (default: its own)."""
        cmd = [binary, "--registry"] + (["--assets", assets] if assets else [])
        try:
            out = subprocess.run(cmd, capture_output=True, text=True, check=True).stdout
            return Registry(json.loads(out))
        except subprocess.CalledProcessError as e:
            raise RegistryError("%s failed (%s): %s" % (" ".join(cmd), e.returncode, (e.stderr or "").strip()))
        except OSError as e:
            raise RegistryError("cannot run %s --registry (build the game first, or pass --busride or "
                                "--registry): %s" % (binary, e))
        except (ValueError, KeyError, TypeError) as e:
            raise RegistryError("%s --registry printed no registry: %s" % (binary, e))

    def has(self, cls):
        return cls in self.classes

    def has_field(self, cls, field):
        return cls in self.classes and field in self.classes[cls]["fields"]

    def has_op(self, cls, op):
        return cls in self.classes and op in self.classes[cls]["ops"]

    def note(self, what):
        self.unknown.add(what)
