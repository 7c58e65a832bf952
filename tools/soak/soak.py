#!/usr/bin/env python3
"""Random sessions for knifeedge, run headless.

Each session is a key file that walks the real dialogues: the title key,
diameter and focal length (refused ones first, now and then), the zone
count, the conic constant, the radii, the readings, the magnification and
the menu's choices in random order, with numbers of every size and sign,
empty answers, lines that are not numbers, long lines, edits with
Backspace and Escape, function keys and keys typed ahead.  Every session
is run as

    knifeedge --headless --keys FILE --dump DIR

and must end by its keys (status 3) or by menu choice 5 (status 0) within
the time bound, with nothing on standard error and whole dumps.  Each run
also keeps its session file (--session), and the replay of that file must
end with the same status, the same dumps and the same tones: the keys typed
ahead and the one the reduction drops land where they did.  A session whose
keys hold no work (no character typed after the title's key) keeps no
session file, and must not.  With --texts
(the knifeedge-texts tool, which prints the program's table of texts) each
session runs once more with --language en: it must end the same, with the
same tones and dumps, no German text that has a translation on any screen,
the table and the curve the same, cell for cell, and on the table and the
final menu every English text where its German text stands.  The key file of a
failing session is kept, with the command that replays it.  A passing soak
leaves no folder behind.

    soak.py --binary build/src/app/knifeedge --sessions 300 --seed 1 --texts build/tools/texts/knifeedge-texts

With --report, every session's results file is kept, and `knifeedge report
--json` over all of them (as the sessions folder of their own) must read
every file, end with status 0 and nothing on standard error, and give at
most the tests the files hold, one at least when they hold any.  --long is
the long run: 10,000 sessions (unless --sessions says otherwise) and the
report over all their results; not for CI.

    soak.py --long --jobs 8 --binary build-sanitize/src/app/knifeedge --texts build-sanitize/tools/texts/knifeedge-texts

Session k of seed s is the same key file on every machine, so a failure is
replayed with --seed s --only k.  The generator follows the dialogue with a
model of its line editor and number reading, so that most sessions reach
the menu; a session that falls out of step still only types keys, and its
run must still end cleanly.
"""

import argparse
import concurrent.futures
from fractions import Fraction
import json
import math
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time

# ------------------------------------------------------------ the program's rules

FLOAT_MAX = struct.unpack("<f", b"\xff\xff\x7f\x7f")[0]
LONGEST_LINE = 255


def single(x):
    """x rounded to a single, or None when it overflows."""
    try:
        return struct.unpack("<f", struct.pack("<f", x))[0]
    except OverflowError:
        return None


NUMBER = re.compile(r"^[+-]?[0-9]*(\.[0-9]*)?([EeDd][+-]?[0-9]*)?$")


def reading_of(line):
    """The typed line as the program reads it: a single, or 'redo'."""
    s = line.replace(" ", "").replace("\t", "")
    m = NUMBER.match(s)
    if not m:
        return "redo"
    mantissa = re.match(r"^[+-]?[0-9]*(\.[0-9]*)?", s).group(0)
    if not re.search(r"[0-9]", mantissa):
        return 0.0
    rest = s[len(mantissa):]
    exponent = rest[1:] if rest else "0"
    if exponent in ("", "+", "-"):
        exponent += "0"
    try:
        value = float(mantissa.lstrip("+") + "e" + exponent)
    except (OverflowError, ValueError):
        return "redo"
    if math.isinf(value):
        return "redo"
    v = single(value)
    if v is None or math.isinf(v):
        return "redo"
    return v + 0.0


# Keys as the key file writes them, with what they do to a typed line.
FUNCTION_KEYS = ["<F1>", "<F2>", "<F5>", "<F10>", "<F11>", "<F12>", "<Up>", "<Down>", "<Left>", "<Right>",
                 "<Home>", "<End>", "<Ins>", "<Del>", "<PgUp>", "<PgDn>"]
LETTERS = "abcxyzQWEäöüßÅë«»░▒█π?!,;:#*/()&%$\"'=_~"


def key_text(ch):
    return "<lt>" if ch == "<" else ch


