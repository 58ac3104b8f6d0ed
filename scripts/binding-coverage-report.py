#!/usr/bin/env python3
"""Lists the binding functions of Runtime/Export that no run of a coverage build entered.

    scripts/binding-coverage-report.py BUILD_DIR [OUTPUT_FILE]

The binding tables are read from the preprocessed binding files (the compile commands of the build), so
that entries made by macros count as written ones: each entry gives a managed name and the C++ function it
calls. gcov reads the counters the runs left beside the binding objects; a function counts as reached when
its entry was run at least once. Unreached functions are printed by managed class, with every managed name
registered for them; the list also goes to OUTPUT_FILE when given. Exits with 1 when a table entry has no
counter or its function is defined outside the binding file (a binding that cannot be judged), else 0.
"""

import collections
import glob
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

ENTRY = re.compile(
    r'\{\s*((?:"(?:[^"\\]|\\.)*"\s*)+),\s*reinterpret_cast\s*<\s*const\s+void\s*\*\s*>\s*\(\s*&\s*(.+?)\s*\)\s*,'
    r"\s*InternalCallKind\s*::\s*k\w+\s*\}"
)
STRING = re.compile(r'"((?:[^"\\]|\\.)*)"')
TYPEDEF = re.compile(r"\btypedef\s+([A-Za-z_][\w\s:]*?)\s+([A-Za-z_]\w*)\s*;")
USING = re.compile(r"\busing\s+([A-Za-z_]\w*)\s*=\s*([A-Za-z_][\w\s:]*?)\s*;")


def compile_commands(build):
    with open(os.path.join(build, "compile_commands.json")) as handle:
        return json.load(handle)


def preprocess(command):
    """The binding file through the preprocessor, with the flags it was compiled with."""
    arguments = shlex.split(command["command"]) if "command" in command else list(command["arguments"])
    # The compiler launcher ("env ... ccache") comes first: start at the compiler.
    start = next(i for i, a in enumerate(arguments) if os.path.basename(a) in ("g++", "c++", "gcc", "cc"))
    arguments = arguments[start:]
    kept = []
    skip = False
    for argument in arguments:
        if skip:
            skip = False
            continue
        if argument in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if argument in ("-c", "-MD", "-MMD") or argument.startswith("--coverage") or argument.startswith("-fprofile"):
            continue
        kept.append(argument)
    kept += ["-E", "-P"]
    return subprocess.run(kept, cwd=command["directory"], check=True, capture_output=True, text=True).stdout


def object_file(command):
    if "output" in command:
        return command["output"]
    arguments = shlex.split(command["command"]) if "command" in command else list(command["arguments"])
    return arguments[arguments.index("-o") + 1]


def table_entries(text):
    """(managed name, function expression) of every internal-call entry of a preprocessed file."""
    flat = " ".join(text.split())
    entries = []
    for match in ENTRY.finditer(flat):
        name = "".join(STRING.findall(match.group(1)))
        entries.append((name, match.group(2).replace(" ", "")))
    return entries


def type_aliases(text):
    flat = " ".join(text.split())
    aliases = {}
    for target, alias in TYPEDEF.findall(flat):
        aliases[alias] = " ".join(target.split())
    for alias, target in USING.findall(flat):
        aliases[alias] = " ".join(target.split())
    return aliases


def resolve_aliases(expression, aliases):
    """Template arguments spelt the way the demangler spells them (SInt16 is "short")."""
    for _ in range(8):
        changed = re.sub(r"[A-Za-z_]\w*", lambda m: aliases.get(m.group(0), m.group(0)), expression)
        if changed == expression:
            break
        expression = changed
    return INTEGER.sub(lambda m: integer_spelling(m.group(0).split()), expression).replace(" ", "")


INTEGER = re.compile(r"\b(?:(?:signed|unsigned|short|long|int|char)\b\s*)+")


def integer_spelling(words):
    """The demangler's spelling of a built-in integer type ("short unsigned int" is "unsigned short")."""
    if "char" in words:
        return " ".join(w for w in ("signed", "unsigned") if w in words) + " char" + " "
    size = {0: "int", 1: "long"}.get(words.count("long"), "long long")
    if "short" in words:
        size = "short"
    return ("unsigned " if "unsigned" in words else "") + size + " "


def split_top_level(text, opening, closing):
    depth = 0
    for i, character in enumerate(text):
        if character == opening:
            if depth == 0:
                return i
            depth += 1
        elif character == closing:
            depth -= 1
    return -1


