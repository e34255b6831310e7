#!/usr/bin/python3
"""Runs one end-to-end case, or lists the cases of a case file:

    run.py CASES.py --list
    run.py CASES.py CASE --program BINARY [--out FOLDER]

FOLDER (by default e2e-screenshots/CASE) gets the case's screenshots, the
program's output and the X server's log.
"""

import argparse
import ast
import os
import sys


def list_cases(path):
    """The names of the cases in a case file, in file order: its functions
    decorated with @case. The file is read, not run, so that listing (which
    CMake does while it configures) needs neither a display nor Xlib."""
    with open(path, encoding="utf-8") as f:
        tree = ast.parse(f.read(), path)
    names = []
    for node in tree.body:
        if isinstance(node, ast.FunctionDef):
            for decorator in node.decorator_list:
                target = decorator.func if isinstance(decorator, ast.Call) else decorator
                if isinstance(target, ast.Name) and target.id == "case":
                    names.append(node.name)
    return names


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cases")
    parser.add_argument("case", nargs="?")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--program")
    parser.add_argument("--out")
    args = parser.parse_args()
    if args.list:
        print("\n".join(list_cases(args.cases)))
        return 0
    if not args.case or not args.program:
        parser.error("a case and --program are needed")
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from xharness.case import run_case
    return run_case(args.cases, args.case, args.program,
                    args.out or os.path.join("e2e-screenshots", args.case))


if __name__ == "__main__":
    sys.exit(main())
