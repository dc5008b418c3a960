#!/usr/bin/env python3
"""Turns swf-dump's JSON (standard input) into 'path=value' lines for the tests."""
import json
import sys


def walk(prefix, value, out):
    if isinstance(value, dict):
        for key, item in value.items():
            walk(f"{prefix}.{key}" if prefix else key, item, out)
    elif isinstance(value, list):
        out.append(f"{prefix}.size={len(value)}")
        for index, item in enumerate(value):
            walk(f"{prefix}.{index}", item, out)
    else:
        if isinstance(value, bool):
            value = int(value)
        out.append(f"{prefix}={value}")


lines = []
walk("", json.load(sys.stdin), lines)
sys.stdout.write("\n".join(lines) + "\n")
