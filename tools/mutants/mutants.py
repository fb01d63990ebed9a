#!/usr/bin/python3
"""Plants one-line faults in the C++ lines changed since a base commit and
says which the tests catch.

Each mutant is made, built and tested in a mirror of the tree under the
mutants build folder (its src/ and build/), so the worktree itself is never
written: it may be edited and built while a run goes on, and an interrupted
run leaves nothing behind in it. The mirror's mutated file is backed up
before each mutant and put back after it, on SIGINT and SIGTERM too, and a
backup left by a killed run is put back when the next run starts.

    tools/mutants/mutants.py [--base COMMIT] [--count N] [--seed S]
                             [--files PATTERN] [--jobs J] [--build DIR]

One line per mutant:
    killed FILE:LINE: old → new (TEST)
    survived FILE:LINE: old → new
    no build FILE:LINE: old → new
and last `N of M killed`, where M counts only the mutants that built: a
mutant the compiler refuses tests nothing and is counted on a line of its
own. A mutant that runs past the time cap is killed by "timeout".
"""

import argparse
import fnmatch
import hashlib
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import time

SOURCE_SUFFIXES = (".cpp", ".cc", ".h", ".hpp")
# Folders whose code no test runs, or that are the tests themselves.
SKIPPED_FOLDERS = ("tests/", "bench/")
# The package tests install into a fresh Debian and take most of a minute;
# the others wait out real clocks or sample ten thousand files.
DEFAULT_EXCLUDE = (r"DebianPackage\.|^Packaging\.|TenThousand|BeyondTenSeconds|"
                   r"AgainstMonteCarlo.*ThousandUnlikely")


def say(text):
    try:
        print(text, flush=True)
    except BrokenPipeError:
        sys.exit(1)


def run(args, cwd=None, check=True, capture=True):
    result = subprocess.run(args, cwd=cwd, text=True, stdout=subprocess.PIPE if capture else None,
                            stderr=subprocess.STDOUT if capture else None)
    if check and result.returncode != 0:
        sys.exit("mutants: %s failed:\n%s" % (" ".join(args), result.stdout or ""))
    return result


# ---------------------------------------------------------------- the change

def default_base(root):
    head = run(["git", "rev-parse", "HEAD"], cwd=root).stdout.strip()
    main = run(["git", "merge-base", "HEAD", "main"], cwd=root, check=False)
    if main.returncode == 0 and main.stdout.strip() != head:
        return main.stdout.strip()
    tag = run(["git", "describe", "--tags", "--abbrev=0"], cwd=root, check=False)
    if tag.returncode == 0:
        return tag.stdout.strip()
    if main.returncode == 0:
        return main.stdout.strip()  # only uncommitted changes, if any
    sys.exit("mutants: no main branch and no tag to start from; give BASE=commit")


def changed_lines(root, base, patterns):
    """{path: set of line numbers} of the C++ lines added or changed since base
    (the working tree, uncommitted changes included)."""
    diff = run(["git", "diff", "--no-color", "--no-ext-diff", "-U0", "--diff-filter=AMR", base,
                "--"] + ["*" + s for s in SOURCE_SUFFIXES], cwd=root).stdout
    lines, path = {}, None
    for text in diff.splitlines():
        if text.startswith("+++ "):
            name = text[4:]
            path = name[2:] if name.startswith("b/") else None
            if path and (path.startswith(SKIPPED_FOLDERS) or not path.endswith(SOURCE_SUFFIXES)
                         or (patterns and not any(fnmatch.fnmatch(path, p) for p in patterns))):
                path = None
        elif text.startswith("@@") and path:
            match = re.match(r"@@ -\S+ \+(\d+)(?:,(\d+))? @@", text)
            first, count = int(match.group(1)), int(match.group(2) or "1")
            lines.setdefault(path, set()).update(range(first, first + count))
    return lines


# ------------------------------------------------------------ the mutations