def function_key(demangled):
    """The demangled name without return type, namespace of the file and parameters."""
    name = demangled
    # Parameters: the last top-level parenthesis group.
    depth = 0
    for i in range(len(name) - 1, -1, -1):
        if name[i] == ")":
            depth += 1
        elif name[i] == "(":
            depth -= 1
            if depth == 0:
                name = name[:i]
                break
    name = name.replace("(anonymous namespace)::", "")
    # A template's return type comes first, separated by a space outside angle brackets.
    depth = 0
    cut = 0
    for i, character in enumerate(name):
        if character == "<":
            depth += 1
        elif character == ">":
            depth -= 1
        elif character == " " and depth == 0:
            cut = i + 1
    return name[cut:].replace(" ", "")


def base_name(key):
    at = key.find("<")
    return key if at < 0 else key[:at]


def gcov_functions(gcda, source):
    """{key: execution count} of the functions gcov finds in one object's counters, and the keys of those
    defined in the source file itself (a function of a header is kept by the linker from one object only,
    whose counters are then the only ones that count)."""
    with tempfile.TemporaryDirectory() as scratch:
        result = subprocess.run(
            ["gcov", "--json-format", "--stdout", os.path.abspath(gcda)],
            cwd=scratch,
            capture_output=True,
            text=True,
        )
    if result.returncode != 0:
        raise RuntimeError("gcov failed on %s: %s" % (gcda, result.stderr.strip()))
    functions = collections.Counter()
    own = set()
    for line in result.stdout.splitlines():
        line = line.strip()
        if not line.startswith("{"):
            continue
        for entry in json.loads(line).get("files", []):
            for function in entry.get("functions", []):
                key = function_key(function["demangled_name"])
                functions[key] += function["execution_count"]
                if os.path.basename(entry["file"]) == source:
                    own.add(key)
    return functions, own


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    build = os.path.abspath(sys.argv[1])
    output = sys.argv[2] if len(sys.argv) == 3 else None
    commands = [
        c
        for c in compile_commands(build)
        if re.search(r"/Runtime/Export/.*\.cpp$", os.path.normpath(os.path.join(c["directory"], c["file"])))
    ]
    if not commands:
        print("no binding files in %s/compile_commands.json" % build, file=sys.stderr)
        return 2

    # (file, function) -> managed names, in table order.
    functions = collections.OrderedDict()
    counts = {}
    missing_counters = []
    shared = []
    for command in sorted(commands, key=lambda c: c["file"]):
        source = os.path.basename(command["file"])
        text = preprocess(command)
        entries = table_entries(text)
        if not entries:
            continue
        aliases = type_aliases(text)
        gcda = os.path.join(command["directory"], re.sub(r"\.o$", ".gcda", object_file(command)))
        found, own = gcov_functions(gcda, source) if os.path.exists(gcda) else (None, set())
        for name, expression in entries:
            key = (source, expression)
            functions.setdefault(key, []).append(name)
            if key in counts:
                continue
            if found is None:
                # No run left counters for this object: none of its functions was entered.
                counts[key] = 0
                continue
            wanted = expression.lstrip(":")
            candidates = [wanted, resolve_aliases(wanted, aliases)]
            matched = next((c for c in candidates if c in found), None)
            if matched is None:
                same_base = [k for k in found if base_name(k) == base_name(wanted)]
                if len(same_base) == 1:
                    matched = same_base[0]
            if matched is None:
                missing_counters.append("%s %s (%s)" % (source, expression, name))
                counts[key] = 0
                continue
            counts[key] = found[matched]
            if matched not in own:
                shared.append("%s %s (%s)" % (source, expression, name))

    unreached = collections.OrderedDict()
    for key, names in functions.items():
        if counts[key] > 0:
            continue
        for name in names:
            managed_class, _, member = name.partition("::")
            unreached.setdefault(managed_class, []).append((member, key[0], key[1]))

    lines = []
    for managed_class in sorted(unreached):
        members = unreached[managed_class]
        lines.append("%s (%d)" % (managed_class, len(members)))
        for member, source, function in members:
            lines.append("  %-44s %s %s" % (member, source, function))
    reached = sum(1 for key in functions if counts[key] > 0)
    names_total = sum(len(names) for names in functions.values())
    names_reached = sum(len(names) for key, names in functions.items() if counts[key] > 0)
    lines.append(
        "%d of %d binding functions reached (%d of %d registered names)"
        % (reached, len(functions), names_reached, names_total)
    )
    for problem in missing_counters:
        lines.append("no counter for the table entry %s" % problem)
    for problem in shared:
        lines.append("defined outside its binding file (its calls may count elsewhere): %s" % problem)
    text = "\n".join(lines) + "\n"
    sys.stdout.write(text)
    if output:
        with open(output, "w") as handle:
            handle.write(text)
    return 1 if missing_counters or shared else 0


if __name__ == "__main__":
    sys.exit(main())
