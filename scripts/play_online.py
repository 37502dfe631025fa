#!/usr/bin/env python3
"""Online races on this machine, for scripts/play --online.

Alone: the room server and the game with its embedded game server; the room forms after the
wait with the player and bots. With --players 2: a standalone game server, the room server and
two game processes with data folders of their own racing each other; both result tables are
printed and compared.
"""
import json
import os
import re
import secrets
import shutil
import signal
import subprocess
import sys
import tempfile
import threading

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GAME = os.path.join(ROOT, "build/release/corvel_game")
GAME_SERVER = os.path.join(ROOT, "build/release/tools/game_server/corvel_game_server")
ROOM_SERVER = os.path.join(ROOT, "tools/room_server")
# The networked race's maxRideResultDelay: each client takes its own sight of another racer's
# crossing when it is this close to the reported time.
RESULT_DELAY = 1.0
# Racers further apart than this finish in the same order on every client.
ORDER_GAP = 2.0
START_TIMEOUT = 30


class Processes:
    """Every process started here, each in its own process group, stopped at the end."""

    def __init__(self):
        self.running = []

    def start(self, argv, own_group=True, **kwargs):
        # A game raced in the terminal stays in its group, so that Ctrl-C reaches it.
        process = subprocess.Popen(argv, start_new_session=own_group, **kwargs)
        self.running.append(process)
        return process

    def stop_all(self):
        for process in reversed(self.running):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except (ProcessLookupError, PermissionError):
                    process.terminate()
        for process in reversed(self.running):
            try:
                process.wait(timeout=8)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(process.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                process.wait()


def first_line(process, pattern, what):
    """The first stdout line of `process` matching `pattern`, within the start time-out."""
    found = {}

    def read():
        for line in process.stdout:
            match = re.match(pattern, line.strip())
            if match:
                found["match"] = match
                return

    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    reader.join(START_TIMEOUT)
    if "match" not in found:
        raise RuntimeError(f"{what} did not start")
    # Keep draining so that the process never blocks on a full pipe.
    threading.Thread(target=lambda: [None for _ in process.stdout], daemon=True).start()
    return found["match"]


def parse_table(text):
    """The racers of the result table: [(name, time or None, you)] in the table's order."""
    rows = []
    lines = text.splitlines()
    for i, line in enumerate(lines):
        if line.startswith("Race ") and " on " in line and ", seed " in line:
            rows = []
            for row in lines[i + 1:]:
                match = re.match(r"^(\d+) (\S+) (.*?)( \(you\))?$", row)
                if not match:
                    break
                time = None if match.group(2) == "-" else float(match.group(2))
                rows.append((match.group(3), time, match.group(4) is not None))
    return rows


def keyed(rows, side):
    """Racer -> time, where the two players' own rows are told apart by "(you)" (the players
    may share a name)."""
    you = next((name for name, _, mine in rows if mine), None)
    out = {}
    for name, time, mine in rows:
        if mine:
            key = f"player {side}"
        elif name == you:
            key = f"player {3 - side}"
        else:
            key = name
        out[key] = time
    return out


def disagreement(first, second):
    """The first way the two tables disagree, or None."""
    a, b = keyed(first, 1), keyed(second, 2)
    if not a or set(a) != set(b):
        return f"the racers differ: {sorted(a)} and {sorted(b)}"
    for racer in a:
        ta, tb = a[racer], b[racer]
        if (ta is None) != (tb is None):
            return f"{racer} finished on one side only"
        if ta is not None and abs(ta - tb) > RESULT_DELAY:
            return f"{racer}: {ta:.3f} s and {tb:.3f} s are more than {RESULT_DELAY:g} s apart"
    for table, other in ((a, b), (b, a)):
        for x in table:
            for y in table:
                tx, ty = table[x], table[y]
                if tx is None or ty is None or ty - tx <= ORDER_GAP:
                    continue
                if not other[x] < other[y]:
                    return f"{x} finished more than {ORDER_GAP:g} s before {y} on one side, not on the other"
    return None


def main(argv):
    players = 1
    rest = []
    i = 0
    while i < len(argv):
        if argv[i] == "--online":
            pass
        elif argv[i] == "--players" and i + 1 < len(argv):
            i += 1
            players = int(argv[i]) if argv[i].isdigit() else 0
        else:
            rest.append(argv[i])
        i += 1
    if players not in (1, 2):
        print("scripts/play: --players takes 1 or 2", file=sys.stderr)
        return 2
    if shutil.which("node") is None:
        print("The room server needs Node.js", file=sys.stderr)
        return 1
    if not os.path.isdir(os.path.join(ROOM_SERVER, "node_modules")):
        subprocess.run(["npm", "ci", "--no-audit", "--no-fund"], cwd=ROOM_SERVER, check=True,
                       stdout=subprocess.DEVNULL)

    folder = tempfile.mkdtemp(prefix="corvel_online_")
    processes = Processes()
    try:
        key = os.path.join(folder, "room_ticket.key")
        descriptor = os.open(key, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
        with os.fdopen(descriptor, "w") as out:
            out.write(secrets.token_hex(32) + "\n")
        room_config = os.path.join(folder, "room_server.json")
        with open(room_config, "w") as out:
            json.dump({"port": 0, "ticketKeyFile": key}, out)
        room = processes.start(["node", os.path.join(ROOM_SERVER, "server.js"), "--config", room_config],
                               stdout=subprocess.PIPE, text=True)
        room_port = first_line(room, r"^room (\d+) ", "The room server").group(1)
        online = ["--online", "--room-server", f"127.0.0.1:{room_port}"]

        if players == 1:
            game = processes.start([GAME, *online, "--room-ticket-key-file", key, *rest], own_group=False)
            return game.wait()

        server_config = os.path.join(folder, "game_server.json")
        with open(server_config, "w") as out:
            json.dump({"databasePath": os.path.join(folder, "game_server.db"), "roomTicketKeyFile": key,
                       "matchWaitSeconds": 10}, out)
        server = processes.start([GAME_SERVER, "--config", server_config], stdout=subprocess.PIPE, text=True)
        gate = first_line(server, r"^gate (\d+)$", "The game server").group(1)
        games = []
        for number in (1, 2):
            env = dict(os.environ, XDG_DATA_HOME=os.path.join(folder, f"player{number}"))
            extra = ["--throttle-delay", "2"] if number == 2 else []
            games.append(processes.start([GAME, "--headless", *online, "--server", f"127.0.0.1:{gate}", *extra,
                                          *rest], env=env, stdout=subprocess.PIPE, text=True))
        outputs = [game.communicate()[0] for game in games]
        codes = [game.returncode for game in games]
        tables = []
        for number, text in enumerate(outputs, start=1):
            rows = parse_table(text)
            tables.append(rows)
            for line in text.splitlines():
                print(f"[{number}] {line}")
        for number, code in enumerate(codes, start=1):
            if code != 0:
                print(f"Game {number} exited with {code}")
                return 1
        problem = disagreement(tables[0], tables[1])
        if problem:
            print(f"Results disagree: {problem}")
            return 1
        print("Results agree")
        return 0
    except (RuntimeError, OSError, subprocess.CalledProcessError) as error:
        print(f"scripts/play: {error}", file=sys.stderr)
        return 1
    finally:
        processes.stop_all()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