def mask_code(lines):
    """Each line with comments blanked and the insides of string and character
    literals replaced by '_', so that operators are found only in code; None
    for a line that is not code at all (inside a comment or a raw string,
    blank, or a preprocessor line)."""
    masked, in_comment, raw_end = [], False, None
    for line in lines:
        out, i, n = [], 0, len(line)
        while i < n:
            if raw_end is not None:
                end = line.find(raw_end, i)
                if end < 0:
                    out.append("_" * (n - i))
                    i = n
                else:
                    out.append("_" * (end - i) + raw_end)
                    i = end + len(raw_end)
                    raw_end = None
                continue
            if in_comment:
                end = line.find("*/", i)
                if end < 0:
                    out.append(" " * (n - i))
                    i = n
                else:
                    out.append(" " * (end + 2 - i))
                    i = end + 2
                    in_comment = False
                continue
            c = line[i]
            if line.startswith("//", i):
                out.append(" " * (n - i))
                break
            if line.startswith("/*", i):
                in_comment = True
                out.append("  ")
                i += 2
                continue
            raw = re.match(r'(?:u8|u|U|L)?R"([^(\s]*)\(', line[i:])
            if raw and (i == 0 or not (line[i - 1].isalnum() or line[i - 1] == "_")):
                out.append(raw.group(0))
                i += len(raw.group(0))
                raw_end = ")" + raw.group(1) + '"'
                continue
            if c in "\"'" and not (c == "'" and i > 0 and line[i - 1].isalnum()
                                   and i + 1 < n and line[i + 1].isalnum()):
                j = i + 1
                while j < n and line[j] != c:
                    j += 2 if line[j] == "\\" else 1
                out.append(c + "_" * (min(j, n) - i - 1) + (c if j < n else ""))
                i = j + 1
                continue
            out.append(c)
            i += 1
        code = "".join(out)[:n]
        stripped = code.strip()
        masked.append(code if stripped and not stripped.startswith("#") else None)
    return masked


RELATIONAL = {"<": "<=", "<=": "<", ">": ">=", ">=": ">", "==": "!=", "!=": "=="}
OPERAND = re.compile(r"[A-Za-z_0-9][\w.:]*(?:\(\))?(?:\[[\w.]*\])?")
# A parameter rather than an argument: a type and a name.
DECLARATION = re.compile(r"[\w>\]][&*]*\s+[&*]*[A-Za-z_]\w*\s*\)?;?$")
KEYWORDS = {"if", "while", "for", "switch", "return", "sizeof", "catch", "alignof", "decltype",
            "static_assert", "noexcept", "requires", "defined"}


def matching_paren(code, open_at):
    depth = 0
    for j in range(open_at, len(code)):
        if code[j] == "(":
            depth += 1
        elif code[j] == ")":
            depth -= 1
            if depth == 0:
                return j
    return None


def last_code_before(masked, index):
    for j in range(index - 1, -1, -1):
        if masked[j] is not None and masked[j].strip():
            return masked[j].strip()
    return ""


def next_code_after(masked, index):
    for j in range(index + 1, len(masked)):
        if masked[j] is not None and masked[j].strip():
            return j, masked[j].strip()
    return None, ""


def opener_of_block(masked, index):
    """The code of the line holding the brace that the block around line index
    opened with."""
    depth = 0
    for j in range(index, -1, -1):
        code = masked[j] or ""
        for c in reversed(code):
            if c == "}":
                depth += 1
            elif c == "{":
                if depth == 0:
                    return code
                depth -= 1
    return ""


def statement_starts_here(masked, index):
    return last_code_before(masked, index)[-1:] in (";", "{", "}", ":", "")