class Typist:
    """Builds the keys of one answer and knows the line the editor holds."""

    def __init__(self, rng):
        self.rng = rng

    def answer(self, text, noise=True):
        """Keys that leave `text` as the typed line (perhaps after edits),
        ended by Enter, and the line the editor then holds."""
        rng = self.rng
        keys = []
        line = ""
        if noise and rng.random() < 0.15:
            # Something typed and taken back first.
            junk = "".join(rng.choice(LETTERS + "0123456789") for _ in range(rng.randint(1, 12)))
            keys += [key_text(c) for c in junk]
            line = junk[:LONGEST_LINE]
            if rng.random() < 0.5:
                keys.append("<Esc>")
            else:
                keys += ["<Backspace>"] * len(line)
            line = ""
        for c in text:
            if noise and rng.random() < 0.03:
                keys.append(rng.choice(FUNCTION_KEYS + ["<Tab>"]))
            keys.append(key_text(c))
            if len(line) < LONGEST_LINE:
                line += c
            if noise and rng.random() < 0.02 and 0 < len(line) < LONGEST_LINE:
                # A slip mended at once (on a full line the slip would be
                # dropped and the Backspace take the last character).
                slip = rng.choice(LETTERS)
                keys += [key_text(slip), "<Backspace>"]
        keys.append("\n")
        return keys, line


