"""The rules the game shares with its tools, asked of the built game itself, so that a tool never
keeps a copy of them: the layers, the gate kinds, the steering step and the finish rule
(`bluetide --print-rules`), and a gate's arithmetic (`bluetide --gate-counts`).

The executable is $BLUETIDE when set, else build/default/bluetide of this source tree."""

import json
import os
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


def executable():
    exe = os.environ.get("BLUETIDE") or os.path.join(ROOT, "build", "default", "bluetide")
    if not os.access(exe, os.X_OK):
        sys.exit(f"{exe}: not built; the tools read the game's rules from it: "
                 "build it first (cmake --preset default && cmake --build --preset default) or set BLUETIDE")
    return exe


_rules = None


def rules():
    """Everything `bluetide --print-rules` writes, read once."""
    global _rules
    if _rules is None:
        out = subprocess.run([executable(), "--print-rules"], check=True, capture_output=True, text=True).stdout
        _rules = json.loads(out)
    return _rules


def layer(name):
    """The number of the layer the game calls `name` (BlueMan, Deadly, Gate...)."""
    for entry in rules()["layers"]:
        if entry["name"] == name:
            return entry["layer"]
    raise KeyError(f"the game has no layer named {name!r}")


def gate_kind(sign):
    """The gate kind whose label starts with `sign` ("+", "x"...)."""
    for kind in rules()["gates"]:
        if kind["sign"] == sign:
            return kind
    raise KeyError(f"the game has no gate kind with the sign {sign!r}")


_counter = None


def gate_count(add_type, amount, crowd, slots):
    """The blue crowd's count once through a gate of `add_type` and `amount`, from a crowd of
    `crowd` with `slots` formation slots, as the game reckons it."""
    global _counter
    if _counter is None:
        _counter = subprocess.Popen([executable(), "--gate-counts"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                    text=True, bufsize=1)
    _counter.stdin.write(json.dumps({"addType": add_type, "amount": amount, "crowd": crowd, "slots": slots}) + "\n")
    _counter.stdin.flush()
    line = _counter.stdout.readline()
    if not line:
        sys.exit(f"bluetide --gate-counts refused {add_type} {amount} for a crowd of {crowd} in {slots} slots")
    return json.loads(line)["count"]