def mutations_of_line(masked, index, line):
    """(start, end, replacement) edits of one line, each one fault."""
    code = masked[index]
    if code is None:
        return []
    edits = []
    stripped = code.strip()
    # A relational operator turned, and the bound it compares with moved by one.
    for match in re.finditer(r"(?<=\s)(<=|>=|==|!=|<|>)(?=\s)", code):
        op = match.group(1)
        edits.append((match.start(), match.end(), RELATIONAL[op]))
        operand = OPERAND.match(code, match.end() + 1)
        if operand and not code[operand.end():operand.end() + 1] in ("(", "<", ".", "-"):
            step = " + 1" if op in ("<=", ">", "==", "!=") else " - 1"
            edits.append((operand.end(), operand.end(), step))
    # A condition negated, or replaced by true or false.
    for match in re.finditer(r"\b(if|while)\s*\(", code):
        close = matching_paren(code, match.end() - 1)
        if close is None:
            continue
        condition = code[match.end():close]
        if (";" in condition or re.match(r"\s*(const\s|auto[\s&*]|constexpr)", condition)
                or re.match(r"\s*[\w:<>]+[&*]?\s+[&*]?\w+\s*=[^=]", condition)
                or code[:match.start()].rstrip().endswith("constexpr")):
            continue
        start, end = match.end(), close
        edits.append((start, end, "!(" + line[start:end] + ")"))
        if match.group(1) == "if":
            edits.append((start, end, "true"))
        edits.append((start, end, "false"))
    # A return dropped: the return of a nested block, or of a one-line if.
    one_line_if = re.match(r"\s*(?:else\s+)?if\s*\(", code)
    if one_line_if:
        close = matching_paren(code, one_line_if.end() - 1)
        rest = code[close + 1:] if close is not None else ""
        if re.match(r"\s*return\b.*;\s*$", rest):
            at = close + 1 + (len(rest) - len(rest.lstrip()))
            edits.append((at, len(code.rstrip()), "{}"))
    elif (stripped.startswith("return") and stripped.endswith(";")
          and re.match(r"return\b", stripped) and statement_starts_here(masked, index)
          and code.count("(") == code.count(")")):
        nxt, after = next_code_after(masked, index)
        opener = opener_of_block(masked, index)
        nested = re.search(r"\b(if|else|for|while|case|do|switch|default)\b", opener or "")
        if nested or not after.startswith("}"):
            edits.append((0, len(line), ""))
    # A statement dropped: an assignment, an increment or a call.
    elif (stripped.endswith(";") and statement_starts_here(masked, index)
          and code.count("(") == code.count(")")
          and not re.match(r"(break|continue|goto|decltype|auto|const|constexpr|static|using|namespace|typedef|static_assert|case|"
                           r"default|throw|co_return|delete)\b", stripped)
          and (re.match(r"(\+\+|--)\s*[A-Za-z_]", stripped)
               or re.match(r"\*?[A-Za-z_]\w*(?:\s*(?:\.|->|::)\s*[A-Za-z_]\w*|\[[^\]]*\])*\s*"
                           r"(?:=(?!=)|\+=|-=|\*=|/=|%=|&=|\|=|\^=|<<=|>>=|\+\+|--|\()",
                           stripped))
          and not re.match(r"[A-Za-z_][\w:]*\s+[A-Za-z_]", stripped)
          and not any(DECLARATION.search(a) for a in stripped.split(","))):
        edits.append((0, len(line), ""))
    # Two arguments swapped.
    for match in re.finditer(r"\b([A-Za-z_]\w*)\(\s*([^(),]+?)\s*,\s*([^(),]+?)\s*\)", code):
        if match.group(1) in KEYWORDS:
            continue
        a0, a1 = match.span(2)
        b0, b1 = match.span(3)
        first, second = line[a0:a1], line[b0:b1]
        if first != second and not (DECLARATION.search(first) or DECLARATION.search(second)):
            edits.append((a0, b1, second + line[a1:b0] + first))
    # A constant changed.
    for match in re.finditer(r"(?<![\w.'])(\d+\.\d*(?:[eE][+-]?\d+)?|\d+[eE][+-]?\d+|\.\d+(?:[eE][+-]?\d+)?)"
                             r"[fF]?(?![\w.'])", code):
        value = float(match.group(1))
        edits.append((match.start(1), match.end(1), "1.0" if value == 0 else repr(value * 2)))
    for match in re.finditer(r"(?<![\w.'])(\d+)([uUlL]*)(?![\w.'])", code):
        if code[match.end():match.end() + 1] in "eE." and code[match.end():match.end() + 1]:
            continue
        value = int(match.group(1))
        edits.append((match.start(1), match.end(1), str(1 if value == 0 else 0 if value == 1
                                                        else value + 1)))
    for match in re.finditer(r"\b(true|false)\b", code):
        if not re.match(r"\s*(if|while)\s*\(", code[:match.start()][-8:] or ""):
            edits.append((match.start(), match.end(), "false" if match.group(1) == "true"
                          else "true"))
    for match in re.finditer(r'(?<![\w\'])"(_+)"', code):
        text = line[match.start(1):match.end(1)]
        if len(text) >= 2:
            # The text's last character dropped (an escape whole).
            cut = 2 if text[-2] == "\\" and not text.endswith("\\\\") else 1
            if len(text) > cut:
                edits.append((match.end(1) - cut, match.end(1), ""))
    unique, seen = [], set()
    for edit in edits:
        new = line[:edit[0]] + edit[2] + line[edit[1]:]
        if new != line and new not in seen:
            seen.add(new)
            unique.append(edit)
    return unique