class Session:
    """One random walk through the dialogue, as key-file text."""

    def __init__(self, rng):
        self.rng = rng
        self.typist = Typist(rng)
        self.keys = []
        self.diameter = 0.0
        self.focal_length = 0.0
        self.zone_count = 0
        self.magnification = 0.0
        self.curve_was_shown = False
        self.mirror = None
        self.results_shown_at = []  # where in keys the table or the curve stands

    # ---- answers

    def type_line(self, text, noise=True):
        keys, line = self.typist.answer(text, noise)
        self.keys += keys
        return reading_of(line)

    def refused_line(self):
        rng = self.rng
        choices = ["12abc", "1,2", "x", "1..2", "+-3", "1e5e5", "--", "2 e 3 4 x", "9e99", "-1e39", "1d400",
                   "3.4029e38", "ä", "1 2 3 .4 .5", "0x10"]
        if rng.random() < 0.2:
            # A long line of digits and letters.
            choices.append("".join(rng.choice("0123456789a") for _ in range(rng.randint(81, 300))))
        text = rng.choice(choices)
        return text

    def number_text(self, low=None, high=None):
        """A typed number, within [low, high] when they are given."""
        rng = self.rng
        if low is not None:
            v = rng.uniform(low, high)
            form = rng.random()
            if form < 0.5:
                return str(round(v))
            if form < 0.8:
                return "%.3f" % v
            return "%.6e" % v
        form = rng.random()
        if form < 0.1:
            return ""
        if form < 0.2:
            return str(rng.choice([0, 1, -1, 2, 10, 100, -100, 255, 256]))
        if form < 0.45:
            return "%.*f" % (rng.randint(0, 4), rng.uniform(-500, 500))
        if form < 0.65:
            # Every size, from the smallest single to the largest.
            return "%se%d" % (rng.choice(["1", "-1", "3.4028", "-3.4028", "1.5", "9.99", "7"]), rng.randint(-46, 38))
        if form < 0.75:
            return rng.choice(["1e38", "-3.4e38", "1e-38", "1.4e-45", "-1e-45", "0.0000001", "1D5", "-.5", "+.5e+1",
                               " 1 2 . 5 ", "\t3", "1.", ".", "-", "+", "e", "1e", "99999999999"])
        if form < 0.85:
            # A long number: over 80 characters, sometimes over the editor's limit.
            digits = "".join(rng.choice("0123456789") for _ in range(rng.randint(60, 300)))
            return rng.choice(["", "-", "0.", "-0.000"]) + digits + rng.choice(["", "e-300", "e-250", "D-260"])
        return "%.2f" % rng.uniform(-5, 5)

    def answer_number(self, low=None, high=None, refusals=True):
        """Answers one number prompt: perhaps refused lines first (asked
        again by the program), then a number.  Returns its value."""
        while refusals and self.rng.random() < 0.12:
            value = self.type_line(self.refused_line())
            if value != "redo":
                return value
        for _ in range(20):
            value = self.type_line(self.number_text(low, high))
            if value != "redo":
                return value
        return self.type_line("1")

    # ---- dialogues

    def parameters(self):
        rng = self.rng
        self.curve_was_shown = False
        # Diameter: now and then out of range first.
        while True:
            if rng.random() < 0.2:
                d = self.answer_number()
            else:
                d = self.answer_number(50, 1000)
            if 50 <= d <= 1000:
                break
        self.diameter = d
        while True:
            if rng.random() < 0.2:
                f = self.answer_number()
            else:
                f = self.answer_number(d, min(100 * d, rng.choice([2 * d, 10 * d, 100 * d])))
            if d <= f <= single(100.0 * d):
                break
        self.focal_length = f
        # Zone count: Enter takes the recommendation.
        while True:
            if rng.random() < 0.4:
                z = self.answer_number(refusals=False) if rng.random() < 0.3 else self.type_line("", noise=False)
            else:
                z = self.type_line(str(rng.choice([2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15, 2.5, 3.5, 10.4])))
            if z == 0:
                z = max(2.0, single((d * d / f) ** single(0.4)) or 0.0)
            if z > 10:
                z = 10
            if z >= 2:
                break
        # Halves go to the even neighbour, as Python's round does.
        self.zone_count = int(round(z))
        self.mirror = (self.diameter, self.focal_length, self.zone_count)
        self.answer_number()  # the conic constant: every number is taken
        for _ in range(self.zone_count):
            if rng.random() < 0.5:
                self.type_line("", noise=False)
            else:
                self.answer_number()

    def readings(self):
        for _ in range(self.zone_count):
            self.answer_number()

    def magnification_prompt(self):
        self.answer_number()
        if self.rng.random() < 0.05:
            # Typed while the reduction runs: swallowed by it.
            self.keys += ["<ahead>", self.rng.choice(["7", "x", "1", "<F3>", "\n"])]

    def any_key(self):
        rng = self.rng
        self.keys.append(rng.choice(["x", " ", "\n", "<Esc>", "1", "5", "<F1>", "<Up>", "<Backspace>"]))

    def menu_key(self, choice):
        rng = self.rng
        while rng.random() < 0.15:
            self.keys.append(rng.choice(["0", "6", "7", "9", "a", "\n", "<Esc>", "<F1>", "<Down>", " ", "-"]))
        self.keys.append(str(choice))

    def walk(self):
        rng = self.rng
        self.any_key()  # the title
        self.parameters()
        self.readings()
        self.magnification_prompt()
        rounds = rng.randint(0, 12)
        for _ in range(rounds):
            choice = rng.choice([1, 1, 2, 2, 2, 3, 3, 4])
            self.menu_key(choice)
            if choice in (1, 2):
                self.results_shown_at.append(len(self.keys))
            if choice == 1:
                self.any_key()
            elif choice == 2:
                self.curve_was_shown = True
                self.any_key()
                self.magnification_prompt()
            elif choice == 3:
                self.readings()
                self.magnification_prompt()
            else:
                self.parameters()
                self.readings()
                self.magnification_prompt()
        ending = rng.random()
        if ending < 0.75:
            self.menu_key(5)
        elif ending < 0.9:
            pass  # the keys run out at the menu
        else:
            # The keys run out anywhere.
            del self.keys[rng.randint(0, len(self.keys)):]
        if rng.random() < 0.3:
            # Keys left over after the end are never read.
            self.keys += ["1", "2", "x"]
        return "".join(self.keys)

    def keys_with_shots(self):
        """The session's keys with a <shot> wherever the table or the curve
        stands."""
        keys = list(self.keys)
        for at in reversed(self.results_shown_at):
            if at <= len(keys):
                keys.insert(at, "<shot>")
        return "".join(keys)


def walked_session(seed, index):
    """Session `index` of `seed`, walked through."""
    session = Session(random.Random("knifeedge soak %d %d" % (seed, index)))
    session.walk()
    return session


def session_walk(seed, index):
    """The key file of session `index` of `seed`, and the mirror of its last
    parameter entry (diameter, focal length, zone count)."""
    session = walked_session(seed, index)
    return "".join(session.keys), session.mirror


def session_keys_with_shots(seed, index):
    return walked_session(seed, index).keys_with_shots()