class Mutant:
    def __init__(self, path, number, line, edit):
        self.path, self.number, self.line, self.edit = path, number, line, edit
        start, end, replacement = edit
        self.new_line = line[:start] + replacement + line[end:]

    def describe(self):
        start, end, replacement = self.edit
        if start == 0 and end == len(self.line) and not replacement:
            return "%s: %s → (dropped)" % (self.where(), self.line.strip())
        for context in (24, 8):
            left = self.line.rfind(" ", 0, max(0, start - context)) + 1
            right = self.line.find(" ", end + context)
            tail = len(self.line) - (right if right >= 0 else len(self.line))
            old = self.line[left:len(self.line) - tail].strip()
            new = self.new_line[left:len(self.new_line) - tail].strip()
            if len(old) + len(new) <= 110:
                break
        return "%s: %s → %s" % (self.where(), old, new)

    def where(self):
        return "%s:%d" % (self.path, self.number)


def all_mutants(root, lines_by_path):
    mutants = []
    for path in sorted(lines_by_path):
        with open(os.path.join(root, path), encoding="utf-8", errors="surrogateescape") as f:
            lines = f.read().split("\n")
        masked = mask_code(lines)
        for number in sorted(lines_by_path[path]):
            index = number - 1
            if 0 <= index < len(lines):
                for edit in mutations_of_line(masked, index, lines[index]):
                    mutants.append(Mutant(path, number, lines[index], edit))
    return mutants


# ------------------------------------------------------------- the mirror

def tree_files(root):
    listed = run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                 cwd=root).stdout
    return [p for p in listed.split("\0") if p and os.path.isfile(os.path.join(root, p))]


def same_content(a, b):
    try:
        if os.path.getsize(a) != os.path.getsize(b):
            return False
        with open(a, "rb") as fa, open(b, "rb") as fb:
            return fa.read() == fb.read()
    except OSError:
        return False


def sync_mirror(root, mirror):
    """Makes the mirror's files those of the tree; only the files that differ
    are written, so the mirror's build stays incremental."""
    files = tree_files(root)
    wanted = set(files)
    for path in files:
        source, target = os.path.join(root, path), os.path.join(mirror, path)
        if not same_content(source, target):
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copyfile(source, target)
            shutil.copymode(source, target)
    for folder, _, names in os.walk(mirror):
        for name in names:
            full = os.path.join(folder, name)
            if os.path.relpath(full, mirror) not in wanted:
                os.remove(full)


def tree_digest(mirror, exclude):
    digest = hashlib.sha256(exclude.encode())
    for folder, dirs, names in sorted(os.walk(mirror)):
        dirs.sort()
        for name in sorted(names):
            full = os.path.join(folder, name)
            digest.update(os.path.relpath(full, mirror).encode() + b"\0")
            with open(full, "rb") as f:
                digest.update(hashlib.sha256(f.read()).digest())
    return digest.hexdigest()


class Backup:
    """The mirror file being mutated, kept beside the mirror until it is
    back."""

    def __init__(self, state):
        self.folder = state
        self.record = os.path.join(state, "active.json")
        self.copy = os.path.join(state, "original")

    def restore_stale(self, mirror):
        if not os.path.exists(self.record):
            return
        with open(self.record) as f:
            path = json.load(f)["path"]
        shutil.copyfile(self.copy, os.path.join(mirror, path))
        os.remove(self.record)
        say("mutants: put back %s, left mutated by an earlier run" % path)

    def plant(self, mirror, mutant):
        os.makedirs(self.folder, exist_ok=True)
        target = os.path.join(mirror, mutant.path)
        shutil.copyfile(target, self.copy)
        with open(self.record, "w") as f:
            json.dump({"path": mutant.path}, f)
        with open(target, encoding="utf-8", errors="surrogateescape") as f:
            lines = f.read().split("\n")
        lines[mutant.number - 1] = mutant.new_line
        with open(target, "w", encoding="utf-8", errors="surrogateescape") as f:
            f.write("\n".join(lines))
        self.active = target

    def restore(self):
        """The mirror path put back, if one was mutated."""
        if not os.path.exists(self.record):
            return None
        with open(self.record) as f:
            path = json.load(f)["path"]
        shutil.copyfile(self.copy, self.active)
        os.remove(self.record)
        return path


# --------------------------------------------------------------- the tests

class Suite:
    def __init__(self, build, jobs, exclude):
        self.build, self.jobs = build, jobs
        listing = json.loads(run(["ctest", "--test-dir", build, "--show-only=json-v1"]).stdout)
        self.tests = []  # (number, name, executable)
        pattern = re.compile(exclude) if exclude else None
        for number, test in enumerate(listing["tests"], start=1):
            if not test.get("command"):
                continue
            if pattern and pattern.search(test["name"]):
                continue
            self.tests.append((number, test["name"], test["command"][0]))
        self.executables = sorted({exe for _, _, exe in self.tests})
        self.reach = self.reach_of_executables()

    def ninja(self, *args):
        return run(["ninja", "-C", self.build] + list(args), check=False).stdout

    def reach_of_executables(self):
        """For each test program, the source folders it can see: those its own
        sources include, what those folders include in turn, and every folder
        when it runs the project's programs. None when this cannot be told."""
        source_root = os.path.realpath(os.path.join(self.build, "..", "src"))
        includes, object_folder = {}, {}
        current = None
        for text in self.ninja("-t", "deps").splitlines():
            if text and not text.startswith(" "):
                current = text.split(":")[0]
                object_folder[current] = None
                continue
            dep = text.strip()
            if not dep or current is None:
                continue
            dep = os.path.realpath(os.path.join(self.build, dep))
            if not dep.startswith(source_root + os.sep):
                continue
            folder = folder_of(os.path.relpath(dep, source_root))
            if object_folder[current] is None:
                object_folder[current] = folder  # the compiled source comes first
                includes.setdefault(folder, set())
            includes[object_folder[current]].add(folder)
        if not includes:
            return None
        self.includes = includes
        reach = {}
        for exe in self.executables:
            rel = os.path.relpath(exe, self.build)
            query = self.ninja("-t", "query", rel)
            own, runs_programs = set(), False
            section = None
            for text in query.splitlines():
                stripped = text.strip()
                if stripped.startswith("input:"):
                    section = "input"
                    continue
                if stripped.startswith("outputs:"):
                    section = None
                    continue
                if section != "input":
                    continue
                order_only = stripped.startswith("||")
                name = stripped.lstrip("|").strip()
                if name.endswith(".o") and name in object_folder and object_folder[name]:
                    own.add(object_folder[name])
                elif order_only or stripped.startswith("|"):
                    built = os.path.join(self.build, name)
                    if (os.path.isfile(built) and os.access(built, os.X_OK)
                            and not name.endswith((".so", ".a"))):
                        runs_programs = True
            if not own:
                return None
            seen, pending = set(), list(own)
            while pending:
                folder = pending.pop()
                if folder in seen:
                    continue
                seen.add(folder)
                pending.extend(includes.get(folder, ()))
            reach[exe] = (None if runs_programs else seen, own)
        return reach

    def stages(self, path):
        """The test programs for a mutant in path: first those whose own
        sources include its folder directly, then the others that can see it."""
        folder = folder_of(path)
        if self.reach is None:
            return [self.executables]
        near, far = [], []
        for exe, (seen, own) in sorted(self.reach.items()):
            direct = any(folder in self.includes.get(o, ()) for o in own)
            if seen is not None and folder in seen and direct:
                near.append(exe)
            elif seen is None or folder in seen:
                far.append(exe)
        return [stage for stage in (near, far) if stage]

    def targets(self, executables):
        return [os.path.relpath(exe, self.build) for exe in executables]

    def build_targets(self, executables, log):
        with open(log, "w") as out:
            child = subprocess.Popen(["ninja", "-C", self.build, "-j", str(self.jobs)]
                                     + self.targets(executables), stdout=out,
                                     stderr=subprocess.STDOUT, start_new_session=True)
            Runner.child = child
            try:
                child.wait()
            finally:
                Runner.child = None
        return child.returncode == 0

    def numbers(self, executables):
        chosen = set(executables)
        return [number for number, _, exe in self.tests if exe in chosen]

    def run_tests(self, executables, cap, stop_on_failure=True):
        """(None, seconds) when every test passed, else (the first failing
        test or "timeout", seconds)."""
        numbers = self.numbers(executables)
        if not numbers:
            return None, 0.0
        args = ["ctest", "--test-dir", self.build, "-j", str(self.jobs), "--no-tests=ignore",
                "-I", "0,0,0," + ",".join(map(str, numbers))]
        if stop_on_failure:
            args.append("--stop-on-failure")
        start = time.monotonic()
        child = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                 start_new_session=True)
        Runner.child = child
        try:
            output, _ = child.communicate(timeout=cap)
        except subprocess.TimeoutExpired:
            kill_group(child)
            return "timeout", time.monotonic() - start
        finally:
            Runner.child = None
        seconds = time.monotonic() - start
        for text in output.splitlines():
            match = re.search(r"Test\s+#\d+: (\S+) \.*\s*(\*\*\*\w+|Exception: \w+|Subprocess \w+|"
                              r"Not Run|Passed)", text)
            if match and match.group(2) != "Passed" and "Skipped" not in match.group(2):
                return match.group(1), seconds
        if child.returncode != 0:
            return "ctest", seconds
        return None, seconds