def session_keys(seed, index):
    return session_walk(seed, index)[0]


# ------------------------------------------------------------ the final menu

def whole_number_field(x, places):
    """A positive value through a picture of `places` "#": rounded half up,
    right-aligned, or "%" and all its digits when they do not fit."""
    digits = str(math.floor(x + 0.5))
    if len(digits) <= places:
        return digits.rjust(places)
    return "%" + digits


def focal_ratio_text(diameter, focal_length):
    """The panel's "f/" text: the ratio rounded half up to one decimal."""
    tenths = math.floor(Fraction(focal_length) * 10 / Fraction(diameter) + Fraction(1, 2))
    text = "f/" + (str(tenths // 10) if tenths % 10 == 0 else "%d.%d" % (tenths // 10, tenths % 10))
    return text.rjust(5)


def check_final_menu(rows, mirror):
    """A session ended by choice 5 leaves the main menu on the screen, with
    the panel of the mirror it typed last."""
    # The panel lines start after 20 blanks; the frame's left edge stands in
    # column 13 of them.
    expected = {
        3: (36, "Hauptmenu"),
        5: (28, "1 - Numerische Resultate   "),
        6: (28, "2 - Poligonal Kurve        "),
        7: (28, "3 - Neue Ablesung          "),
        8: (28, "4 - Anfangs Parameter      "),
        9: (28, "5 - Exit                   "),
        13: (26, "( Entsprechende Zahl tippen )"),
        19: (32, " ALLGEMEINE DATEN "),
    }
    if mirror is not None:
        diameter, focal_length, zones = mirror
        expected.update({
            21: (21, " SpiegelDurchmesser  .... " + whole_number_field(diameter, 5)),
            22: (21, " BrennWeite ............. " + whole_number_field(focal_length, 5)),
            23: (21, " KrümmungsRadius ........ " + whole_number_field(2 * focal_length, 5)),
            24: (21, " Focal Ratio  ........... " + focal_ratio_text(diameter, focal_length)),
            25: (21, " DeformationsKoëfizient . "),
            26: (21, " ZonenZahl .............. " + whole_number_field(zones, 5)),
        })
    for row, (column, text) in sorted(expected.items()):
        got = rows[row - 1][column - 1:column - 1 + len(text)]
        if got != text:
            return "the final menu's row %d reads %r from column %d, not %r" % (row, got, column, text)
    return None


# ------------------------------------------------------------ running

SANITIZER_MARKS = ("AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer", "runtime error:",
                   "Illegal function call", "internal error")


def check_dumps(dump_dir, ended_by_choice_5, mirror):
    """The final dump reads as a whole screen: 25 or 30 rows of 80
    characters, and a colour row for each; after choice 5 it is the menu."""
    texts = sorted(f for f in os.listdir(dump_dir) if re.fullmatch(r"[0-9]{4}\.txt", f))
    if not texts:
        return "no dump written"
    last = os.path.join(dump_dir, texts[-1])
    with open(last, encoding="utf-8") as f:
        rows = f.read().split("\n")
    if rows and rows[-1] == "":
        rows.pop()
    if len(rows) not in (25, 30):
        return "%s has %d rows" % (texts[-1], len(rows))
    for r, row in enumerate(rows, 1):
        if len(row) != 80:
            return "%s row %d has %d characters" % (texts[-1], r, len(row))
    if not os.path.exists(last[:-4] + ".fg.txt") or not os.path.exists(last[:-4] + ".png"):
        return "%s lacks its colours or picture" % texts[-1]
    if ended_by_choice_5:
        if len(rows) != 30:
            return "the program ended on the text screen"
        return check_final_menu(rows, mirror)
    return None


def unexpected_stderr(err, status):
    """Standard error other than the one line that says where the keys ran out."""
    lines = err.strip().splitlines()
    if status == 3 and len(lines) == 1 and ": the keys ran out " in lines[0]:
        return False
    return bool(lines)


def run_headless(binary, args, timeout_s):
    """The exit status (None after the time bound) and standard error."""
    try:
        done = subprocess.run([binary, "--headless"] + args, stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=timeout_s)
        return done.returncode, done.stderr.decode("utf-8", "replace")
    except subprocess.TimeoutExpired as e:
        return None, (e.stderr or b"").decode("utf-8", "replace")


def dump_contents(dump_dir):
    """Every file of a dump folder, name and bytes."""
    out = {}
    for name in sorted(os.listdir(dump_dir)):
        with open(os.path.join(dump_dir, name), "rb") as f:
            out[name] = f.read()
    return out


KEY_TOKEN = re.compile(r"<([A-Za-z0-9]+)>|(.)", re.S)


def holds_work(keys):
    """Whether a key file types a character after the title's key: the rule
    by which the program keeps a session file."""
    taken = 0
    for name, char in KEY_TOKEN.findall(keys):
        if name and name.lower() in ("shot", "ahead"):
            continue
        is_char = name.lower() == "lt" if name else (char >= " " and char != "\x7f")
        if taken > 0 and is_char:
            return True
        taken += 1
    return False


def check_replay(binary, session_path, dump_dir, status, timeout_s):
    """The session file's replay ends as the run did, on the same dumps and
    tones."""
    replay_dir = dump_dir + "-replay"
    replay_status, err = run_headless(binary, ["--keys", session_path, "--dump", replay_dir], timeout_s)
    if replay_status != status:
        return "the session file's replay ends with status %s, not %s%s" % (
            replay_status, status, (": " + err.strip().splitlines()[0]) if err.strip() else "")
    first, replay = dump_contents(dump_dir), dump_contents(replay_dir)
    if sorted(first) != sorted(replay):
        return "the session file's replay dumps %s, not %s" % (sorted(replay), sorted(first))
    for name in sorted(first):
        if first[name] != replay[name]:
            return "the session file's replay differs in %s" % name
    return None


def read_texts(tool):
    """The translated texts of the program's table, the longest German one
    first: (German, English, placement, blanks before the German text,
    blanks before the English one, width of the English text), the texts as
    the screen shows them, blanks trimmed, a picture's field left out."""
    out = subprocess.run([tool], capture_output=True, check=True).stdout.decode("utf-8")
    texts = []
    for line in out.splitlines():
        name, placement, fit, columns, german, english = line.split("\t")
        if german == english:
            continue
        width = len(english)
        if fit == "picture":
            german, english = german[:german.index("#")], english[:english.index("#")]
        texts.append((german.strip(" "), english.strip(" "), placement, len(german) - len(german.lstrip(" ")),
                      len(english) - len(english.lstrip(" ")), width))
    return sorted(texts, key=lambda t: -len(t[0]))


def misplaced_text(de, en, translated):
    """The first English text that does not stand where its German text
    stands on a freshly drawn screen (the same row, and the same start
    column or centre), or None."""
    masked = list(de)
    for german, english, placement, german_blanks, english_blanks, width in translated:
        for r, row in enumerate(masked):
            c = row.find(german)
            while c >= 0:
                masked[r] = row = row[:c] + "\x01" * len(german) + row[c + len(german):]
                if placement in ("column", "heading"):
                    column = c - german_blanks + english_blanks
                elif placement == "centred":
                    column = round(41 - width / 2) - 1 + english_blanks
                else:
                    column = en[r].find(english)
                if en[r][column:column + len(english)] != english:
                    return "%r on row %d from column %d" % (english, r + 1, column + 1)
                c = row.find(german)
    return None


def dump_rows(dump_dir, name):
    with open(os.path.join(dump_dir, name), encoding="utf-8") as f:
        return f.read().split("\n")


def check_english(binary, shots_path, folder, status, timeout_s, translated):
    """The keys with a <shot> at every table and curve, in German and with
    --language en: the same end, tones and dumps; no German text that has a
    translation in English; the table's numbers and the curve the same."""
    dump_dir, english_dir = os.path.join(folder, "shots-de"), os.path.join(folder, "shots-en")
    for language, folder_of_dumps in (("de", dump_dir), ("en", english_dir)):
        ended, err = run_headless(binary, ["--keys", shots_path, "--dump", folder_of_dumps, "--language", language],
                                  timeout_s)
        if ended != status:
            return "with --language %s and shots the session ends with status %s, not %s" % (language, ended, status)
    german, english = dump_contents(dump_dir), dump_contents(english_dir)
    if sorted(german) != sorted(english):
        return "in English the session dumps %s, not %s" % (sorted(english), sorted(german))
    if german.get("tones.txt") != english.get("tones.txt"):
        return "in English the session plays other tones"
    screens = sorted(n for n in german if re.fullmatch(r"[0-9]{4}\.txt", n))
    for name in screens:
        de, en = dump_rows(dump_dir, name), dump_rows(english_dir, name)
        screen = "\n".join(en)
        for word in (t[0] for t in translated):
            if word in screen:
                return "the English screen %s shows %r" % (name, word)
        # The table: every row but the two of headings; the curve, freshly
        # drawn: its graph and header above the input row.
        same_rows = []
        if len(de) >= 30 and "AUS.RAD." in de[1]:
            same_rows = [r for r in range(30) if r not in (1, 15)]
        elif len(de) >= 30 and "D = mm." in de[2] and "D = mm." in en[2]:
            same_rows = list(range(27))
        for r in same_rows:
            if de[r] != en[r]:
                return "the English screen %s differs in row %d: %r, not %r" % (name, r + 1, en[r], de[r])
        # The table, and the menu that a session ended by choice 5 leaves:
        # drawn afresh, nothing typed over them.
        if "AUS.RAD." in de[1] or (status == 0 and name == screens[-1]):
            problem = misplaced_text(de, en, translated)
            if problem:
                return "the English screen %s lacks %s" % (name, problem)
    return None


def run_one(binary, seed, index, timeout_s, work, translated, results_dir=None):
    keys, mirror = session_walk(seed, index)
    folder = tempfile.mkdtemp(prefix="s%d-%d-" % (seed, index), dir=work)
    keys_path = os.path.join(folder, "keys.txt")
    with open(keys_path, "w", encoding="utf-8") as f:
        f.write(keys)
    dump_dir = os.path.join(folder, "dump")
    session_path = os.path.join(folder, "session.keys")
    start = time.monotonic()
    status, err = run_headless(binary, ["--keys", keys_path, "--dump", dump_dir, "--session", session_path],
                               timeout_s)
    elapsed = time.monotonic() - start
    problem = None
    if status is None:
        problem = "no end within %g s" % timeout_s
    elif status not in (0, 3):
        problem = "exit status %d" % status
    elif any(mark in err for mark in SANITIZER_MARKS) or unexpected_stderr(err, status):
        problem = "standard error: " + err.strip().splitlines()[0]
    else:
        problem = check_dumps(dump_dir, status == 0, mirror)
    if problem is None:
        if not holds_work(keys):
            if os.path.exists(session_path):
                problem = "a session without work keeps a session file"
        elif not os.path.exists(session_path):
            problem = "a session with work keeps no session file"
        else:
            problem = check_replay(binary, session_path, dump_dir, status, timeout_s)
    if problem is None and translated:
        shots_path = os.path.join(folder, "shots.txt")
        with open(shots_path, "w", encoding="utf-8") as f:
            f.write(session_keys_with_shots(seed, index))
        problem = check_english(binary, shots_path, folder, status, timeout_s, translated)
    results_path = os.path.join(folder, "session.csv")
    if problem is None and results_dir and os.path.exists(results_path):
        shutil.copyfile(results_path, os.path.join(results_dir, "%06d.csv" % index))
    result = {"index": index, "status": status, "seconds": elapsed, "problem": problem, "stderr": err,
              "keys_length": len(keys)}
    if problem is None:
        shutil.rmtree(folder, ignore_errors=True)
    else:
        result["folder"] = folder
    return result


def tests_in_results(results_dir):
    """The files and the tests (rows of zone 1) the results files hold."""
    files = tests = 0
    for name in os.listdir(results_dir):
        files += 1
        with open(os.path.join(results_dir, name), encoding="utf-8") as f:
            for line in f.read().splitlines()[1:]:
                tests += line.split(",")[7] == "1"
    return files, tests


def check_report(binary, data_home, results_dir):
    """knifeedge report over every results file: (line to print, problem)."""
    files, tests = tests_in_results(results_dir)
    env = dict(os.environ, XDG_DATA_HOME=data_home)
    try:
        done = subprocess.run([binary, "report", "--json"], stdin=subprocess.DEVNULL, capture_output=True, env=env,
                              timeout=max(120.0, files * 0.05))
    except subprocess.TimeoutExpired:
        return None, "knifeedge report over %d results files ran past its time" % files
    err = done.stderr.decode("utf-8", "replace")
    if done.returncode != 0 or err.strip():
        return None, "knifeedge report over %d results files: status %d: %s" % (
            files, done.returncode, (err.strip().splitlines() or [""])[0])
    reported = mirrors = 0
    for mirror in json.loads(done.stdout.decode("utf-8"))["mirrors"]:
        mirrors += 1
        reported += len(mirror["tests"])
    line = "soak: knifeedge report over %d results files holding %d tests: %d tests of %d mirrors" % (
        files, tests, reported, mirrors)
    if reported > tests or (tests > 0 and reported == 0):
        return line, "the report gives %d tests of the %d the files hold" % (reported, tests)
    return line, None


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--binary", required=True, help="the knifeedge executable (a sanitizer build)")
    parser.add_argument("--sessions", type=int, help="how many sessions (300; 10,000 with --long)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--only", type=int, help="run only session ONLY of the seed")
    parser.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    parser.add_argument("--timeout", type=float, default=10.0, help="seconds per session")
    parser.add_argument("--keep", help="folder for the sessions that fail (default: a new temporary one)")
    parser.add_argument("--print-keys", action="store_true", help="print the key file of --only and stop")
    parser.add_argument("--texts", help="the knifeedge-texts tool: also run every session in English")
    parser.add_argument("--report", action="store_true", help="knifeedge report over every session's results")
    parser.add_argument("--long", action="store_true", help="the long run: 10,000 sessions and --report")
    args = parser.parse_args(argv)
    if args.sessions is None:
        args.sessions = 10000 if args.long else 300
    report = args.report or args.long

    if args.print_keys:
        sys.stdout.write(session_keys(args.seed, args.only or 0))
        return 0
    binary = os.path.abspath(args.binary)
    if not os.access(binary, os.X_OK):
        print("soak: %s is not an executable" % binary, file=sys.stderr)
        return 2
    translated = read_texts(os.path.abspath(args.texts)) if args.texts else []
    work = args.keep or tempfile.mkdtemp(prefix="knifeedge-soak-")
    os.makedirs(work, exist_ok=True)
    indices = [args.only] if args.only is not None else list(range(args.sessions))
    data_home = os.path.join(work, "data")
    results_dir = os.path.join(data_home, "knifeedge", "sessions") if report else None
    if results_dir:
        os.makedirs(results_dir, mode=0o700, exist_ok=True)

    start = time.monotonic()
    results = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        futures = [pool.submit(run_one, binary, args.seed, i, args.timeout, work, translated, results_dir)
                   for i in indices]
        for future in concurrent.futures.as_completed(futures):
            results.append(future.result())
    elapsed = time.monotonic() - start

    failures = sorted((r for r in results if r["problem"]), key=lambda r: r["index"])
    by_status = {}
    for r in results:
        by_status[r["status"]] = by_status.get(r["status"], 0) + 1
    slowest = max((r["seconds"] for r in results), default=0.0)
    print("soak: %d sessions of seed %d in %.1f s (slowest %.2f s); ended by choice 5: %d, by their keys: %d"
          % (len(results), args.seed, elapsed, slowest, by_status.get(0, 0), by_status.get(3, 0)))
    for r in failures:
        print("soak: session %d: %s" % (r["index"], r["problem"]))
        print("  keys: %s" % os.path.join(r["folder"], "keys.txt"))
        print("  replay: %s --binary %s --seed %d --only %d" % (os.path.relpath(__file__), args.binary, args.seed,
                                                                 r["index"]))
        for line in r["stderr"].strip().splitlines()[:20]:
            print("  | " + line)
    report_problem = None
    if results_dir:
        line, report_problem = check_report(binary, data_home, results_dir)
        if line:
            print(line)
        if report_problem:
            print("soak: %s (the results files are in %s)" % (report_problem, results_dir))
    if not failures and not report_problem and not args.keep:
        shutil.rmtree(work, ignore_errors=True)
    print("soak: %d sessions failed" % len(failures))
    return 1 if failures or report_problem else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