def folder_of(path):
    parts = path.split("/")
    if parts[0] == "tests" and len(parts) > 2:
        return "tests/" + parts[1]
    return parts[0] if len(parts) > 1 else "."


def kill_group(child):
    try:
        os.killpg(child.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    child.wait()


class Runner:
    child = None


# ------------------------------------------------------------------- main

def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--base", default="")
    parser.add_argument("--count", type=int, default=0, help="a seeded sample of N mutants")
    parser.add_argument("--seed", default="1")
    parser.add_argument("--files", default="", help="glob patterns of paths, blank or comma apart")
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("--build", default="build-mutants")
    parser.add_argument("--exclude", default=DEFAULT_EXCLUDE, help="ctest names left out (regex)")
    parser.add_argument("--timeout", type=float, default=0,
                        help="seconds a mutant's tests may take (default: 3 x the unmutated run)")
    parser.add_argument("--list", action="store_true", help="only list the mutants")
    options = parser.parse_args()

    root = run(["git", "rev-parse", "--show-toplevel"]).stdout.strip()
    base = options.base or default_base(root)
    patterns = [p for p in re.split(r"[\s,]+", options.files) if p]
    mutants = all_mutants(root, changed_lines(root, base, patterns))
    if options.count and options.count < len(mutants):
        mutants = random.Random(options.seed).sample(mutants, options.count)
        mutants.sort(key=lambda m: (m.path, m.number))
    say("mutants: %d mutants of the lines changed since %s" % (len(mutants),
        run(["git", "rev-parse", "--short", base], cwd=root).stdout.strip()))
    if options.list:
        for mutant in mutants:
            say(mutant.describe())
        return 0
    if not mutants:
        say("0 of 0 killed")
        return 0

    work = os.path.join(root, options.build) if not os.path.isabs(options.build) else options.build
    mirror, build = os.path.join(work, "src"), os.path.join(work, "build")
    backup = Backup(os.path.join(work, "backup"))
    os.makedirs(mirror, exist_ok=True)
    backup.restore_stale(mirror)

    def stop(signum, _frame):
        if Runner.child:
            kill_group(Runner.child)
        restored = backup.restore()
        say("mutants: stopped by %s%s" % (signal.Signals(signum).name,
                                          "; %s put back" % restored if restored else ""))
        sys.exit(128 + signum)
    signal.signal(signal.SIGINT, stop)
    signal.signal(signal.SIGTERM, stop)

    sync_mirror(root, mirror)
    linker = ["-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld"] if shutil.which("ld.lld") else []
    # Warnings are errors, as in `make test`: a mutant the project's own
    # build refuses (a value that no longer converts, a variable left unused,
    # a function that falls off its end) does not build.
    configure = ["cmake", "-S", mirror, "-B", build, "-G", "Ninja", "-DDORVAK_TESTS=ON",
                 "-DDORVAK_WERROR=ON", "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                 "-DCMAKE_CXX_FLAGS=", "-DCMAKE_C_FLAGS=", "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1",
                 "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1"] + linker
    stamp = os.path.join(work, "configured")
    try:
        with open(stamp) as f:
            configured = f.read()
    except OSError:
        configured = ""
    if configured != " ".join(configure) or not os.path.exists(os.path.join(build, "build.ninja")):
        run(configure)
        with open(stamp, "w") as f:
            f.write(" ".join(configure))
    say("mutants: building the unmutated tree in %s" % os.path.relpath(build, root))
    run(["ninja", "-C", build, "-j", str(options.jobs)])
    suite = Suite(build, options.jobs, options.exclude)
    # The unmutated suite must pass; its time sets the cap. A tree passed
    # already, file for file, is not run again.
    digest = tree_digest(mirror, options.exclude)
    passed = os.path.join(work, "passed.json")
    try:
        with open(passed) as f:
            record = json.load(f)
    except (OSError, ValueError):
        record = {}
    if record.get("digest") == digest:
        seconds = record["seconds"]
    else:
        failed, seconds = suite.run_tests(suite.executables, cap=3600, stop_on_failure=False)
        if failed:
            sys.exit("mutants: the unmutated tree fails %s; mend it first" % failed)
        with open(passed, "w") as f:
            json.dump({"digest": digest, "seconds": seconds}, f)
    cap = options.timeout or max(60.0, 3 * seconds)
    say("mutants: %d tests pass in %.0f s; each mutant may take %.0f s" %
        (len(suite.tests), seconds, cap))

    killed = survived = unbuilt = 0
    started = time.monotonic()
    log = os.path.join(work, "last-build.log")
    for mutant in mutants:
        backup.plant(mirror, mutant)
        try:
            verdict, built = None, True
            for stage in suite.stages(mutant.path):
                if not suite.build_targets(stage, log):
                    built = False
                    break
                verdict, _ = suite.run_tests(stage, cap)
                if verdict:
                    break
        finally:
            backup.restore()
        if not built:
            unbuilt += 1
            say("no build " + mutant.describe())
        elif verdict:
            killed += 1
            say("killed %s (%s)" % (mutant.describe(), verdict))
        else:
            survived += 1
            say("survived " + mutant.describe())
    minutes = (time.monotonic() - started) / 60
    say("mutants: %d tried in %.0f min" % (len(mutants), minutes))
    if unbuilt:
        say("%d more did not build and are not counted" % unbuilt)
    say("%d of %d killed" % (killed, killed + survived))
    return 0


if __name__ == "__main__":
    sys.exit(main())
